// The level in play on its own, with a recording host in place of the game around it: what it
// reports, and how often. The screens around play see a level only through these reports.
#include "core/GameScreens.h"
#include "core/Vibration.h"
#include "platform/CanvasGroup.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "play/LevelHost.h"
#include "play/LevelInPlay.h"
#include "support/RecordingHaptics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace spotdiff {
namespace {

// Reports are kept as strings in call order, so comparing the whole vector checks at once which
// reports came, how many times and in what order.
struct RecordingHost : LevelHost {
    std::vector<std::string> reports;
    // Theming leaves no entry, so the exact comparisons do not depend on how many objects the
    // level has themed.
    void themeObject(GameObject&) const override {}
    void levelShown() override { reports.push_back("shown"); }
    void levelCompleted(const LevelInPlay& level) override { reports.push_back("completed " + level.leveltype); }
    void levelFailed(const LevelInPlay& level) override { reports.push_back("failed " + level.leveltype); }
    void levelReset() override { reports.push_back("reset"); }
};

struct Owner : Component {};

// Two play pictures with two unfound differences on each, a found counter and an icon row.
class LevelOnItsOwn : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameObject& root = scene.root();
        owner = &root.addChild("GameManager").addComponent<Owner>();
        screens.Picture1Content = &root.addChild("ContentPic1");
        screens.Picture2Content = &root.addChild("Picture2Content");
        screens.DiffIconParent = &root.addChild("DiffIconParent");
        screens.DiffCountText = &root.addChild("DiffCountText");
        screens.DiffCountText->addComponent<Text>();
        for (GameObject* picture : {screens.Picture1Content, screens.Picture2Content})
            for (const char* name : {"10_20", "30_40"}) {
                // Both pictures get markers of the same names; the shared name is what makes two
                // markers twins of one difference.
                GameObject& marker = picture->addChild(name);
                marker.setTag("DiffButton");
                // Alpha 0 stands for unfound; a find raises it to 1.
                marker.addComponent<CanvasGroup>().alpha = 0;
                markers.push_back(&marker);
            }
        screens.DiffIconParent->addChild("Icon");
        Services::get().haptics = &haptics;
        level = std::make_unique<LevelInPlay>(*owner, screens, vibration, host);
        level->leveltype = "Internal";
        // No level is loaded here, so the total is set by hand: two names on each picture are two
        // differences, not four.
        level->DiffCount = 2;
    }

    // The service pointer outlives the fixture while the recorder is a member of it, so it is
    // cleared before the recorder is destroyed.
    void TearDown() override { Services::get().haptics = nullptr; }

    // The name must exist on the picture, since the result of the search is dereferenced
    // unchecked.
    GameObject& marker(GameObject* picture, const char* name) { return *picture->findChild(name); }
    static float alpha(GameObject& o) { return o.group()->alpha; }

    Scene scene;
    Owner* owner = nullptr;
    GameScreens screens;
    test::RecordingHaptics haptics; // no store: the "Vibration" setting reads 0, on
    Vibration vibration;
    RecordingHost host;
    // Members are destroyed in reverse order, so the level goes before the scene, screens,
    // vibration and host it was built with.
    std::unique_ptr<LevelInPlay> level;
    std::vector<GameObject*> markers; // all four, live until the end of the frame they are destroyed in
};

TEST_F(LevelOnItsOwn, OnlyTheLastFindCompletesAndTheCompletionIsReportedOnce)
{
    EXPECT_EQ(level->recordFind(marker(screens.Picture1Content, "10_20")), LevelInPlay::Find::More);
    EXPECT_EQ(alpha(marker(screens.Picture2Content, "10_20")), 1.f) << "the twin on the other picture is marked";
    EXPECT_EQ(alpha(marker(screens.Picture2Content, "30_40")), 0.f);
    EXPECT_EQ(screens.DiffCountText->text()->text(), "1/2");
    EXPECT_TRUE(host.reports.empty());

    // This find is made on the second picture and the first on the other one: the count follows
    // the difference, whichever copy is tapped.
    EXPECT_EQ(level->recordFind(marker(screens.Picture2Content, "30_40")), LevelInPlay::Find::Last);
    EXPECT_EQ(screens.DiffCountText->text()->text(), "2/2");
    EXPECT_TRUE(host.reports.empty()) << "the completion waits for the marker's delayed call";

    // No frames run in this test, so the completion is called directly in place of the delayed
    // call.
    level->levelComplete();
    EXPECT_EQ(host.reports, (std::vector<std::string> {"completed Internal"}));
    EXPECT_EQ(haptics.pulses, (std::vector<HapticPulse> {HapticPulse::Light, HapticPulse::Light, HapticPulse::Hard}))
        << "a light tap a find, a hard one for the completion";
}

TEST_F(LevelOnItsOwn, ResetZeroesThePlayStateAndIsReportedOnce)
{
    level->recordFind(marker(screens.Picture1Content, "10_20"));
    // Non-zero values beforehand, so that the zeros after the reset prove something.
    level->_timer = 42;
    level->RemainingLives = 2;
    level->ResetGameplay();
    EXPECT_EQ(host.reports, (std::vector<std::string> {"reset"}));
    EXPECT_EQ(level->FoundDiffCount, 0);
    EXPECT_EQ(level->DiffCount, 0);
    EXPECT_EQ(level->RemainingLives, 0);
    EXPECT_EQ(level->_timer, 0);
    // No frame has run since the reset, so the destroyed markers can still be read through these
    // pointers.
    for (GameObject* m : markers)
        EXPECT_TRUE(m->destroyed()) << m->name() << ": markers leave with the level";
    EXPECT_TRUE(screens.DiffIconParent->children().front()->destroyed());
}

} // namespace
} // namespace spotdiff
