#pragma once
// The game put together: the store, the back ends, the scene with the layout, the frame loop.
// main() and the test harness both boot it through here, so tests run the real game.
#include "app/GameOptions.h"
#include "app/PlatformLayers.h"
#include "platform/DataFolderLock.h"
#include "platform/Engine.h"
#include "platform/ContentDownloads.h"
#include "platform/HttpClient.h"
#include "platform/Reachability.h"
#include "platform/Layout.h"
#include "platform/PreferenceStore.h"
#include "platform/RenderBackend.h"
#include "platform/Scene.h"
#include "platform/ScriptRunner.h"

#include <memory>

namespace spotdiff {

struct Settings;

class Game {
public:
    // layers: the service layers to run on; each one left empty gets its desktop implementation.
    static Result<std::unique_ptr<Game>> boot(const GameOptions& options, PlatformLayers layers = {});
    ~Game();

    // Runs the frame loop (and the script, if one was given) until quit. Returns the exit code.
    int run();

    Engine& engine() { return *m_engine; }
    Scene& scene() { return *m_scene; }
    Layout& layout() { return *m_layout; }
    PreferenceStore& prefs() { return *m_prefs; }
    RenderBackend* backend() { return m_render.get(); }
    const GameOptions& options() const { return m_options; }
    HttpClient& http() { return *m_http; }
    ContentDownloads& content() { return *m_content; }
    // The reachability when it is fixed (--offline, the built-in source, a test's choice); else null.
    FixedReachability* fixedReachability() { return dynamic_cast<FixedReachability*>(m_reachability.get()); }

    // The built-in resources when none are given: $SPOTDIFF_RESOURCE_DIR, else found from the
    // executable's place (installed, or in the build tree).
    static std::filesystem::path defaultResourceDir();
    static std::filesystem::path storeFile(const std::filesystem::path& dataDir) { return dataDir / "prefs.sqlite"; }

private:
    Game() = default;
    static void setUpContent(Game& game, const Settings& settings);
    GameOptions m_options;
    // Declared in the order they are made; destroyed in reverse, so the scene goes before the
    // back ends its pictures and texts live on, the layers go before the window their system
    // services use, and the store is closed before the lock is let go.
    std::unique_ptr<DataFolderLock> m_lock;
    std::unique_ptr<PreferenceStore> m_prefs;
    std::unique_ptr<HttpClient> m_http;
    std::unique_ptr<Reachability> m_reachability;
    std::unique_ptr<ContentDownloads> m_content;
    std::unique_ptr<RenderBackend> m_render;
    std::unique_ptr<AudioBackend> m_audio;
    PlatformLayers m_layers;
    std::unique_ptr<Scene> m_scene;
    std::unique_ptr<Layout> m_layout;
    std::unique_ptr<Engine> m_engine;
    std::optional<ScriptRunner> m_script;
};

} // namespace spotdiff
