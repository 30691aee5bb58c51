#include "app/Game.h"

#include "app/ContentValidator.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "daily/Registry.h"
#include "play/Registry.h"
#include "progress/Registry.h"
#include "services/Registry.h"

#include <cstdlib>
#include <iostream>

#if __has_include("daily/BuiltInContent.h")
#include "daily/BuiltInContent.h"
#include "daily/GeneratorContentSource.h"
#define SPOTDIFF_HAS_BUILT_IN_CONTENT 1
#endif

#ifndef SPOTDIFF_RESOURCE_DIR
#define SPOTDIFF_RESOURCE_DIR "resources"
#endif

namespace spotdiff {

namespace {

void registerComponents()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerPlayComponents(ComponentRegistry::instance());
    registerProgressComponents(ComponentRegistry::instance());
    registerServiceComponents(ComponentRegistry::instance());
    registerDailyComponents(ComponentRegistry::instance());
}

} // namespace

// One download path for every flow; behind it a web server when one is configured, else the built-in
// source. --offline: no source at all.
void Game::setUpContent(Game& game, const Settings& settings)
{
    const GameOptions& o = game.m_options;
    std::unique_ptr<ContentSource> source;
    if (o.offline) {
        game.m_reachability = std::make_unique<FixedReachability>(false);
    } else if (!settings.contentUrl.empty()) {
        source = std::make_unique<HttpContentSource>(*game.m_http, settings.contentUrl);
        if (o.reachable)
            game.m_reachability = std::make_unique<FixedReachability>(*o.reachable);
        else
            game.m_reachability = std::make_unique<ProbeReachability>(settings.contentUrl);
        logInfo("content from " + settings.contentUrl);
    } else if (o.makeBuiltInSource) {
        source = o.makeBuiltInSource();
        game.m_reachability = std::make_unique<FixedReachability>(o.reachable.value_or(true));
    } else {
#ifdef SPOTDIFF_HAS_BUILT_IN_CONTENT
        source = std::make_unique<GeneratorContentSource<BuiltInContent>>();
        logInfo("content from the built-in source");
#else
        // FIXME: the built-in content source is missing; without a content server nothing is fetched.
        logInfo("no content server configured and no built-in source: nothing will be fetched");
#endif
        game.m_reachability = std::make_unique<FixedReachability>(o.reachable.value_or(true));
    }
    game.m_content = std::make_unique<ContentDownloads>(std::move(source), *game.m_reachability, o.dataDir,
                                                        validateContentFile);
}

std::filesystem::path Game::defaultResourceDir()
{
    if (const char* env = std::getenv("SPOTDIFF_RESOURCES"); env && *env)
        return env;
    return SPOTDIFF_RESOURCE_DIR;
}

Result<std::unique_ptr<Game>> Game::boot(const GameOptions& options)
{
    using R = Result<std::unique_ptr<Game>>;
    std::unique_ptr<Game> game(new Game());
    game->m_options = options;
    GameOptions& o = game->m_options;
    if (o.dataDir.empty())
        o.dataDir = defaultDataDir();
    if (o.configDir.empty())
        o.configDir = defaultConfigDir();
    if (o.resourceDir.empty())
        o.resourceDir = defaultResourceDir();

    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    if (ec)
        return R::failure("cannot make the data folder " + o.dataDir.string() + ": " + ec.message());

    Settings& settings = Settings::get();
    settings = Settings {};
    std::filesystem::path settingsFile = o.configDir / "settings.json";
    if (std::filesystem::exists(settingsFile)) {
        if (Status s = settings.load(settingsFile); !s)
            logError(s.error());
    } else if (!o.headless) {
        if (Status s = settings.save(settingsFile); !s)
            logInfo(s.error());
    }
    if (o.contentUrl)
        settings.contentUrl = *o.contentUrl;
    if (o.contentCaFile)
        settings.contentCaFile = o.contentCaFile->string();
    if (settings.authoringFolder.empty())
        settings.authoringFolder = o.dataDir / "authoring";

    auto store = PreferenceStore::open(storeFile(o.dataDir));
    if (!store.ok())
        return R::failure(store.error());
    game->m_prefs = std::move(store.value());

    BackendOptions backendOptions;
    backendOptions.mode = o.headless ? WindowMode::Headless : WindowMode::Windowed;
    auto backend = createSdlBackend(backendOptions);
    if (!backend.ok())
        return R::failure(backend.error());
    game->m_render = std::move(backend.value());
    if (!o.headless)
        game->m_audio = createSdlAudio();

    Clock::fix(o.now);
    game->m_http = std::make_unique<HttpClient>();
    game->m_http->setReachable(!o.offline);
    if (!settings.contentCaFile.empty())
        game->m_http->setCaFile(settings.contentCaFile);
    setUpContent(*game, settings);

    Services& services = Services::get();
    services = Services {};
    services.render = game->m_render.get();
    services.audio = game->m_audio.get();
    services.prefs = game->m_prefs.get();
    services.http = game->m_http.get();
    services.content = game->m_content.get();
    services.reachability = game->m_reachability.get();
    services.resourceDir = o.resourceDir;
    services.dataDir = o.dataDir;
    services.developer = o.developer;
    services.headless = o.headless;
    services.offline = o.offline;

    registerComponents();
    game->m_scene = std::make_unique<Scene>();
    game->m_engine = std::make_unique<Engine>(*game->m_scene, game->m_render.get(), EngineOptions {o.fixedStep, o.headless});
    game->m_layout = std::make_unique<Layout>(*game->m_scene);
    if (Status s = game->m_layout->loadFolder(o.resourceDir / "layout"); !s)
        return R::failure(s.error());
    if (Status s = game->m_layout->build(); !s)
        return R::failure(s.error());

    if (!o.script.empty()) {
        auto script = ScriptRunner::load(o.script);
        if (!script.ok())
            return R::failure(script.error());
        game->m_script.emplace(std::move(script.value()));
        Game* raw = game.get();
        game->m_engine->setBeforeStep([raw] {
            raw->m_script->tick(*raw->m_engine, raw->m_prefs.get());
            if (raw->m_script->finished())
                raw->m_engine->quit();
        });
    }
    return R::success(std::move(game));
}

Game::~Game()
{
    m_engine.reset();
    m_layout.reset();
    m_scene.reset();
    Services& services = Services::get();
    services.render = nullptr;
    services.audio = nullptr;
    services.prefs = nullptr;
    services.http = nullptr;
    services.content = nullptr;
    services.reachability = nullptr;
    m_content.reset();
    Clock::fix(std::nullopt);
}

int Game::run()
{
    m_engine->run();
    if (m_script && m_script->failed()) {
        std::cerr << m_script->failure() << "\n";
        return 1;
    }
    return 0;
}

} // namespace spotdiff
