// A window shows a frame again only when it would look different, and an idle frame loop waits for
// the next event or deadline instead of running at the frame rate.
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Task.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace spotdiff {
namespace {

// A window without a display (SDL's offscreen driver, by hint so that nothing leaks into the
// environment of processes a later test starts).
std::unique_ptr<RenderBackend> offscreenWindow()
{
    setLogQuiet(true);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    auto created = createSdlBackend({WindowMode::Windowed, 90, 160, "idle"});
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!created.ok()) {
        ADD_FAILURE() << created.error();
        return nullptr;
    }
    return std::move(created.value());
}

DrawCommand solid(float x, Color color)
{
    DrawCommand c;
    c.kind = DrawKind::Solid;
    c.local = {x, 100, 200, 300};
    c.color = color;
    return c;
}

TEST(RedrawOnlyOnChange, SameListAndTexturesAreNotDrawnAgain)
{
    auto backend = offscreenWindow();
    ASSERT_TRUE(backend);
    const Color clear = Color::rgb8(10, 20, 30);
    std::vector<DrawCommand> list {solid(0, Color::white()), solid(300, Color::black())};
    EXPECT_TRUE(backend->drawFrameIfChanged(list, clear)) << "the first frame is always drawn";
    EXPECT_FALSE(backend->drawFrameIfChanged(list, clear));

    // Each change of what the frame would show: the list, a command's detail, the clear colour.
    list[1].color = Color::rgb8(200, 0, 0);
    EXPECT_TRUE(backend->drawFrameIfChanged(list, clear));
    list[0].transform.tx = 0.5f;
    EXPECT_TRUE(backend->drawFrameIfChanged(list, clear));
    list.pop_back();
    EXPECT_TRUE(backend->drawFrameIfChanged(list, clear));
    EXPECT_TRUE(backend->drawFrameIfChanged(list, Color::black()));
    EXPECT_FALSE(backend->drawFrameIfChanged(list, Color::black()));

    // A texture made or released may be what an unchanged id now names: drawn again.
    const std::vector<std::uint8_t> rgba(4 * 4 * 4, 255);
    auto texture = backend->textureFromPixels(rgba.data(), 4, 4);
    ASSERT_TRUE(texture.ok()) << texture.error();
    EXPECT_TRUE(backend->drawFrameIfChanged(list, Color::black()));
    EXPECT_FALSE(backend->drawFrameIfChanged(list, Color::black()));
    backend->releaseTexture(texture.value().id);
    EXPECT_TRUE(backend->drawFrameIfChanged(list, Color::black()));

    // drawFrame itself always draws (benchmarks time it on one list over and over), and counts as
    // the last frame shown.
    backend->drawFrame(list, clear);
    EXPECT_FALSE(backend->drawFrameIfChanged(list, clear));
}

struct Pinger : Component {
    int* pings;
    explicit Pinger(int* count) : pings(count) {}
    void awake() override { bindAction("Ping", [this] { ++*pings; }); }
};

class IdleLoop : public testing::Test {
protected:
    void SetUp() override
    {
        m_backend = offscreenWindow();
        ASSERT_TRUE(m_backend);
        m_box = &m_scene.root().addChild("Box");
        m_box->addComponent<Image>().color = Color::rgb8(40, 120, 200);
        m_engine = std::make_unique<Engine>(m_scene, m_backend.get(), EngineOptions {true, false});
    }

    Scene m_scene;
    std::unique_ptr<RenderBackend> m_backend;
    GameObject* m_box = nullptr;
    std::unique_ptr<Engine> m_engine;
};

TEST_F(IdleLoop, WaitsOnlyAfterAFrameThatChangedNothingAndHadNoInput)
{
    m_engine->frame();
    EXPECT_TRUE(m_engine->drewLastFrame());
    EXPECT_EQ(m_engine->idleWait(), 0) << "after a drawn frame the next comes at the frame rate";

    m_engine->frame();
    EXPECT_FALSE(m_engine->drewLastFrame());
    EXPECT_DOUBLE_EQ(m_engine->idleWait(), Engine::kMaxIdleWait) << "nothing due: the longest wait";

    m_box->rect().anchoredPosition = {5, 0};
    m_engine->frame();
    EXPECT_TRUE(m_engine->drewLastFrame()) << "a moved object is drawn";
    EXPECT_EQ(m_engine->idleWait(), 0);

    InputEvent move;
    move.position = {10, 10};
    m_engine->inject(move);
    m_engine->frame();
    EXPECT_FALSE(m_engine->drewLastFrame()) << "a pointer moving over nothing changes no pixel";
    EXPECT_EQ(m_engine->idleWait(), 0) << "but input keeps the frame rate for the next frame";
}

TEST_F(IdleLoop, WaitEndsAtTheNextDelayedCallOrTimedTask)
{
    int pings = 0;
    auto& pinger = m_box->addComponent<Pinger>(&pings);
    m_engine->frame();
    m_engine->frame();
    ASSERT_FALSE(m_engine->drewLastFrame());

    pinger.invoke("Ping", 0.05f);
    EXPECT_NEAR(m_engine->idleWait(), 0.05, 1e-6);
    pinger.invoke("Ping", 0.02f);
    EXPECT_NEAR(m_engine->idleWait(), 0.02, 1e-6) << "the earliest counts";
    for (int i = 0; i < 4; ++i)
        m_engine->frame(); // 4/60 s: both due
    EXPECT_EQ(pings, 2);
    EXPECT_DOUBLE_EQ(m_engine->idleWait(), Engine::kMaxIdleWait);

    m_scene.startTask(m_box, [](int*) -> Task {
        co_await WaitSeconds {0.03f};
    }(&pings));
    EXPECT_NEAR(m_engine->idleWait(), 0.03, 1e-6);
}

TEST(IdleLoopHeadless, NeverWaits)
{
    setLogQuiet(true);
    auto created = createSdlBackend({WindowMode::Headless, 90, 160, "idle"});
    ASSERT_TRUE(created.ok()) << created.error();
    Scene scene;
    Engine engine(scene, created.value().get(), EngineOptions {true, true});
    for (int i = 0; i < 3; ++i) {
        engine.frame();
        EXPECT_FALSE(engine.drewLastFrame()) << "headless frames are drawn only when asked";
        EXPECT_EQ(engine.idleWait(), 0);
    }
}

} // namespace
} // namespace spotdiff
