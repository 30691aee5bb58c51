#include "daily/EventFileDownloads.h"

#include "daily/CacheNames.h"
#include "core/ContentFiles.h"
#include "platform/ContentDownloads.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Services.h"

namespace spotdiff {

Task EventFileDownloads::_checkJson(std::string path, std::string filename,
                                    std::function<void(const std::string&)> readJson)
{
    Services& services = Services::get();
    if (!services.networkReachable() || !services.content)
        co_return;
    auto fetch = services.content->fetch(path, filename);
    // NOTE: a named awaiter, not a temporary: GCC 12 destroys a temporary awaiter twice when the
    // frame is destroyed at that suspension (the scene going away mid-download).
    WaitUntil arrived {[fetch] { return fetch->finished(); }};
    co_await arrived;
    if (fetch->succeeded()) {
        logInfo("Event Data Downloaded To " + fetch->destination().string());
        if (readJson)
            readJson(filename);
        co_return;
    }
    logInfo("No Events Available");
    delFile(filename);
}

Task EventFileDownloads::_downloadChapterImages(std::string path, std::string filename)
{
    Services& services = Services::get();
    if (!services.networkReachable() || !services.content)
        co_return;
    if (ContentFiles::present(filename))
        co_return;
    auto fetch = services.content->fetch(path, filename);
    // NOTE: a named awaiter, not a temporary: GCC 12 destroys a temporary awaiter twice when the
    // frame is destroyed at that suspension (the scene going away mid-download).
    WaitUntil arrived {[fetch] { return fetch->finished(); }};
    co_await arrived;
    if (fetch->succeeded()) {
        logInfo("File successfully downloaded and saved to " + fetch->destination().string());
        co_return;
    }
    logError(fetch->error());
    delFile(filename);
}

void EventFileDownloads::downloadChapter(const std::string& chapter, const std::string& prefix, GameObject* owner)
{
    Scene* scene = Scene::current();
    if (!scene)
        return;
    const std::string base = "Events/" + chapter + "/";
    for (int i = 1; i <= 9; ++i) {
        const std::string n = std::to_string(i);
        scene->startTask(owner, _downloadChapterImages(base + "Original/" + n + ".jpg",
                                                       CacheNames::eventLevelFile(prefix, i, ".jpg")));
        scene->startTask(owner, _downloadChapterImages(base + "Differences/" + n + ".png",
                                                       CacheNames::eventLevelFile(prefix, i, ".png")));
        scene->startTask(owner, _downloadChapterImages(base + "Positions/" + n + ".json",
                                                       CacheNames::eventLevelFile(prefix, i, ".json")));
    }
    scene->startTask(owner, _downloadChapterImages(base + "Postcard.jpg", CacheNames::postcardFile(prefix)));
}

void EventFileDownloads::delFile(const std::string& filename) { ContentFiles::deleteIfPresent(filename); }

} // namespace spotdiff
