#include "progress/GameManager.h"

#include "platform/GameObject.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/services/AnalyticsSink.h"

namespace spotdiff {

GameManager* GameManager::Instance = nullptr;

GameManager::GameManager()
{
    Instance = this;
    bindScreenActions();
    bindPlayActions();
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
    declareScreenFields(binder);
    declarePlayFields(binder);
}

void GameManager::awake()
{
    Instance = this;
    awakePlay();
}

void GameManager::start()
{
    startScreens();
}

void GameManager::LogEvent(const std::string& type, const std::string& eventLog)
{
    logInfo("progression " + type + " " + eventLog);
    AnalyticsSink* analytics = Services::get().analytics;
    std::optional<ProgressionStatus> status = parseProgressionStatus(type);
    if (!status)
        logError("progression: unknown status " + type + " for " + eventLog);
    else if (analytics)
        analytics->progression(*status, eventLog, leveltype);
}

} // namespace spotdiff
