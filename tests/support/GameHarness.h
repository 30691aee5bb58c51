#pragma once
// Boots the real game for behaviour tests: the real layout, headless (or in a window, for the
// benchmarks), in a temporary data folder that is removed afterwards, with a fixed clock and fixed
// 1/60 s frames. Input goes through the
// same path as a player's: tap() presses and releases at the centre of a shown object and the hit
// test decides what it reaches. The platform's service layers are recording doubles the test
// reads and steers (ads(), analytics(), haptics(), …); the clock is a fixed start.
#include "app/Game.h"
#include "platform/services/FixedStartClock.h"
#include "support/RecordingAdProvider.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingAudio.h"
#include "support/RecordingHaptics.h"
#include "support/RecordingNotifications.h"
#include "support/RecordingReviewClient.h"
#include "support/RecordingSystemServices.h"

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace spotdiff::test {

struct HarnessOptions {
    std::string now = "2026-12-24T10:00";
    // Written to the store before the game starts (a returning player's state).
    std::map<std::string, std::variant<int, std::string>> prefs;
    // Copied into the data folder before the game starts: name there -> file to copy.
    std::map<std::string, std::filesystem::path> dataFiles;
    // Written once the launch has written its remote configuration (offline: the defaults), as a
    // downloaded "Remote.json" would have set them: the ad switches and thresholds of a test.
    std::map<std::string, std::variant<int, std::string>> remotePrefs;
    bool skipSplash = true;   // run the 5 s of the splash before the test starts
    bool developer = false;
    bool offline = true;
    bool windowed = false;    // a real window (needs a display); every frame is drawn and shown
    std::optional<std::string> contentUrl;
    std::optional<std::filesystem::path> contentCaFile;
    std::optional<bool> reachable; // fixed reachability instead of probing the content host
    std::function<std::unique_ptr<ContentSource>()> makeBuiltInSource; // in place of the built-in source
    std::filesystem::path resourceDir; // empty: the build's resources
    // What the system double says the device is, from the first frame on (empty: its default).
    std::string osDescription;
    // How every ad format answers from the first load on (the game loads them at the end of the splash).
    RecordingAdProvider::Setup ads;
    // The second ad network, the fallback; it fills nothing unless a test says so.
    RecordingAdProvider::Setup secondAds {.fill = false};
    // The banner fills as `ads` says. Off by default: a banner raises the screens above it and the
    // pictures lose height, which moves what most tests tap.
    bool banner = false;
};

class GameHarness {
public:
    explicit GameHarness(HarnessOptions options = {});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    Game& game() { return *m_game; }
    Scene& scene() { return m_game->scene(); }
    Engine& engine() { return m_game->engine(); }
    PreferenceStore& prefs() { return m_game->prefs(); }
    const std::filesystem::path& dataDir() const { return m_dataDir; }

    RecordingAdProvider& ads() { return *m_ads; }
    RecordingAdProvider& secondAds() { return *m_secondAds; }
    RecordingAnalytics& analytics() { return *m_analytics; }
    RecordingReviewClient& review() { return *m_review; }
    RecordingHaptics& haptics() { return *m_haptics; }
    RecordingNotifications& notifications() { return *m_notifications; }
    RecordingSystemServices& system() { return *m_system; }
    FixedStartClock& clock() { return *m_clock; }
    RecordingAudio& audio() { return *m_audio; }

    void frames(int count);
    void seconds(float seconds); // whole frames covering that much game time
    // The script's wait-downloads: frames run only as fetches end, waiting in real time (up to limit)
    // until none is in flight. False when some are still in flight at the limit.
    bool waitDownloads(std::chrono::seconds limit = std::chrono::seconds(120));

    // Press and release at the centre of the first shown object of that name (scrolled into view
    // first when it sits in a scroll area). False when no such object is shown.
    bool tap(const std::string& name);
    void tapAt(Vec2 canvasPoint);
    void key(const std::string& name);
    void drag(Vec2 from, Vec2 to, float seconds);

    GameObject* shown(const std::string& name) const; // first shown object of that name
    bool isShown(const std::string& name) const { return shown(name) != nullptr; }
    // The text of the first shown object of that name, "" when there is none.
    std::string text(const std::string& name) const;

    // Runs a script of the game's script language to its end; "" when it passed, else the failure.
    std::string runScript(const std::string& text);

private:
    std::filesystem::path m_dataDir;
    // Owned by the game; valid while it runs.
    RecordingAdProvider* m_ads = nullptr;
    RecordingAdProvider* m_secondAds = nullptr;
    RecordingAnalytics* m_analytics = nullptr;
    RecordingReviewClient* m_review = nullptr;
    RecordingHaptics* m_haptics = nullptr;
    RecordingNotifications* m_notifications = nullptr;
    RecordingSystemServices* m_system = nullptr;
    FixedStartClock* m_clock = nullptr;
    RecordingAudio* m_audio = nullptr;
    std::unique_ptr<Game> m_game;
};

// A fresh temporary folder, removed by the caller.
std::filesystem::path makeTempDir(const std::string& prefix);

} // namespace spotdiff::test
