#include "progress/GameManager.h"

#include "platform/GameObject.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/services/AnalyticsSink.h"

#include <cstdlib>
#include <cstring>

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

namespace {

// The kind of level a progression event names. Read from the name, not from leveltype: an opener
// reports the start before it sets leveltype to the level it opens.
std::string levelTypeOfEvent(const std::string& name)
{
    auto startsWith = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
    if (startsWith("dChl_"))
        return "DailyChallenge";
    if (startsWith("Event_"))
        return "Event";
    for (const char* prefix : {"Level_", "DifficultLevel_"})
        if (startsWith(prefix)) {
            int n = std::atoi(name.c_str() + std::strlen(prefix));
            return n > 100 ? "Server" : "Internal";
        }
    return {};
}

} // namespace

void GameManager::LogEvent(const std::string& type, const std::string& eventLog)
{
    logInfo("progression " + type + " " + eventLog);
    AnalyticsSink* analytics = Services::get().analytics;
    std::optional<ProgressionStatus> status = parseProgressionStatus(type);
    if (!status)
        logError("progression: unknown status " + type + " for " + eventLog);
    else if (analytics)
        analytics->progression(*status, eventLog, levelTypeOfEvent(eventLog));
}

} // namespace spotdiff
