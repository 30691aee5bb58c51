/*
 * Builds the whole game in Game::boot, runs it and takes it apart again. boot works in a fixed
 * order: options and settings, the lock and the preference store, the window and the platform
 * layers, the content downloads, then Services, scene, engine and layout, and last the script.
 * Game owns these objects while Services holds plain pointers to many of them, so the destructor
 * has to clear those pointers before the objects go. A failed step returns its message, and the
 * half-built Game goes through the same destructor.
 */
#include "app/Game.h"

#include "app/ContentValidator.h"
#include "app/ResourceDir.h"

#include "platform/DurableFolder.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/services/DesktopAdProvider.h"
#include "platform/services/DesktopHaptics.h"
#include "platform/services/DesktopNotifications.h"
#include "platform/services/DesktopReviewClient.h"
#include "platform/services/DesktopSystemServices.h"
#include "platform/services/FixedStartClock.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "platform/services/SystemClock.h"
#include "daily/CacheNames.h"
#include "daily/DailyChallengeDownloads.h"
#include "daily/EventFileDownloads.h"
#include "daily/Registry.h"
#include "play/Registry.h"
#include "progress/EventFiles.h"
#include "progress/EventsDownloader.h"
#include "progress/GameManager.h"
#include "progress/Registry.h"
#include "services/Registry.h"

#include <cstdlib>
#include <iostream>

#if __has_include("daily/BuiltInContent.h")
#include "daily/BuiltInContent.h"
#include "daily/GeneratorContentSource.h"
// Set only when the header exists, so a build without it still compiles; setUpContent then goes
// without a built-in source.
#define SPOTDIFF_HAS_BUILT_IN_CONTENT 1
#endif

namespace spotdiff {

namespace {

// The daily challenges' screens ask the download tasks for a day, and the tasks hand every file
// that may complete a day to the screens' availability checks.
void connectDailyChallenges()
{
    // Both instances must exist by now, or nothing is connected. The callbacks look Instance up
    // again at each call instead of keeping the pointer, so a call made while it is null does
    // nothing.
    DailyChallengeDownloads* downloads = DailyChallengeDownloads::Instance;
    GameManager* game = GameManager::Instance;
    if (!downloads || !game)
        return;
    downloads->availabilityCheck = [](const std::string& filename, bool main) {
        if (GameManager* g = GameManager::Instance) {
            if (main)
                g->checkDailyChallengeAvailableMain(filename);
            else
                g->checkDailyChallengeAvailableCalender(filename);
        }
    };
    game->daily().fetchDay = [](const daily::Day& day, bool main) {
        if (DailyChallengeDownloads* d = DailyChallengeDownloads::Instance)
            d->downloadDay(LocalDateTime {day.year, day.month, day.day}, main);
    };
}


void registerComponents()
{
    // The registry and the two hooks below are shared by the process, so a second Game in it finds
    // the work done and skips it.
    static bool done = false;
    if (done)
        return;
    done = true;
    registerPlayComponents(ComponentRegistry::instance());
    registerProgressComponents(ComponentRegistry::instance());
    registerServiceComponents(ComponentRegistry::instance());
    registerDailyComponents(ComponentRegistry::instance());
    // The event's files go through the content downloads, under the names they escape to.
    EventFiles::cacheName = CacheNames::fileSafe;
    EventsDownloader::chapterDownloader = EventFileDownloads::downloadChapter;
}

} // namespace

// One download path for every flow; behind it a web server when one is configured, else the built-in
// source. --offline: no source at all.
void Game::setUpContent(Game& game, const Settings& settings)
{
    const GameOptions& o = game.m_options;
    std::unique_ptr<ContentSource> source;
    // The first match decides: offline beats a server address, which beats a source passed in the
    // options, which beats the built-in one. Whichever branch runs must set m_reachability,
    // because it is dereferenced below.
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
    game.m_content->setBodyCheck(makeContentBodyCheck);
}

std::filesystem::path Game::defaultResourceDir()
{
    // The first variable that is set and not empty wins, taken as it stands without a look at the
    // disk.
    for (const char* name : {"SPOTDIFF_RESOURCE_DIR", "SPOTDIFF_RESOURCES"}) {
        if (const char* env = std::getenv(name); env && *env)
            return env;
    }
    // For /opt/game/bin/spotdiff the fallback is /opt/game/bin/../share/spotdiff, which becomes
    // /opt/game/share/spotdiff.
    std::filesystem::path exe = currentExecutable();
    if (std::filesystem::path found = findResourceDir(exe); !found.empty())
        return found;
    // Nothing found: name the installed place, so that the error says where the game looked.
    return (exe.parent_path() / ".." / "share" / "spotdiff").lexically_normal();
}

namespace {

// The house ads of one of the two ad networks. SPOTDIFF_AD_FILL (0 to 100) sets how many loads
// fill, for demonstrations and end-to-end runs that want a fill or none.
DesktopAdProvider::Options houseAdOptions(const GameOptions& o, int network)
{
    DesktopAdProvider::Options ads;
    ads.network = network == 1 ? "House ads" : "House ads, second network";
    ads.seed = static_cast<uint32_t>(network);
    ads.offline = o.offline;
    if (const char* fill = std::getenv("SPOTDIFF_AD_FILL"); fill && *fill) {
        char* end = nullptr;
        // strtol stops at the first character it cannot use, so "50%" leaves end at the % and is
        // refused, as is a word without digits; "50" ends at the terminator. A refused value is
        // logged and fillPercent keeps its default.
        long percent = std::strtol(fill, &end, 10);
        if (*end == '\0' && percent >= 0 && percent <= 100)
            ads.fillPercent = static_cast<int>(percent);
        else
            logError("SPOTDIFF_AD_FILL must be a whole number from 0 to 100, not \"" + std::string(fill) + "\"");
    }
    return ads;
}

// Fills every layer not given with the desktop's own.
void completeLayers(PlatformLayers& layers, const GameOptions& o, RenderBackend* render)
{
    // Comes first because the review client below takes a reference to it.
    if (!layers.system)
        layers.system = std::make_unique<DesktopSystemServices>(render);
    if (!layers.clock) {
        if (o.now)
            layers.clock = std::make_unique<FixedStartClock>(*o.now);
        else
            layers.clock = std::make_unique<SystemClock>();
    }
    if (!layers.ads)
        layers.ads = std::make_unique<DesktopAdProvider>(houseAdOptions(o, 1));
    if (!layers.secondAds)
        layers.secondAds = std::make_unique<DesktopAdProvider>(houseAdOptions(o, 2));
    if (!layers.analytics) {
        auto analytics = std::make_unique<JsonLinesAnalytics>(o.dataDir / "analytics.jsonl");
        // The check asks Services at the time it is called, since boot makes the HttpClient only
        // after this. Once the destructor has cleared http, it answers no.
        if (const std::string& url = Settings::get().analyticsUrl; !url.empty())
            analytics->setUpload(std::make_unique<AnalyticsUpload>(analytics->file(), url, [] {
                HttpClient* http = Services::get().http;
                return http && http->reachable();
            }));
        layers.analytics = std::move(analytics);
    }
    if (!layers.review)
        layers.review = std::make_unique<DesktopReviewClient>(*layers.system, Settings::get().storeUrlAndroid);
    if (!layers.haptics)
        layers.haptics = std::make_unique<DesktopHaptics>();
    if (!layers.notifications)
        layers.notifications = std::make_unique<DesktopNotifications>();
}

} // namespace

Result<std::unique_ptr<Game>> Game::boot(const GameOptions& options, PlatformLayers layers)
{
    using R = Result<std::unique_ptr<Game>>;
    std::unique_ptr<Game> game(new Game());
    game->m_options = options;
    // o refers to the Game's own copy, so the defaults filled in here are seen by everything that
    // reads m_options later, and the caller's options stay untouched.
    GameOptions& o = game->m_options;
    if (o.dataDir.empty())
        o.dataDir = defaultDataDir();
    if (o.configDir.empty())
        o.configDir = defaultConfigDir();
    if (o.resourceDir.empty())
        o.resourceDir = defaultResourceDir();

    if (Result<int> made = createFolderDurably(o.dataDir); !made.ok())
        return R::failure("cannot make the data folder: " + made.error());
    std::error_code ec;

    Settings& settings = Settings::get();
    // Settings is one object for the process; the reset keeps values of an earlier boot out of
    // this one.
    settings = Settings {};
    std::filesystem::path settingsFile = o.configDir / "settings.json";
    if (std::filesystem::exists(settingsFile)) {
        if (Status s = settings.load(settingsFile); !s)
            logError(s.error());
    } else if (!o.headless) {
        // Saved before the overrides below, so the file gets the defaults and not this run's
        // --content-url. A headless run writes no file, and a failure here or in load does not
        // stop the boot.
        if (Status s = settings.save(settingsFile); !s)
            logInfo(s.error());
    }
    if (o.contentUrl)
        settings.contentUrl = *o.contentUrl;
    if (o.contentCaFile)
        settings.contentCaFile = o.contentCaFile->string();
    if (settings.authoringFolder.empty())
        settings.authoringFolder = o.dataDir / "authoring";

    // Taken before the store is opened, so a boot that does not get the lock never opens it.
    auto lock = DataFolderLock::acquire(o.dataDir);
    if (!lock.ok())
        return R::failure(lock.error());
    game->m_lock = std::move(lock.value());

    auto store = PreferenceStore::open(storeFile(o.dataDir));
    if (!store.ok())
        return R::failure(store.error());
    game->m_prefs = std::move(store.value());
    // A frame never waits for the store: writes another process holds up are queued and retried.
    game->m_prefs->setWriteMode(PreferenceStore::WriteMode::Queue);
    // The player hears of it once; the writes stay queued and are retried, so nothing is lost if the
    // store recovers (a disk with room again, another process letting go of its lock).
    game->m_prefs->setSaveFailedCallback([](const std::string& why) {
        logError("progress could not be saved: " + why);
        if (GameManager::Instance)
            GameManager::Instance->showMessage(kProgressNotSavedMessage);
    });

    BackendOptions backendOptions;
    backendOptions.mode = o.headless ? WindowMode::Headless : WindowMode::Windowed;
    backendOptions.icon = o.resourceDir / "icon.png";
    auto backend = createSdlBackend(backendOptions);
    if (!backend.ok())
        return R::failure(backend.error());
    game->m_render = std::move(backend.value());
    if (layers.audio)
        game->m_audio = std::move(layers.audio);
    else if (!o.headless)
        game->m_audio = createSdlAudio();

    // Needs the backend, which the system services take, and the final data folder for the
    // analytics file.
    completeLayers(layers, o, game->m_render.get());
    game->m_layers = std::move(layers);
    game->m_http = std::make_unique<HttpClient>();
    game->m_http->setReachable(!o.offline);
    if (!settings.contentCaFile.empty())
        game->m_http->setCaFile(settings.contentCaFile);
    setUpContent(*game, settings);

    Services& services = Services::get();
    // Starts empty and is filled before scene, engine and layout are made, so that these pointers
    // are in place for whatever looks them up during the build.
    services = Services {};
    services.render = game->m_render.get();
    services.audio = game->m_audio.get();
    services.prefs = game->m_prefs.get();
    services.http = game->m_http.get();
    services.content = game->m_content.get();
    services.reachability = game->m_reachability.get();
    services.ads = game->m_layers.ads.get();
    services.secondAds = game->m_layers.secondAds.get();
    services.analytics = game->m_layers.analytics.get();
    services.review = game->m_layers.review.get();
    services.haptics = game->m_layers.haptics.get();
    services.notifications = game->m_layers.notifications.get();
    services.system = game->m_layers.system.get();
    services.clock = game->m_layers.clock.get();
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
    // Comes after the layout is built: with either Instance still null nothing would be connected,
    // and no error would tell.
    connectDailyChallenges();

    if (!o.script.empty()) {
        auto script = ScriptRunner::load(o.script);
        if (!script.ok())
            return R::failure(script.error());
        game->m_script.emplace(std::move(script.value()));
    }
    // The callback keeps a raw pointer. The engine it is given to belongs to this Game and is the
    // first thing the destructor resets, so the Game outlives the engine's use of it.
    Game* raw = game.get();
    game->m_engine->setBeforeStep([raw] {
        // Gives queued writes their turn before each step, with or without a script.
        raw->m_prefs->service();
        if (!raw->m_script)
            return;
        raw->m_script->tick(*raw->m_engine, raw->m_prefs.get());
        if (raw->m_script->finished())
            raw->m_engine->quit();
    });
    return R::success(std::move(game));
}

Game::~Game()
{
    // The engine goes first because it was given the scene and the backend, then the layout, which
    // was given the scene too. Services is still filled meanwhile, for anything that uses it while
    // being destroyed.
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
    // The web source was made with m_http and the downloads with m_reachability, so the downloads
    // go while both still exist.
    m_content.reset();
    // The analytics layer is null when boot failed before the layers were moved in. The flush
    // comes after http is cleared, so the reachability check given to the upload answers no here.
    if (m_layers.analytics)
        m_layers.analytics->flush();
    // The layers themselves are released as members after this body, when no pointer in Services
    // refers to them any more.
    services.ads = nullptr;
    services.secondAds = nullptr;
    services.analytics = nullptr;
    services.review = nullptr;
    services.haptics = nullptr;
    services.notifications = nullptr;
    services.system = nullptr;
    services.clock = nullptr;
}

int Game::run()
{
    m_engine->run();
    // Only a failed script makes the exit code 1, with its message on stderr; a run without a
    // script returns 0.
    if (m_script && m_script->failed()) {
        std::cerr << m_script->failure() << "\n";
        return 1;
    }
    return 0;
}

} // namespace spotdiff
