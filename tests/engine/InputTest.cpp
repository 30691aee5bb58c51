// The double-tap rule and the input layer that applies it to every press.
#include "platform/DoubleTap.h"
#include "platform/Input.h"

#include <gtest/gtest.h>

namespace spotdiff {
namespace {

TEST(DoubleTap, SecondPressCloseInTimeAndPlaceCompletesAPair)
{
    struct Press {
        double time;
        Vec2 at;
        int expected;
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
    } cases[] = {
        {"QuickPair", {{1.0, {0, 0}, 1}, {1.2, {10, 10}, 2}}},
        {"ThirdPressStartsANewPair", {{1.0, {0, 0}, 1}, {1.1, {0, 0}, 2}, {1.2, {0, 0}, 1}, {1.3, {0, 0}, 2}}},
        {"TooSlow", {{1.0, {0, 0}, 1}, {1.0 + DoubleTap::kWindowSeconds, {0, 0}, 1}}},
        {"TooFarApart", {{1.0, {0, 0}, 1}, {1.1, {DoubleTap::kReach, 0}, 1}}},
        {"SlowThenQuick", {{1.0, {0, 0}, 1}, {2.0, {0, 0}, 1}, {2.3, {0, 5}, 2}}},
    };
    for (const Case& c : cases) {
        DoubleTap rule;
        for (size_t i = 0; i < c.presses.size(); ++i)
            EXPECT_EQ(rule.press(c.presses[i].time, c.presses[i].at), c.presses[i].expected) << c.name << " press " << i;
    }
    EXPECT_TRUE(DoubleTap::windowOpen(1.0, 1.0 + DoubleTap::kWindowSeconds * 0.9));
    EXPECT_FALSE(DoubleTap::windowOpen(1.0, 1.0 + DoubleTap::kWindowSeconds));
}

// Mouse and touch presses are counted by one rule: what a touch's tapCount, the event handed on
// to the UI and primaryTapCount say agree.
TEST(DoubleTap, InputCountsEveryPressWithTheRule)
{
    Input input; // no scene: every press is at time 0, so only the distance decides
    auto press = [&](int pointer, Vec2 at) {
        input.beginFrame();
        InputEvent e {.type = InputEvent::Type::PointerDown, .pointer = pointer, .position = at};
        input.feed(e);
        InputEvent up {.type = InputEvent::Type::PointerUp, .pointer = pointer, .position = at};
        int count = e.tapCount;
        EXPECT_EQ(input.primaryTapCount(), count);
        input.feed(up);
        return count;
    };
    EXPECT_EQ(press(0, {100, 100}), 1);
    EXPECT_EQ(press(0, {110, 100}), 2); // a mouse double click
    EXPECT_EQ(press(1, {110, 100}), 1); // a third press begins a new pair
    EXPECT_EQ(press(1, {120, 100}), 2); // a touch completing it
    EXPECT_EQ(input.findTouch(1)->tapCount, 2);
    EXPECT_EQ(press(1, {500, 500}), 1);
    input.beginFrame();
    EXPECT_EQ(input.primaryTapCount(), 0); // nothing went down this frame
}

} // namespace
} // namespace spotdiff
