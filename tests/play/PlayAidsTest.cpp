// The authoring aids (capture key, test loader), the developer keys, and the feedback effects.
#include "PlayFixture.h"

#include "platform/Layout.h"
#include "platform/Settings.h"
#include "play/CoinsParticlesOnComplete.h"
#include "play/ParticlesGen.h"
#include "play/ShakeScreen.h"
#include "play/tmpLoader.h"

#include <fstream>
#include <sstream>

namespace spotdiff::test {
namespace {

// A file that cannot be opened reads as an empty string, just like an empty file, so comparing the
// result with "" does not tell the two apart.
std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CaptureKey, WritesTheMarkersOnScreenBackToTheAuthoringFolder)
{
    GameHarness h({.developer = true});
    std::filesystem::path folder = h.dataDir() / "authoring";
    // The capture key does not make this folder itself, as the test with a missing folder shows,
    // so it has to exist before W is pressed.
    std::filesystem::create_directories(folder);
    Settings::get().authoringFolder = folder;
    // The record says -152.50 but the captured file says -152.5, because the trailing zero is not
    // kept on the way through the marker. One position comes back as two entries, since each play
    // picture holds its own marker for it.
    openRecord(h, R"({"istimer":true,"time":75,"levelsData":[{"x":"-152.50","y":"230"}]})");
    // The positions file is named after the difference layer's picture ("positions" without one).
    h.key("W");
    EXPECT_EQ(readFile(folder / "positions.json"), ""); // made at once, written half a second later
    h.seconds(0.6f);
    // Both play pictures' markers are on screen, in tree order.
    EXPECT_EQ(readFile(folder / "positions.json"),
              R"({"istimer":true,"time":75,"levelsData":[{"x":"-152.5","y":"230"},{"x":"-152.5","y":"230"}]})");

    // Read back and set up: the markers sit exactly where the file says.
    openRecord(h, readFile(folder / "positions.json"));
    // Markers are named x_y after their coordinates. at(0) throws when no marker has that name,
    // which fails the test, and the exact comparison is sound because -152.5 and 230 are both
    // exact as floats.
    EXPECT_EQ(childrenNamed(gm().Picture1Content, "-152.5_230").at(0)->localPosition(), (Vec2 {-152.5f, 230}));
}

TEST(CaptureKey, WithNoMarkersKeepsTheClockAndWritesNoPositions)
{
    GameHarness h({.developer = true});
    std::filesystem::path folder = h.dataDir() / "authoring";
    std::filesystem::create_directories(folder);
    Settings::get().authoringFolder = folder;
    // The clock is set straight on the shared record and no level is opened, so there are no
    // markers to collect: istimer and time must come from ServerData and the list must stay empty.
    DownloadFile::Instance->ServerData.istimer = true;
    DownloadFile::Instance->ServerData.time = 120;
    h.key("W");
    h.seconds(0.6f);
    EXPECT_EQ(readFile(folder / "positions.json"), R"({"istimer":true,"time":120,"levelsData":[]})");
}

TEST(CaptureKey, DoesNothingWithoutDeveloperModeOrAFolder)
{
    {
        // The folder exists here, so only the lack of developer mode can keep it empty. The inner
        // block ends this harness before the second one is built.
        GameHarness h;
        std::filesystem::path folder = h.dataDir() / "authoring";
        std::filesystem::create_directories(folder);
        Settings::get().authoringFolder = folder;
        h.key("W");
        h.seconds(0.6f);
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }
    // The reverse case: developer mode is on and the folder is missing. The key must neither write
    // nor create it.
    GameHarness h({.developer = true});
    Settings::get().authoringFolder = h.dataDir() / "no-such-folder";
    h.key("W");
    h.seconds(0.6f);
    EXPECT_FALSE(std::filesystem::exists(h.dataDir() / "no-such-folder"));
}

TEST(DeveloperKeys, HintAndCoinsOnlyInDeveloperMode)
{
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer);
        GameHarness h(player({{"TotalCoins", 50}, {"HintCounter", 0}}, developer));
        openRecord(h, kThree);
        h.key("C");
        h.key("H");
        h.frames(3);
        // C adds 500 coins, so 50 becomes 550. HintCounter ends at 0 in both runs, so it is the
        // HintAnim objects that show whether H did anything.
        EXPECT_EQ(h.prefs().getInt("TotalCoins"), developer ? 550 : 50);
        EXPECT_EQ(tagged(h, "HintAnim").size(), developer ? 2u : 0u);
        EXPECT_EQ(h.prefs().getInt("HintCounter"), 0); // added one, spent one
    }
}

TEST(TestLoader, ShowsVisibleMarkersFromLinesOnTheSecondPicture)
{
    GameHarness h;
    gm().GameplayPanel->setActive(true);
    auto& loader = gm().gameObject().addComponent<tmpLoader>();
    // Four lines, two of them usable. The first ends in a carriage return that must not get into
    // the marker's name, the blank line and the one without a comma are skipped, and the third
    // field of the last line is dropped.
    loader.PositionTexts = {"12.5,-40\r\n\nno comma here\n-300,100,ignored\n"};
    h.frames(1); // it opens its level at its start
    auto markers = childrenNamed(gm().Picture2Content, "12.5_-40");
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->localPosition(), (Vec2 {12.5f, -40}));
    EXPECT_EQ(alpha(markers[0]), 1);
    EXPECT_EQ(childrenNamed(gm().Picture2Content, "-300_100").size(), 1u);
    // Counted over the whole scene, so a marker made from a skipped line, or a second set on the
    // first picture, would show up here.
    EXPECT_EQ(tagged(h, "DiffButton").size(), 2u);
    EXPECT_TRUE(childrenNamed(gm().Picture1Content, "12.5_-40").empty());
}

TEST(Effects, AFoundDifferenceCometReachesTheCounterAndGoes)
{
    GameHarness h;
    openRecord(h, kThree);
    GameObject& comet = Layout::current()->instantiate(*gm().DiffEffect, h.scene().root());
    comet.setWorldPosition(gm().DiffCountText->worldPosition() - Vec2 {0, 1000});
    // The comet destroys itself during the test, after which the reference dangles. The handle can
    // still be asked and then gives null.
    ObjectHandle handle(&comet);
    // Starting 1000 units below the counter, the comet must still be under way after 0.45 s and
    // gone by 0.55 s.
    h.seconds(0.45f);
    ASSERT_TRUE(handle.get());
    h.seconds(0.1f);
    EXPECT_FALSE(handle.get());
}

TEST(Effects, ACoinCometLivesAtMostThreeSeconds)
{
    GameHarness h;
    GameObject& comet = Layout::current()->instantiate(*gm().CoinsParticlesPrefab, h.scene().root());
    gm().CoinTextGP->setActive(false); // its target: gone for the comet's purposes
    GameObject* counter = gm().CoinTextGP;
    // With no counter to fly to, the comet cannot end by arriving, so only its age can remove it:
    // present at 2.9 s, gone by 3.1 s.
    gm().CoinTextGP = nullptr;
    ObjectHandle handle(&comet);
    h.seconds(2.9f);
    EXPECT_TRUE(handle.get());
    h.seconds(0.2f);
    EXPECT_FALSE(handle.get());
    // The checks above are EXPECTs, which do not leave the test, so the pointer is put back before
    // the harness goes even when one fails.
    gm().CoinTextGP = counter;
}

TEST(Effects, BurstsComeEveryGenTimeWithOneSizeEach)
{
    GameHarness h;
    ParticlesGen gen;
    float timer = 0.1f;
    bool spent = false;
    int bursts = 0;
    for (int frame = 0; frame < 60; ++frame) // one second
        bursts += ParticlesGen::burstDue(timer, 0.2f, 1.f / 60, spent) ? 1 : 0;
    // The bursts fall near 0.1, 0.3, 0.5, 0.7 and 0.9 s. timer and spent belong to the caller and
    // carry the state from frame to frame.
    EXPECT_EQ(bursts, 5); // at 0.1 s, then every 0.2 s
    timer = 0.1f;
    bursts = 0;
    for (int frame = 0; frame < 60; ++frame)
        bursts += ParticlesGen::burstDue(timer, 0, 1.f / 60, spent) ? 1 : 0;
    // A gen time of 0 means a single burst, not one every frame.
    EXPECT_EQ(bursts, 1);

    GameObject& at = h.scene().root().addChild("BurstOrigin");
    ParticlesGen::burst(at, Layout::current()->findTemplate("Spark"), 6, 10, 40, -5, 5, {});
    std::vector<float> sizes;
    for (auto& c : h.scene().root().children())
        if (c->name() == "Spark")
            sizes.push_back(c->rect().sizeDelta.x);
    ASSERT_EQ(sizes.size(), 6u);
    for (float s : sizes)
        EXPECT_EQ(s, sizes[0]);
}

TEST(Effects, ShakeScreenSlidesOutAndBack)
{
    // The path repeats every 10 s, two legs of 5 s: out to 100 within the first second, still
    // there at 5 s, then back over the same curve. So 9.5 s mirrors 0.5 s, and 10.5 s equals it.
    const std::pair<double, float> cases[] = {{0, 0}, {0.5, 50}, {1, 100}, {5, 100}, {9.5, 50}, {10, 0}, {10.5, 50}};
    for (auto [t, offset] : cases)
        EXPECT_NEAR(ShakeScreen::offsetAt(t, 100, 5), offset, 1e-3) << t;
}

} // namespace
} // namespace spotdiff::test
