// What the game reports through its service layers: progression events to the analytics sink
// and the in-app review flow.
#include "ProgressFixture.h"

#include "platform/Log.h"
#include "platform/Scene.h"
#include "progress/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace spotdiff::test {
namespace {

// The instance is dereferenced without a check, so call this only after a GameHarness has been
// built in the test.
GameManager& gm() { return *GameManager::Instance; }

TEST(ProgressionEvents, OpeningAndCompletingALevelReportBothWithTheLevelType)
{
    LevelFixture levels({3});
    GameHarness h(levels.options());
    h.tap("btnPlay");
    ASSERT_TRUE(h.tap("btnLevel3"));
    h.seconds(1.6f);
    completeOpenLevel(h);
    h.seconds(0.5f);
    ASSERT_TRUE(h.isShown("LevelCompletePanel"));
    // The full list is compared, which fixes the order, start before complete, and also fails if
    // an event is reported twice or an extra one slips in.
    EXPECT_EQ(h.analytics().lines(), (std::vector<std::string> {"start Level_3_Started", "complete Level_3_Completed"}));
    for (const auto& e : h.analytics().events)
        EXPECT_EQ(e.levelType, "Internal") << e.name;
}

TEST(ProgressionEvents, EachNameGoesOutUnchangedWithTheKindOfLevelItNames)
{
    struct Case {
        const char* status;
        const char* name;
        ProgressionStatus expected;
        const char* levelType;
    };
    // The type follows from the start of the name. "DifficultLevel_101_Failed" also contains
    // "Level_", so a plain search for that text would wrongly give Internal. The two daily names
    // carry their status word in different places, and both must give DailyChallenge.
    const Case cases[] = {
        {"start", "Level_100_Started", ProgressionStatus::Start, "Internal"},
        {"fail", "DifficultLevel_101_Failed", ProgressionStatus::Fail, "Server"},
        {"start", "dChl_Started_5_Jan_2024", ProgressionStatus::Start, "DailyChallenge"},
        {"complete", "dChl_5_Jan_2024_Completed", ProgressionStatus::Complete, "DailyChallenge"},
        {"fail", "Event_Winter_3_Failed", ProgressionStatus::Fail, "Event"},
    };
    GameHarness h;
    gm().leveltype = "Event"; // whatever was played last does not colour the report
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t before = h.analytics().events.size();
        gm().LogEvent(c.status, c.name);
        // An assertion and not an expectation, because back() below is undefined on an empty list
        // and would otherwise show the previous case's event.
        ASSERT_EQ(h.analytics().events.size(), before + 1);
        const auto& e = h.analytics().events.back();
        EXPECT_EQ(e.status, c.expected);
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.levelType, c.levelType);
    }
}

TEST(ProgressionEvents, AnUnknownStatusIsLoggedAndNotReported)
{
    GameHarness h;
    clearRecentLog();
    gm().LogEvent("begin", "Level_1_Started");
    EXPECT_TRUE(h.analytics().events.empty());
    const auto& log = recentLog();
    // Both texts are looked for in the same line, so the rejected status can be traced to the
    // event it came with. The empty event list above shows that no default status is substituted.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return l.find("unknown status begin") != std::string::npos && l.find("Level_1_Started") != std::string::npos;
    }));
}

TEST(Review, TheFlowIsLaunchedOnlyWhenItWasGrantedAndEndsEitherWay)
{
    struct Case {
        const char* name;
        bool flowOk;
        bool launchOk;
        int launches;
    };
    // A refused flow must stop before the launch even though the launch would have worked, hence
    // 0. A failed launch still counts as 1, since the double counts attempts.
    const Case cases[] = {
        {"both steps succeed", true, true, 1},
        {"the flow is refused", false, true, 0},
        {"the launch fails", true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        h.review().flowResult = c.flowOk ? Status::success() : Status::failure("no flow");
        h.review().launchResult = c.launchOk ? Status::success() : Status::failure("no launch");
        // Other tasks may already be running, so the number is taken before the request starts.
        // Getting back to the same number after five frames shows that the request finished on its
        // failure paths too and was not left waiting.
        size_t tasks = h.scene().pendingTasks();
        h.scene().startTask(nullptr, gm().requestReview());
        h.frames(5);
        EXPECT_EQ(h.review().flowRequests, 1);
        EXPECT_EQ(h.review().launches, c.launches);
        EXPECT_EQ(h.scene().pendingTasks(), tasks) << "the request has ended";
    }
}

} // namespace
} // namespace spotdiff::test
