/*
 * Runs the game on recording doubles, in its own temporary folder and with a chosen start time,
 * and moves it forward one fixed step at a time. The constructor prepares the stored data, boots
 * the game and usually plays through the splash; the input helpers then find shown objects by
 * name, inject pointer or key events and run frames so the game can react. Ownership of the
 * doubles passes to the game at boot, so the harness's pointers to them must not be used once the
 * game is gone.
 */
#include "support/GameHarness.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ScrollArea.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace spotdiff::test {

std::filesystem::path makeTempDir(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer, and the same string then holds the finished path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

namespace {

// Makes the double of a layer, hands it to the slot and returns it for the harness to read.
template <class Double, class Layer>
Double* install(std::unique_ptr<Layer>& slot)
{
    auto made = std::make_unique<Double>();
    Double* raw = made.get();
    slot = std::move(made);
    return raw;
}

} // namespace

GameHarness::GameHarness(HarnessOptions options)
{
    setLogQuiet(true);
    m_dataDir = makeTempDir("spotdiff-test");
    {
        // The store is opened in a scope of its own so that it is closed again before the game
        // opens the same file during boot.
        auto store = PreferenceStore::open(Game::storeFile(m_dataDir));
        if (!store.ok())
            throw std::runtime_error(store.error());
        for (auto& [key, value] : options.prefs) {
            if (auto* i = std::get_if<int>(&value))
                (void)store.value()->setInt(key, *i);
            else
                (void)store.value()->setString(key, std::get<std::string>(value));
        }
    }
    for (auto& [name, source] : options.dataFiles)
        std::filesystem::copy_file(source, m_dataDir / name, std::filesystem::copy_options::overwrite_existing);
    GameOptions o;
    o.dataDir = m_dataDir;
    o.configDir = m_dataDir / "config";
    o.resourceDir = options.resourceDir;
    o.headless = !options.windowed;
    o.fixedStep = true;
    o.developer = options.developer;
    o.offline = options.offline;
    o.contentUrl = options.contentUrl;
    o.contentCaFile = options.contentCaFile;
    o.reachable = options.reachable;
    o.makeBuiltInSource = options.makeBuiltInSource;
    o.now = Clock::parse(options.now);
    if (!o.now)
        throw std::runtime_error("not a date and time: " + options.now);

    PlatformLayers layers;
    m_ads = install<RecordingAdProvider>(layers.ads);
    m_ads->setupAll(options.ads);
    // This has to follow setupAll, which would otherwise overwrite the banner's setting with the
    // general one.
    if (!options.banner)
        m_ads->setup(AdFormat::Banner, {.fill = false});
    m_secondAds = install<RecordingAdProvider>(layers.secondAds);
    m_secondAds->setupAll(options.secondAds);
    m_analytics = install<RecordingAnalytics>(layers.analytics);
    m_review = install<RecordingReviewClient>(layers.review);
    m_haptics = install<RecordingHaptics>(layers.haptics);
    m_notifications = install<RecordingNotifications>(layers.notifications);
    m_system = install<RecordingSystemServices>(layers.system);
    if (!options.osDescription.empty())
        m_system->os = options.osDescription;
    m_audio = install<RecordingAudio>(layers.audio);
    auto clock = std::make_unique<FixedStartClock>(*o.now);
    m_clock = clock.get();
    layers.clock = std::move(clock);
    auto booted = Game::boot(o, std::move(layers));
    if (!booted.ok())
        throw std::runtime_error("the game did not boot: " + booted.error());
    m_game = std::move(booted.value());
    // Unlike options.prefs, which are in the file before boot, these arrive when the game is
    // already up but has not run a frame, like values fetched from a server.
    for (auto& [key, value] : options.remotePrefs) {
        if (auto* i = std::get_if<int>(&value))
            (void)prefs().setInt(key, *i);
        else
            (void)prefs().setString(key, std::get<std::string>(value));
    }
    if (options.skipSplash)
        seconds(5.1f);
}

GameHarness::~GameHarness()
{
    // The game goes first because its files live in the folder removed below. The removal takes an
    // error code, so a failed clean-up does not throw from the destructor.
    m_game.reset();
    std::error_code ec;
    std::filesystem::remove_all(m_dataDir, ec);
}

void GameHarness::frames(int count)
{
    for (int i = 0; i < count; ++i)
        engine().frame();
}

// Rounds up to whole frames, so at least the requested time passes. The small subtraction absorbs
// float error: a quotient of 96.00001 would otherwise become 97 frames instead of 96.
void GameHarness::seconds(float s) { frames(static_cast<int>(std::ceil(s / Engine::kFixedStep - 1e-3f))); }

bool GameHarness::waitDownloads(std::chrono::seconds limit)
{
    // The limit is real time, since downloads do not follow the game's fixed steps. The frame
    // below lets newly started tasks issue their fetches; without it, nothing might be in flight
    // yet and the wait would end at once.
    auto until = std::chrono::steady_clock::now() + limit;
    ContentDownloads& content = m_game->content();
    frames(1);
    for (;;) {
        while (content.inFlight() > 0) {
            auto left = until - std::chrono::steady_clock::now();
            if (left <= std::chrono::steady_clock::duration::zero())
                return false;
            content.waitForProgress(std::min(std::chrono::duration_cast<std::chrono::milliseconds>(left),
                                             std::chrono::milliseconds(250)));
            frames(1); // the tasks of what ended run, and may start more
        }
        // The last fetch may have ended after that frame's tasks ran: one more frame lets its task act.
        frames(1);
        // If that extra frame started another fetch, the outer loop goes round again, so chains of
        // downloads are followed to their end.
        if (content.inFlight() == 0)
            return true;
    }
}

GameObject* GameHarness::shown(const std::string& name) const
{
    // Several objects can share a name, with some of them hidden. The first shown one is taken,
    // and null means that none is visible.
    for (GameObject* o : m_game->scene().findAll(name))
        if (o->isShown())
            return o;
    return nullptr;
}

std::string GameHarness::text(const std::string& name) const
{
    GameObject* o = shown(name);
    return o && o->text() ? o->text()->text() : std::string();
}

bool GameHarness::tap(const std::string& name)
{
    GameObject* o = shown(name);
    if (!o)
        return false;
    // Scrolling comes before the bounds are read, because it moves the object. The search starts
    // at the parent, so an object that is itself a scroll area is not scrolled within itself. The
    // result says that something was tapped, not that it reacted.
    if (auto* scroll = o->parent() ? o->parent()->getComponentInParent<ScrollArea>() : nullptr)
        scroll->scrollIntoView(*o);
    tapAt(o->worldBounds().center());
    return true;
}

void GameHarness::tapAt(Vec2 p)
{
    InputEvent e;
    e.pointer = 0;
    e.position = p;
    e.type = InputEvent::Type::PointerDown;
    engine().inject(e);
    // A frame runs between press and release so that the game handles them in separate steps.
    frames(1);
    e.type = InputEvent::Type::PointerUp;
    engine().inject(e);
    frames(1);
}

void GameHarness::drag(Vec2 from, Vec2 to, float s)
{
    InputEvent e;
    e.pointer = 0;
    e.position = from;
    e.type = InputEvent::Type::PointerDown;
    engine().inject(e);
    frames(1);
    // At least two moves are made even for a drag of no duration: one to the halfway point and one
    // to the end. The last fraction is exactly 1, so the release happens at the target.
    int steps = std::max(2, static_cast<int>(s / Engine::kFixedStep));
    for (int i = 1; i <= steps; ++i) {
        e.type = InputEvent::Type::PointerMove;
        e.position = lerp(from, to, static_cast<float>(i) / static_cast<float>(steps));
        engine().inject(e);
        frames(1);
    }
    e.type = InputEvent::Type::PointerUp;
    engine().inject(e);
    frames(1);
}

void GameHarness::key(const std::string& name)
{
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = name;
    engine().inject(e);
    frames(1);
}

std::string GameHarness::runScript(const std::string& text)
{
    auto parsed = ScriptRunner::parse(text, "script");
    if (!parsed.ok())
        return parsed.error();
    ScriptRunner runner = std::move(parsed.value());
    // The hook refers to the local runner, so it must be removed before this function returns;
    // that is done ahead of both exits below.
    engine().setBeforeStep([&] { runner.tick(engine(), &prefs()); });
    // The guard allows 36000 frames, ten minutes at sixty a second, so a script waiting for
    // something that never comes ends with an error instead of hanging the test.
    for (int guard = 0; !runner.finished() && guard < 60 * 600; ++guard)
        engine().frame();
    engine().setBeforeStep({});
    if (!runner.finished())
        return "the script did not finish within ten minutes of game time";
    return runner.failure();
}

} // namespace spotdiff::test
