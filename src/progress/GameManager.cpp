#include "progress/GameManager.h"

#include "platform/GameObject.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Services.h"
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
    binder.object("CoinTextMain", CoinTextMain);
    binder.object("CoinTextGP", CoinTextGP);
    binder.object("CoinsTextMain", CoinsTextMain);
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

void GameManager::AddCoins(int coins)
{
    PreferenceStore* prefs = Services::get().prefs;
    if (!prefs)
        return;
    int total = prefs->getInt("TotalCoins") + coins;
    if (coins != 0)
        (void)prefs->setInt("TotalCoins", total);
    for (GameObject* label : {CoinTextMain, CoinTextGP, CoinsTextMain})
        if (label && label->text())
            label->text()->setText(std::to_string(total));
}

void GameManager::DeductCoins(int coins) { AddCoins(-coins); }

void GameManager::LogEvent(const std::string& type, const std::string& eventLog)
{
    logInfo("progression " + type + " " + eventLog);
}

} // namespace spotdiff
