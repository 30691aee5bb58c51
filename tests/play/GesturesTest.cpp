// The gesture behaviours: PinchZoom (pinch between limits about the fingers, pan at a tenth of the
// finger inside the covering limits, spring back and double tap home) and testScroller (drag to
// move along chosen axes). First on a small stage of their own, driven by real touch and mouse
// events through the engine's input path; then on the game screen, where the completion
// pictures carry PinchZoom and the play pictures zoom together through their zoom views.
#include "PlayFixture.h"

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/ZoomView.h"
#include "play/PinchZoom.h"
#include "play/Registry.h"
#include "play/TestScroller.h"

#include <memory>

namespace spotdiff::test {
namespace {

// An 800x600 clipping view whose centre lies off the canvas's, with a picture filling it, and a
// handle to drag elsewhere.
const Vec2 kViewCentre {540 + 100, 960 + 300};
const Vec2 kHalfView {400, 300};

std::string stageLayout(const std::string& scrollerFields)
{
    return R"({"objects": [
        {"name": "View", "pos": [100, 300], "size": [800, 600], "clip": true, "children": [
            {"name": "Picture", "size": [800, 600], "image": {"color": "#FFFFFF", "raycast": false},
             "components": ["PinchZoom"]}]},
        {"name": "Handle", "pos": [-300, -600], "size": [200, 200], "image": {"color": "#336699"},
         "components": [{"type": "testScroller", "fields": )"
        + scrollerFields + "}]}]}";
}

class Stage {
public:
    explicit Stage(const std::string& scrollerFields = "{}")
    {
        setLogQuiet(true);
        registerPlayComponents(ComponentRegistry::instance());
        Input::instance() = Input {}; // nothing held or tapped from an earlier test
        m_layout = std::make_unique<Layout>(scene);
        Status loaded = m_layout->loadText(stageLayout(scrollerFields), "stage.json");
        Status built = loaded.ok() ? m_layout->build() : loaded;
        if (!built.ok())
            throw std::runtime_error(built.error());
        picture = scene.find("Picture");
        zoom = picture->getComponent<PinchZoom>();
        handle = scene.find("Handle");
        scroller = handle->getComponent<testScroller>();
        frames(1); // start: the pivot is made
        home = picture->worldBounds();
    }

    Scene scene;
    Engine engine {scene, nullptr, EngineOptions {.fixedStep = true, .headless = true}};
    GameObject* picture = nullptr;
    PinchZoom* zoom = nullptr;
    GameObject* handle = nullptr;
    testScroller* scroller = nullptr;
    Rect home; // the picture's bounds at start

    GameObject& pivot() { return *picture->parent(); }
    Vec2 scale() { return pivot().localScale(); }
    // The picture's centre relative to the view's centre.
    Vec2 offset() { return picture->worldPosition() - kViewCentre; }

    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine.frame();
    }
    // Queues a pointer event for the next frame; pointer 0 is the mouse, 1 and up are fingers.
    void event(InputEvent::Type type, int pointer, Vec2 at)
    {
        InputEvent e;
        e.type = type;
        e.pointer = pointer;
        e.position = at;
        engine.inject(e);
    }
    // Two fingers go down about a centre, then move apart (step > 0) or together for some frames.
    Vec2 pinch(Vec2 centre, float step, int moves)
    {
        float half = 150;
        event(InputEvent::Type::PointerDown, 1, centre - Vec2 {half, 0});
        event(InputEvent::Type::PointerDown, 2, centre + Vec2 {half, 0});
        frames(1);
        for (int i = 0; i < moves; ++i) {
            half += step;
            event(InputEvent::Type::PointerMove, 1, centre - Vec2 {half, 0});
            event(InputEvent::Type::PointerMove, 2, centre + Vec2 {half, 0});
            frames(1);
        }
        return {half, 0};
    }
    void lift(int pointer, Vec2 at)
    {
        event(InputEvent::Type::PointerUp, pointer, at);
        frames(1);
    }
    void tap(int pointer, Vec2 at)
    {
        event(InputEvent::Type::PointerDown, pointer, at);
        frames(1);
        lift(pointer, at);
    }

private:
    std::unique_ptr<Layout> m_layout;
};

void expectNear(Vec2 actual, Vec2 expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

void expectAtHome(Stage& s)
{
    EXPECT_EQ(s.scale(), (Vec2 {1, 1}));
    expectNear({s.picture->worldBounds().x, s.picture->worldBounds().y}, {s.home.x, s.home.y}, 1e-3f, "home corner");
    expectNear({s.picture->worldBounds().w, s.picture->worldBounds().h}, {s.home.w, s.home.h}, 1e-3f, "home size");
}

// ---- PinchZoom on its own stage ---------------------------------------------------------------

TEST(PinchZoom, StartsUnderAPivotWithoutMovingAndMeasuresItsView)
{
    Stage s;
    EXPECT_EQ(s.pivot().name(), "ParentObject");
    EXPECT_EQ(s.pivot().parent(), s.scene.find("View"));
    expectNear({s.home.x, s.home.y}, kViewCentre - kHalfView, 1e-3f, "bounds at start");
    EXPECT_EQ(s.zoom->originalPos, (Vec2 {}));
    EXPECT_EQ(s.zoom->ScreenSize, kHalfView);
}

TEST(PinchZoom, PinchingScalesAboutTheFingersBetweenItsLimits)
{
    struct Case {
        const char* name;
        float startScale;
        float step; // finger movement a frame, each side
        int moves;
        float expected;
    };
    for (const Case& c : {Case {"spreading adds 0.07 a frame", 1, 8, 3, 1.21f},
                          Case {"closing takes 0.07 a frame", 1, -8, 2, 0.86f},
                          Case {"spreading from 5.98 stops at 6", 5.98f, 8, 4, 6},
                          Case {"closing from 0.65 stops at 0.6", 0.65f, -8, 4, 0.6f},
                          Case {"fingers that keep their distance change nothing", 2, 0, 4, 2}}) {
        SCOPED_TRACE(c.name);
        Stage s;
        s.pivot().setLocalScale(c.startScale);
        Vec2 centre = kViewCentre + Vec2 {120, -80}; // off the picture's centre
        Vec2 under = s.picture->worldToLocal(centre);
        Vec2 half = s.pinch(centre, c.step, c.moves);
        EXPECT_NEAR(s.scale().x, c.expected, 1e-4f);
        EXPECT_NEAR(s.scale().y, c.expected, 1e-4f);
        // The picture's spot between the fingers stays between them.
        expectNear(s.picture->localToWorld(under), centre, 0.01f, "spot under the fingers");
        // Lifting the fingers keeps a scale of 1 or more and springs back from below 1.
        s.event(InputEvent::Type::PointerUp, 1, centre - half);
        s.event(InputEvent::Type::PointerUp, 2, centre + half);
        s.frames(1);
        EXPECT_NEAR(s.scale().x, c.expected >= 1 ? c.expected : 1, 1e-4f);
    }
}

TEST(PinchZoom, LiftingAFingerBelowScaleOneSpringsHomeAndAboveItKeepsTheViewCovered)
{
    struct Case {
        const char* name;
        float scale;
        Vec2 placed;   // the picture's offset from the view's centre before the finger lifts
        Vec2 expected; // after
    };
    for (const Case& c : {Case {"at 0.8 home", 0.8f, {150, -90}, {}},
                          Case {"at 2 pulled back inside one view half", 2, {900, -700}, {400, -300}},
                          Case {"at 2 inside the limits it stays", 2, {-250, 120}, {-250, 120}}}) {
        SCOPED_TRACE(c.name);
        Stage s;
        s.pivot().setLocalScale(c.scale);
        s.pivot().setWorldPosition(kViewCentre + Vec2 {37, 21}); // the pivot left home by an earlier pinch
        s.picture->setWorldPosition(kViewCentre + c.placed);
        Vec2 a = kViewCentre - Vec2 {100, 0}, b = kViewCentre + Vec2 {100, 0};
        s.event(InputEvent::Type::PointerDown, 1, a);
        s.event(InputEvent::Type::PointerDown, 2, b);
        s.frames(1);
        EXPECT_NEAR(s.scale().x, c.scale, 1e-5f) << "two fingers resting do nothing";
        s.lift(2, b);
        if (c.scale < 1) {
            expectAtHome(s);
        } else {
            EXPECT_EQ(s.scale(), (Vec2 {c.scale, c.scale}));
            expectNear(s.offset(), c.expected, 1e-3f, "offset");
        }
        s.lift(1, a);
    }
}

TEST(PinchZoom, OneFingerPansAtATenthOfItsSpeedWithinTheCoveringLimits)
{
    struct Case {
        const char* name;
        float scale;
        Vec2 perFrame; // finger movement a frame
        int moves;
        Vec2 expected; // the picture's offset from the view's centre
    };
    for (const Case& c : {Case {"at 1 it stays home", 1, {60, 40}, 5, {}},
                          Case {"at 3 a tenth of the finger", 3, {100, -50}, 4, {40, -20}},
                          Case {"at 3 at most twice the half view", 3, {2000, -2000}, 8, {800, -600}},
                          Case {"at 3 the other way too", 3, {-2000, 2000}, 8, {-800, 600}}}) {
        SCOPED_TRACE(c.name);
        Stage s;
        s.pivot().setLocalScale(c.scale);
        Vec2 at = kViewCentre;
        s.event(InputEvent::Type::PointerDown, 1, at);
        s.frames(1);
        for (int i = 0; i < c.moves; ++i) {
            at = at + c.perFrame;
            s.event(InputEvent::Type::PointerMove, 1, at);
            s.frames(1);
        }
        expectNear(s.offset(), c.expected, 1e-3f, "offset");
        EXPECT_EQ(s.scale(), (Vec2 {c.scale, c.scale}));
        s.lift(1, at);
    }
}

TEST(PinchZoom, ADoubleTapRestoresScaleOneAndHome)
{
    struct Case {
        const char* name;
        float gap; // seconds between the taps
        bool restores;
    };
    for (const Case& c : {Case {"two quick taps", 0.1f, true}, Case {"two slow taps", 0.6f, false}}) {
        SCOPED_TRACE(c.name);
        Stage s;
        Vec2 centre = kViewCentre + Vec2 {200, 100};
        Vec2 half = s.pinch(centre, 10, 20); // zoom in about an off-centre spot: the pivot moves there
        s.lift(1, centre - half);
        s.lift(2, centre + half);
        ASSERT_GT(s.scale().x, 2);
        Vec2 zoomed = s.picture->worldPosition();
        ASSERT_GT((zoomed - kViewCentre).length(), 50);

        s.tap(1, kViewCentre);
        s.frames(static_cast<int>(c.gap * 60));
        s.event(InputEvent::Type::PointerDown, 1, kViewCentre);
        s.frames(1);
        if (c.restores) {
            expectAtHome(s);
        } else {
            EXPECT_GT(s.scale().x, 2);
            expectNear(s.picture->worldPosition(), zoomed, 1e-3f, "unchanged");
        }
        s.lift(1, kViewCentre);

        // Zooming again about the same spot zooms about it, wherever the pivot was left.
        if (c.restores) {
            Vec2 under = s.picture->worldToLocal(centre);
            s.pinch(centre, 10, 5);
            EXPECT_GT(s.scale().x, 1.3f);
            expectNear(s.picture->localToWorld(under), centre, 0.01f, "spot under the fingers");
        }
    }
}

// ---- testScroller -------------------------------------------------------------------------------

TEST(testScroller, FollowsThePointerOnItsAxesKeepingTheGrabOffset)
{
    struct Case {
        const char* fields;
        bool x, y;
    };
    for (const Case& c : {Case {R"({"scrollX": true})", true, false}, Case {R"({"scrollY": true})", false, true},
                          Case {R"({"scrollX": true, "scrollY": true})", true, true}, Case {"{}", false, false}}) {
        SCOPED_TRACE(c.fields);
        Stage s(c.fields);
        Vec2 start = s.handle->worldPosition();
        Vec2 from = start + Vec2 {30, -20}; // grabbed off its centre
        Vec2 to = from + Vec2 {250, 180};
        s.event(InputEvent::Type::PointerDown, 0, from);
        s.frames(1);
        EXPECT_EQ(s.scroller->differencePoint, (Vec2 {30, -20}));
        for (int i = 1; i <= 10; ++i) {
            s.event(InputEvent::Type::PointerMove, 0, lerp(from, to, i / 10.f));
            s.frames(1);
            Vec2 at = s.handle->worldPosition();
            Vec2 pointer = lerp(from, to, i / 10.f);
            // Every step is past the drag threshold: it follows in the same frame.
            EXPECT_NEAR(at.x, c.x ? pointer.x - 30 : start.x, 1e-3f) << "frame " << i;
            EXPECT_NEAR(at.y, c.y ? pointer.y + 20 : start.y, 1e-3f) << "frame " << i;
        }
        s.event(InputEvent::Type::PointerUp, 0, to);
        s.frames(1);
        Vec2 end = s.handle->worldPosition();
        EXPECT_NEAR(end.x, c.x ? start.x + 250 : start.x, 1e-3f);
        EXPECT_NEAR(end.y, c.y ? start.y + 180 : start.y, 1e-3f);
    }
}

TEST(testScroller, ADragThatStartsElsewhereDoesNotMoveIt)
{
    Stage s(R"({"scrollX": true, "scrollY": true})");
    Vec2 start = s.handle->worldPosition();
    Vec2 from = start + Vec2 {300, 0}; // beside the handle
    s.event(InputEvent::Type::PointerDown, 0, from);
    s.frames(1);
    for (int i = 1; i <= 5; ++i) {
        s.event(InputEvent::Type::PointerMove, 0, from + Vec2 {0, 40.f * i});
        s.frames(1);
    }
    s.event(InputEvent::Type::PointerUp, 0, from + Vec2 {0, 200});
    s.frames(1);
    EXPECT_EQ(s.handle->worldPosition(), start);
}

// ---- On the game screen -------------------------------------------------------------------------

// A script's pinch at a canvas point (scripts take a screenshot's pixels, y down).
std::string pinchScript(Vec2 at, float factor, float seconds)
{
    return "pinch " + std::to_string(at.x) + " " + std::to_string(kCanvasHeight - at.y) + " " + std::to_string(factor) + " "
        + std::to_string(seconds) + "\nwait 0.5\n";
}

TEST(Gestures, TheCompletedPictureCanBePinchedAndComesBackUnzoomed)
{
    GameHarness h;
    Input::instance() = Input {};
    openRecord(h, kThree);
    for (const char* marker : {"-152.5_230", "300_-200", "-350_-220"}) {
        ASSERT_TRUE(h.tap(marker));
        h.seconds(0.4f);
    }
    ASSERT_TRUE(h.isShown("LevelCompletePanel"));
    GameObject* content = gm().LCPictureContent1;
    ASSERT_NE(content->getComponent<PinchZoom>(), nullptr);
    GameObject* pivot = content->parent();
    ASSERT_EQ(pivot->name(), "ParentObject");
    Rect home = content->worldBounds();
    float playZoom = gm().Picture1->getComponent<ZoomView>()->currentZoom();

    Vec2 spot = home.center() + Vec2 {150, 80};
    Vec2 under = content->worldToLocal(spot);
    ASSERT_EQ(h.runScript(pinchScript(spot, 2, 0.5f)), "");
    EXPECT_GT(pivot->localScale().x, 2);
    Vec2 now = content->localToWorld(under);
    EXPECT_NEAR(now.x, spot.x, 0.5f);
    EXPECT_NEAR(now.y, spot.y, 0.5f);
    // The picture still covers its frame.
    Rect frame = pivot->parent()->worldBounds();
    Rect bounds = content->worldBounds();
    EXPECT_LE(bounds.x, frame.x + 1e-2f);
    EXPECT_GE(bounds.x + bounds.w, frame.x + frame.w - 1e-2f);
    // The play pictures behind the panel are left alone.
    EXPECT_EQ(gm().Picture1->getComponent<ZoomView>()->currentZoom(), playZoom);

    gm().ResetGameplay();
    h.frames(1);
    EXPECT_EQ(pivot->localScale(), (Vec2 {1, 1}));
    Rect back = content->worldBounds();
    EXPECT_NEAR(back.x, home.x, 1e-2f);
    EXPECT_NEAR(back.y, home.y, 1e-2f);
    EXPECT_NEAR(back.w, home.w, 1e-2f);
}

TEST(Zoom, APinchOverTheSecondPictureKeepsItsSpotUnderTheFingersOnBoth)
{
    GameHarness h;
    Input::instance() = Input {};
    openRecord(h, kThree);
    GameObject* frame2 = h.scene().find("Picture2");
    Vec2 spot = frame2->worldBounds().center() + Vec2 {260, -140}; // right of and below its centre
    Vec2 under = gm().Picture2Content->worldToLocal(spot);
    ASSERT_EQ(h.runScript(pinchScript(spot, 2.5f, 0.5f)), "");

    auto* zoom = gm().Picture1->getComponent<ZoomView>();
    EXPECT_GT(zoom->currentZoom(), 2);
    Vec2 now = gm().Picture2Content->localToWorld(under);
    EXPECT_NEAR(now.x, spot.x, 0.5f);
    EXPECT_NEAR(now.y, spot.y, 0.5f);
    // The first picture shows the same zoom and pan: the same spot at the same place in its frame.
    EXPECT_EQ(gm().Picture1Content->localScale(), gm().Picture2Content->localScale());
    EXPECT_EQ(gm().Picture1Content->localPosition(), gm().Picture2Content->localPosition());
    Vec2 inFrame1 = gm().Picture1->worldToLocal(gm().Picture1Content->localToWorld(under));
    Vec2 inFrame2 = frame2->worldToLocal(spot);
    EXPECT_NEAR(inFrame1.x, inFrame2.x, 0.5f);
    EXPECT_NEAR(inFrame1.y, inFrame2.y, 0.5f);
}

// The hint's line runs from ring centre to ring centre wherever zoom and pan put the rings, and
// is hidden while a ring is out of its picture's view.
TEST(Zoom, TheHintLineFollowsTheRingsThroughZoomAndPan)
{
    GameHarness h(player({{"HintCounter", 2}}));
    Input::instance() = Input {};
    openRecord(h, kThree);
    ASSERT_TRUE(h.tap("btnHint"));
    h.seconds(0.6f);
    auto rings = tagged(h, "HintAnim");
    ASSERT_EQ(rings.size(), 2u);
    GameObject* line = gm().HintPosObj;
    auto script = [](const char* command, Vec2 from, Vec2 to) {
        return std::string(command) + " " + std::to_string(from.x) + " " + std::to_string(kCanvasHeight - from.y) + " "
            + std::to_string(to.x) + " " + std::to_string(kCanvasHeight - to.y) + " 0.4\nwait 1\n";
    };
    auto expectJoined = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(line->activeInHierarchy());
        float half = line->size().y / 2;
        Vec2 ends[] = {line->localToWorld({0, half}), line->localToWorld({0, -half})};
        Vec2 a = rings[0]->worldPosition(), b = rings[1]->worldPosition();
        if (ends[0].y < ends[1].y)
            std::swap(ends[0], ends[1]);
        if (a.y < b.y)
            std::swap(a, b);
        EXPECT_NEAR(ends[0].x, a.x, 0.5f);
        EXPECT_NEAR(ends[0].y, a.y, 0.5f);
        EXPECT_NEAR(ends[1].x, b.x, 0.5f);
        EXPECT_NEAR(ends[1].y, b.y, 0.5f);
    };
    expectJoined("unzoomed");

    // Zoomed about a spot off the ring, the rings move and the line with them.
    Vec2 ring1 = rings[0]->parent() == gm().Picture1Content ? rings[0]->worldPosition() : rings[1]->worldPosition();
    ASSERT_EQ(h.runScript(pinchScript(ring1 + Vec2 {60, -40}, 2, 0.5f)), "");
    ASSERT_GT(gm().Picture1->getComponent<ZoomView>()->currentZoom(), 1.5f);
    expectJoined("zoomed");
    Vec2 before = rings[0]->worldPosition();
    ASSERT_EQ(h.runScript(script("drag", ring1 + Vec2 {60, -40}, ring1 + Vec2 {-40, -10})), "");
    ASSERT_GT(std::abs(rings[0]->worldPosition().x - before.x), 5);
    expectJoined("zoomed and panned");

    // Zoomed further about the far corner of the pictures, the rings leave their views: no line.
    Rect frame1 = gm().Picture1->worldBounds();
    ASSERT_EQ(h.runScript(pinchScript({frame1.x + frame1.w - 60, frame1.y + 60}, 3, 0.5f)), "");
    for (GameObject* ring : rings)
        ASSERT_FALSE(ring->parent()->parent()->worldBounds().contains(ring->worldPosition()));
    EXPECT_FALSE(line->activeInHierarchy());
}

} // namespace
} // namespace spotdiff::test

namespace spotdiff::test {
namespace {

// Script points are a screenshot's pixels: (0, 0) at the top left, y down, 1080x1920.
TEST(ScriptPoints, AreTheScreenshotsPixelsWithYDown)
{
    GameHarness h;
    Input::instance() = Input {};
    const Rect play = h.shown("btnPlay")->worldBounds();
    const Vec2 shot {play.center().x, kCanvasHeight - play.center().y}; // where a screenshot shows it
    ASSERT_EQ(h.runScript("tap-at " + std::to_string(shot.x) + " " + std::to_string(shot.y) + "\nwait 0.5\n"), "");
    EXPECT_FALSE(h.isShown("MainMenu")) << "tap-at missed the button a screenshot shows at " << shot.x << "," << shot.y;
    ASSERT_TRUE(h.isShown("LevelSelection"));

    // A finger moving up the screen (y falling in the screenshot) carries the level list up with it.
    GameObject* first = h.shown("btnLevel1");
    ASSERT_NE(first, nullptr);
    const float before = first->worldBounds().center().y;
    ASSERT_EQ(h.runScript("drag 540 1500 540 700 0.3\n"), "");
    const float during = first->worldBounds().center().y; // still held at the end of the drag
    EXPECT_GT(during, before + 300) << "the list did not follow the finger up";
}

} // namespace
} // namespace spotdiff::test
