#pragma once
// What the engine was started with: the back ends, the folders, the store and the platform's
// service layers (ads, analytics, review, haptics, notifications, system services, the clock).
// Set once by the app (or a test harness, which installs recording doubles) before the layout is
// loaded; anything may be null in a unit test, and the game checks before it calls.
#include "platform/RenderBackend.h"

#include <filesystem>
#include <map>
#include <string>

namespace spotdiff {

class PreferenceStore;
class HttpClient;
class ContentDownloads;
class Reachability;
class AdProvider;
class AnalyticsSink;
class ReviewClient;
class Haptics;
class Notifications;
class SystemServices;
class Clock;

struct Services {
    RenderBackend* render = nullptr;
    AudioBackend* audio = nullptr;
    PreferenceStore* prefs = nullptr;
    HttpClient* http = nullptr;
    ContentDownloads* content = nullptr;   // the content tree's files (server or built-in source)
    const Reachability* reachability = nullptr;
    AdProvider* ads = nullptr;
    AdProvider* secondAds = nullptr; // the second ad network, the fallback for full-screen ads
    AnalyticsSink* analytics = nullptr;
    ReviewClient* review = nullptr;
    Haptics* haptics = nullptr;
    Notifications* notifications = nullptr;
    SystemServices* system = nullptr;
    Clock* clock = nullptr;
    std::filesystem::path resourceDir; // built-in resources (layout, levels, sounds)
    std::filesystem::path dataDir;     // the player's persistent data
    bool developer = false;            // developer keys on
    bool effectsMuted = false;
    bool headless = false;
    bool offline = false;              // --offline: the network counts as unreachable

    static Services& get();

    // Whether the network counts as reachable for content (false with --offline or no source).
    bool networkReachable() const;
    // Once a frame, before the scene's step: downloads and the layers hand over what has arrived,
    // so every callback runs on the frame thread. gameTime: the scene's time in seconds.
    void poll(double gameTime);

    // Loads a sound once per run and plays it, unless effects are muted.
    void playEffect(const std::string& clip, float volume = 1);
    void playMusic(const std::string& track, float volume = 1);
    void stopMusic();

private:
    std::map<std::string, ClipId> m_clips;
};

} // namespace spotdiff
