#include "daily/DailyChallengeDownloads.h"

#include "daily/CacheNames.h"
#include "core/ContentFiles.h"
#include "platform/ContentDownloads.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Services.h"

#include <map>

namespace spotdiff {

namespace {

void show(const char* name, bool shown)
{
    if (Scene* scene = Scene::current())
        if (GameObject* o = scene->findIncludingInactive(name))
            o->setActive(shown);
}

// Failures per date key during this run. A sibling that lands after another file of its date failed
// deletes itself too, so a failed day never stays cached in part, whatever order the three end in.
std::map<std::string, unsigned>& failuresByDate()
{
    static std::map<std::string, unsigned> failures;
    return failures;
}

std::string dateOf(const std::string& filename) { return filename.substr(0, filename.find('.')); }

} // namespace

DailyChallengeDownloads* DailyChallengeDownloads::Instance = nullptr;

DailyChallengeDownloads::DailyChallengeDownloads() { Instance = this; }

DailyChallengeDownloads::~DailyChallengeDownloads()
{
    if (Instance == this)
        Instance = nullptr;
}

void DailyChallengeDownloads::start() { downloadDay(Clock::now(), true); }

void DailyChallengeDownloads::runAvailabilityCheck(const std::string& filename, bool main)
{
    if (Instance && Instance->availabilityCheck)
        Instance->availabilityCheck(filename, main);
}

void DailyChallengeDownloads::downloadDay(const LocalDateTime& day, bool main)
{
    const std::string d = CacheNames::dateKey(day);
    const std::pair<const char*, const char*> files[] = {
        {"DailyChallenges/Original/", ".jpg"},
        {"DailyChallenges/Differences/", ".png"},
        {"DailyChallenges/Positions/", ".json"},
    };
    for (auto [folder, extension] : files)
        scene().startTask(&gameObject(), _downloadDailyChallengeMain(folder + d + extension, d + extension, main));
}

Task DailyChallengeDownloads::_downloadDailyChallengeMain(std::string path, std::string filename, bool main)
{
    Services& services = Services::get();
    if (!services.networkReachable() || !services.content) {
        runAvailabilityCheck(filename, main);
        co_return;
    }
    show("DailyChallengeLoaderMain1", true);
    show("DailyChallengeLoaderMain2", true);
    show("DailyChallengeTextMain1", false);
    show("DailyChallengeTextMain2", false);
    if (ContentFiles::present(filename)) {
        runAvailabilityCheck(filename, main);
        co_return;
    }
    const unsigned failuresBefore = failuresByDate()[dateOf(filename)];
    auto fetch = services.content->fetch(path, filename);
    // NOTE: a named awaiter, not a temporary: GCC 12 destroys a temporary awaiter twice when the
    // frame is destroyed at that suspension (the scene going away mid-download).
    WaitUntil arrived {[fetch] { return fetch->finished(); }};
    co_await arrived;
    if (fetch->succeeded()) {
        logInfo("File successfully downloaded and saved to " + fetch->destination().string());
        if (failuresByDate()[dateOf(filename)] != failuresBefore)
            ContentFiles::deleteIfPresent(filename); // another file of this date failed meanwhile
        runAvailabilityCheck(filename, main);
        co_return;
    }
    ++failuresByDate()[dateOf(filename)];
    logInfo(fetch->error());
    if (main) {
        for (const char* slot : {"1", "2"}) {
            show((std::string("DailyChallengeImageMain") + slot).c_str(), false);
            show((std::string("DailyChallengeLoaderMain") + slot).c_str(), false);
            show((std::string("DailyChallengeTextMain") + slot).c_str(), true);
        }
    }
    delFile(filename);
}

void DailyChallengeDownloads::delFile(const std::string& date)
{
    const std::string d = date.substr(0, date.find('.'));
    for (const char* extension : {".jpg", ".png", ".json"})
        ContentFiles::deleteIfPresent(d + extension);
}

} // namespace spotdiff
