#include "progress/GameManager.h"

#include "platform/GameObject.h"
#include "platform/Layout.h"
#include "platform/Text.h"

namespace spotdiff {

GameManager* GameManager::Instance = nullptr;

GameManager::GameManager()
{
    Instance = this;
    bindAction("HideMessagePanel", [this] { HideMessagePanel(); });
    bindAction("btnPlay", [this] { btnPlay(); });
}

GameManager::~GameManager()
{
    if (Instance == this)
        Instance = nullptr;
}

void GameManager::declareFields(FieldBinder& binder)
{
    binder.object("MainMenu", MainMenu);
    binder.object("MessagePanel", MessagePanel);
    binder.object("MessageText", MessageText);
    binder.object("VersionText", VersionText);
}

void GameManager::awake() { Instance = this; }

void GameManager::start()
{
    if (VersionText && VersionText->text())
        VersionText->text()->setText(std::string("Version ") + SPOTDIFF_VERSION);
}

void GameManager::showMessage(const std::string& msg)
{
    if (MessageText && MessageText->text())
        MessageText->text()->setText(msg);
    if (MessagePanel)
        MessagePanel->setActive(true);
}

void GameManager::HideMessagePanel()
{
    if (MessagePanel)
        MessagePanel->setActive(false);
}

void GameManager::btnPlay()
{
    showMessage("The levels open here soon.");
}

} // namespace spotdiff
