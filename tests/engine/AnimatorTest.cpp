// Animations that end: a looping clip with a repeat count nudges for its cycles and then rests where the
// layout put the object, so that an idle screen stops changing; showing the object again nudges again.
#include "platform/GameObject.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace spotdiff {
namespace {

// Steps a Scene by hand and measures how far an object's scale strays from its base. The objects
// come from JSON text in two stages, loadText and then build, and a bad value may be refused at
// either. largestMove moves the scene on while it measures, so its calls follow one another in
// game time, and their order and lengths decide which part of the animation each one sees.
constexpr float kStep = 1.f / 60.f;

// The largest distance of the object's scale from base over the next `seconds` of steps.
float largestMove(Scene& scene, GameObject& object, Vec2 base, float seconds)
{
    float largest = 0;
    // Rounded, because the division may fall just short of a whole number: 0.45 s is 27 steps, and
    // a bare cast could make 26 of it.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) {
        scene.step(kStep);
        Vec2 s = object.rect().scale;
        largest = std::max({largest, std::fabs(s.x - base.x), std::fabs(s.y - base.y)});
    }
    return largest;
}

TEST(AnimatorRepeats, ACountedPulsePlaysItsCyclesThenRestsAtItsBaseUntilShownAgain)
{
    setLogQuiet(true);
    Scene scene;
    Layout layout(scene);
    ASSERT_TRUE(layout.loadText(R"({"objects": [
        {"name": "Nudge", "size": [100, 100], "scale": [2, 2],
         "animator": {"state": "Idle", "clips": {"Idle": {"kind": "pulse", "period": 0.5, "amount": 0.1, "repeats": 2}}}},
        {"name": "Loop", "size": [100, 100],
         "animator": {"state": "Idle", "clips": {"Idle": {"kind": "pulse", "period": 0.5, "amount": 0.1}}}}
      ]})", "nudge.json").ok());
    Status built = layout.build();
    ASSERT_TRUE(built.ok()) << built.error();
    GameObject* nudge = scene.find("Nudge");
    GameObject* loop = scene.find("Loop");
    ASSERT_TRUE(nudge && loop);
    // The thresholds follow the base: more than 0.1 at a scale of 2 and more than 0.05 for "Loop"
    // at a scale of 1 are both five percent.
    const Vec2 base {2, 2};

    // Two repeats of 0.5 s last 1 s. The two measurements cover 0.95 s of it, stopping just before
    // the end.
    EXPECT_GT(largestMove(scene, *nudge, base, 0.5f), 0.1f) << "the first cycle moves";
    EXPECT_GT(largestMove(scene, *nudge, base, 0.45f), 0.1f) << "so does the second";
    // One long step from 0.95 to 1.05 s jumps over the end of the clip, so the rest must come
    // without a step landing on it. The comparison is exact, as the base has to be restored and
    // not merely approached.
    scene.step(0.1f);
    EXPECT_EQ(nudge->rect().scale.x, base.x);
    EXPECT_EQ(nudge->rect().scale.y, base.y);
    EXPECT_EQ(largestMove(scene, *nudge, base, 5), 0.f) << "a rested nudge changes nothing";
    EXPECT_GT(largestMove(scene, *loop, Vec2 {1, 1}, 0.5f), 0.05f) << "a clip without a count goes on";

    // Hiding and showing is what starts the count again; time alone did not in the 5 s above.
    nudge->setActive(false);
    scene.step(kStep);
    EXPECT_EQ(nudge->rect().scale.x, base.x);
    nudge->setActive(true);
    EXPECT_GT(largestMove(scene, *nudge, base, 0.5f), 0.1f) << "shown again, it nudges again";
    // The result is dropped, as the call just passes time: 0.5 + 0.6 = 1.1 s, beyond the two
    // cycles.
    largestMove(scene, *nudge, base, 0.6f);
    EXPECT_EQ(largestMove(scene, *nudge, base, 5), 0.f) << "and rests again";
}

TEST(AnimatorRepeats, TheLayoutRefusesACountThatIsNotAWholeNumberOfCycles)
{
    setLogQuiet(true);
    // Each text is pasted into the JSON as it stands, so the last one becomes a string and the
    // others numbers. 100000 is a whole number and still refused, so the count has an upper bound
    // too.
    for (const char* repeats : {"0", "2.5", "-1", "100000", "\"three\""}) {
        SCOPED_TRACE(repeats);
        Scene scene;
        Layout layout(scene);
        const std::string text = std::string(R"({"objects": [{"name": "Nudge", "animator": {"clips": {"Idle": {"kind": "pulse", "repeats": )") +
                                 repeats + "}}}}]}";
        Status s = layout.loadText(text, "nudge.json");
        // Building is tried only if loading succeeded, and the status left over is that of the
        // stage that refused.
        if (s)
            s = layout.build();
        ASSERT_FALSE(s.ok());
        // The message has to name both the object and the member, so that the faulty place in a
        // layout can be found.
        EXPECT_NE(s.error().find("Nudge"), std::string::npos) << s.error();
        EXPECT_NE(s.error().find("repeats"), std::string::npos) << s.error();
    }
}

} // namespace
} // namespace spotdiff
