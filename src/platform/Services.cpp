/*
 * Holds the process-wide set of back ends and passes work on to those that are set, skipping null
 * ones. poll drives the network and service layers from the frame loop, while the sound calls
 * build paths under resourceDir and keep loaded effects in m_clips.
 */
#include "platform/Services.h"

#include "platform/ContentDownloads.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Reachability.h"
#include "platform/services/AdProvider.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/Notifications.h"
#include "platform/services/ReviewClient.h"

namespace spotdiff {

Services& Services::get()
{
    static Services services;
    return services;
}

// The offline flag overrides everything, then the content source decides if there is one, and
// reachability is asked only without it. With neither, the answer is false.
bool Services::networkReachable() const
{
    if (offline)
        return false;
    if (content)
        return content->reachable();
    return reachability ? reachability->reachable() : false;
}

void Services::poll(double gameTime)
{
    if (http)
        http->poll();
    if (content)
        content->poll();
    if (ads)
        ads->poll(gameTime);
    if (secondAds)
        secondAds->poll(gameTime);
    if (review)
        review->poll();
    if (notifications)
        notifications->poll();
    if (analytics)
        analytics->poll();
}

void Services::playEffect(const std::string& clip, float volume)
{
    // Muting is tested before the lookup, so a muted clip is not even loaded.
    if (effectsMuted || !audio || clip.empty())
        return;
    auto it = m_clips.find(clip);
    if (it == m_clips.end()) {
        ClipId id = audio->loadClip(resourceDir / clip);
        if (!id)
            logInfo("sound " + clip + " could not be loaded");
        // A failed load is stored too, as an empty id, so a missing sound is tried and logged
        // once, not at each play.
        it = m_clips.emplace(clip, id).first;
    }
    if (it->second)
        audio->playClip(it->second, volume);
}

void Services::playMusic(const std::string& track, float volume)
{
    if (audio && !track.empty())
        audio->playMusic(resourceDir / track, volume);
}

void Services::stopMusic()
{
    if (audio)
        audio->stopMusic();
}

} // namespace spotdiff
