// A tap reaches exactly the control a player's finger would: the topmost shown, interactable
// control under it, and nothing through a control or an overlay that takes touches.
#include "platform/Button.h"
#include "platform/EventSystem.h"
#include "platform/GameObject.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Scene.h"

#include <gtest/gtest.h>

#include <map>

namespace spotdiff {
namespace {

// Builds small scenes from JSON text, sends made-up pointer events through EventSystem and counts
// the clicks that button listeners receive. A parameterised case taps once at the canvas centre
// plus an offset, and both the named button's count and the total are checked, so a click that
// leaks to a second button fails too. The cases hold raw pointers into the strings defined below,
// which must come before the suite that uses them and live as long as it does.
struct HitCase {
    const char* name;
    const char* objects; // JSON list of top-level objects
    Vec2 tapOffset;      // from the centre of the canvas
    const char* expected; // the button that must be clicked, "" for none
};

// "Base" is a 400x400 button at the centre of the canvas in every case.
const char* kBase = R"({"name": "Base", "size": [400, 400], "image": {"color": "#336699"}, "button": true})";

// An empty first argument means the plain Base, while a non-empty one replaces it. The second
// argument is listed after it and so lies on top: objects("", X) gives "[Base, X]".
std::string objects(const std::string& before, const std::string& after)
{
    std::string list = before.empty() ? kBase : before;
    return "[" + list + (after.empty() ? "" : ", " + after) + "]";
}

class HitTest : public testing::TestWithParam<HitCase> {};

TEST_P(HitTest, TapReachesOnlyTheControlUnderIt)
{
    const HitCase& c = GetParam();
    setLogQuiet(true);
    Scene scene;
    Layout layout(scene);
    ASSERT_TRUE(layout.loadText(std::string(R"({"objects": )") + c.objects + "}", "case.json").ok());
    Status built = layout.build();
    ASSERT_TRUE(built.ok()) << built.error();

    std::map<std::string, int> clicks;
    // Many cases have no Overlay, and an object may have no button, so both are checked before
    // listening. Inactive objects are searched too.
    for (const char* name : {"Base", "Overlay"})
        if (GameObject* o = scene.findIncludingInactive(name); o && o->button())
            o->button()->addListener([&clicks, name] { ++clicks[name]; });

    EventSystem events;
    // The canvas is 1080x1920, so its centre is (540, 960). An offset of 250 taps at x = 790, past
    // Base's right edge at 740.
    Vec2 at = Vec2 {540, 960} + c.tapOffset;
    InputEvent down {InputEvent::Type::PointerDown, 0, at, 0, ""};
    InputEvent up {InputEvent::Type::PointerUp, 0, at, 0, ""};
    // Press and release go in separate calls, as they would arrive in separate frames.
    events.process(scene, {down});
    events.process(scene, {up});

    int total = 0;
    for (auto& [name, count] : clicks)
        total += count;
    if (std::string(c.expected).empty()) {
        EXPECT_EQ(total, 0);
    } else {
        // Looking up a button that was not clicked adds a zero entry, so a missed tap fails as 0
        // against 1.
        EXPECT_EQ(clicks[c.expected], 1);
        EXPECT_EQ(total, 1);
    }
}

// The closing brace is left off on purpose, so a case can append more keys or just close the
// object.
const std::string kOverlayImage = R"({"name": "Cover", "anchor": "stretch", "image": {"color": "#00000080"})";
// The frame shows only the middle 100x100 of the 400x400 Base: a tap 120 to the side is within
// Base's half width of 200 but outside the frame's 50.
const std::string kFrameAround = R"({"name": "Frame", "size": [100, 100], "clip": true, "children": [)" + std::string(kBase) + "]}";

const std::string c1 = objects("", "");
const std::string c2 = objects("", kOverlayImage + R"(, "active": false})");
const std::string c3 = objects("", kOverlayImage + "}");
const std::string c4 = objects("", kOverlayImage + R"(, "group": {"blocks": false}})");
const std::string c5 = objects(R"({"name": "Base", "size": [400, 400], "image": {"color": "#336699"}, "button": {"interactable": false}})", "");
// The button itself is interactable; the group on its parent is what switches it off.
const std::string c6 = objects(R"({"name": "Panel", "anchor": "stretch", "group": {"interactable": false}, "children": [)" + std::string(kBase) + "]}", "");
const std::string c7 = objects("", R"({"name": "Overlay", "size": [100, 100], "image": {"color": "#FF0000"}, "button": true})");
const std::string c8 = objects(kFrameAround, "");
// The image key appears twice, and the case depends on the later one, with raycast off, being the
// one that counts.
const std::string c9 = objects("", kOverlayImage + R"(, "image": {"color": "#00000080", "raycast": false}})");
// A card scrolled out of the clipping frame is not drawn, nor anything on it, though its button
// reaches back into the frame: a tap there finds nothing.
const std::string c11 = R"([{"name": "Frame", "size": [400, 400], "clip": true, "children": [
    {"name": "Card", "size": [400, 200], "pos": [0, 400], "image": {"color": "#224466"}, "children": [
        {"name": "Base", "size": [100, 100], "pos": [0, -250], "image": {"color": "#336699"}, "button": true}]}]}])";
// Turning visible off stops the drawing only; the image still takes touches.
const std::string c10 = objects(R"({"name": "Base", "size": [400, 400], "image": {"color": "#336699", "visible": false}, "button": true})", "");

// In the card case the card is centred at 400 with half height 100, so it covers 300 to 500,
// wholly beyond the frame's edge at 200. Its button sits at 400 - 250 = 150 and covers 100 to 200,
// inside the frame, so the tap at 150 would hit it if only the button's own area were tested.
INSTANTIATE_TEST_SUITE_P(Cases, HitTest,
    testing::Values(
        HitCase {"PlainButton", c1.c_str(), {0, 0}, "Base"},
        HitCase {"MissesBesideIt", c1.c_str(), {250, 0}, ""},
        HitCase {"HiddenOverlayDoesNotBlock", c2.c_str(), {0, 0}, "Base"},
        HitCase {"ShownOverlayBlocks", c3.c_str(), {0, 0}, ""},
        HitCase {"OverlayThatLetsTouchesThrough", c4.c_str(), {0, 0}, "Base"},
        HitCase {"NotInteractable", c5.c_str(), {0, 0}, ""},
        HitCase {"UnderANonInteractableGroup", c6.c_str(), {0, 0}, ""},
        HitCase {"TopmostButtonWins", c7.c_str(), {0, 0}, "Overlay"},
        HitCase {"BesideTheTopmostTheOneBelow", c7.c_str(), {120, 0}, "Base"},
        HitCase {"InsideAClippingFrame", c8.c_str(), {0, 0}, "Base"},
        HitCase {"OutsideAClippingFrame", c8.c_str(), {120, 0}, ""},
        HitCase {"OverlayWithoutTouchTarget", c9.c_str(), {0, 0}, "Base"},
        HitCase {"InvisibleButtonStillTaps", c10.c_str(), {0, 0}, "Base"},
        HitCase {"OnACardScrolledOutOfTheFrame", c11.c_str(), {0, 150}, ""}),
    [](const testing::TestParamInfo<HitCase>& param) { return param.param.name; });

TEST(HitTestDrag, ADragIsNeverAClick)
{
    setLogQuiet(true);
    Scene scene;
    Layout layout(scene);
    ASSERT_TRUE(layout.loadText(std::string(R"({"objects": [)") + kBase + "]}", "drag.json").ok());
    ASSERT_TRUE(layout.build().ok());
    int clicks = 0;
    scene.find("Base")->button()->addListener([&] { ++clicks; });
    EventSystem events;
    Vec2 at {540, 960};
    events.process(scene, {{InputEvent::Type::PointerDown, 0, at, 0, ""}});
    // The pointer moves 40 away and then returns to where it was pressed, so comparing only press
    // and release positions would count a click. The drag has to be remembered until the release.
    events.process(scene, {{InputEvent::Type::PointerMove, 0, at + Vec2 {40, 0}, 0, ""}});
    events.process(scene, {{InputEvent::Type::PointerMove, 0, at, 0, ""}});
    events.process(scene, {{InputEvent::Type::PointerUp, 0, at, 0, ""}});
    EXPECT_EQ(clicks, 0);
    // A small wobble under the threshold is still a tap.
    events.process(scene, {{InputEvent::Type::PointerDown, 0, at, 0, ""}});
    events.process(scene, {{InputEvent::Type::PointerMove, 0, at + Vec2 {5, 3}, 0, ""}});
    events.process(scene, {{InputEvent::Type::PointerUp, 0, at + Vec2 {5, 3}, 0, ""}});
    // The count going from 0 to 1 also shows that the earlier drag does not carry over to the next
    // press.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scene.selected(), scene.find("Base")); // the last control pressed
}

} // namespace
} // namespace spotdiff
