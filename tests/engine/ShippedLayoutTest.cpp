// The layout the game ships binds every field its components declare, at start and in the
// templates a level instantiates.
#include "platform/Layout.h"
#include "play/PlayFixture.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>

namespace spotdiff::test {
namespace {

TEST(ShippedLayout, BindsEveryFieldAtStartAndInALevel)
{
    GameHarness h(player());
    auto joined = [&] {
        std::string all;
        for (const std::string& line : h.game().layout().unboundFields())
            all += line + "\n";
        return all;
    };
    EXPECT_TRUE(h.game().layout().unboundFields().empty()) << joined();
    openRecord(h, kThree);
    ASSERT_FALSE(tagged(h, "DiffButton").empty()); // the markers were made from their template
    EXPECT_TRUE(h.game().layout().unboundFields().empty()) << joined();
}

} // namespace
} // namespace spotdiff::test
