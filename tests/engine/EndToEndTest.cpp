// The real binary: scripted runs headless and in a real X window, the failures a script reports,
// and the prefs subcommand.
#include "support/GameHarness.h"
#include "support/ProcessRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <png.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace spotdiff {
namespace {

using test::ProcessRun;
using test::run;

// Each test builds a command line, runs the game as a child process through the shell and judges
// it from outside, by exit code, printed output and the files it leaves. The fixture gives each
// test a fresh temporary folder, and game() adds the environment and data folder, so runs within
// one test share a store while separate tests share nothing. A script is written to the fixture's
// one script file before the run that reads it. Screenshots come back through readPng and are
// judged by sampled pixels, not against stored pictures.
struct Pixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

// Width and height are set only after both libpng steps succeed, so a missing or broken file gives
// a zero width, which the callers' size checks catch.
Pixels readPng(const std::filesystem::path& file)
{
    Pixels p;
    // libpng's simplified reader needs the structure zeroed and its version set before the first
    // call.
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return p;
    // The format has to be chosen between the two read steps, because PNG_IMAGE_SIZE depends on
    // it: at four bytes a pixel, 1080x1920 needs 8,294,400 bytes.
    image.format = PNG_FORMAT_RGBA;
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which the index arithmetic of the two samplers
    // below relies on.
    if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr))
        return {};
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    return p;
}

// Looks at one pixel in seven and ignores alpha, so the result is a lower bound on the colours in
// the picture, which is enough for a "more than 20" check.
size_t distinctColours(const Pixels& p)
{
    std::set<unsigned> colours;
    // The i + 3 test keeps all four bytes of a pixel inside the buffer and makes an empty picture
    // count as 0 colours.
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4 * 7)
        colours.insert(p.rgba[i] << 16 | p.rgba[i + 1] << 8 | p.rgba[i + 2]);
    return colours.size();
}

// The share of sampled pixels that differ clearly between two shots of one size.
double differingFraction(const Pixels& a, const Pixels& b)
{
    // Returning 0 makes unreadable or mismatched shots fail the callers' "greater than" checks. It
    // also keeps the division below from meeting zero samples, since a picture with pixels gives
    // at least one.
    if (a.width != b.width || a.height != b.height || a.rgba.empty())
        return 0;
    size_t differing = 0, sampled = 0;
    // The step of 52 bytes is one pixel in thirteen, about 159,500 samples for a 1080x1920 shot.
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4 * 13, ++sampled) {
        int d = std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) + std::abs(a.rgba[i + 2] - b.rgba[i + 2]);
        // The three channel differences are added before the test: 10 in each makes 30 and does
        // not count, 11 + 10 + 10 makes 31 and does.
        differing += d > 30;
    }
    return static_cast<double>(differing) / static_cast<double>(sampled);
}

class EndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        dir = test::makeTempDir("spotdiff-e2e");
        // The data folder is deliberately absent from this list, so a test can see whether a
        // command creates anything there.
        for (const char* sub : {"home", "config", "share", "cache", "runtime"})
            std::filesystem::create_directories(dir / sub);
        // The XDG rules require the runtime folder to be accessible to its owner alone.
        std::filesystem::permissions(dir / "runtime", std::filesystem::perms::owner_all);
    }
    // Runs after a failed assertion or a skip as well, so screenshots and stores do not outlive
    // their test.
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Every run keeps to the test's folder: its home and XDG folders are in it.
    std::string env() const
    {
        // The trailing space lets callers append further assignments or the command itself. The
        // paths are not quoted, so the temporary folder's name must hold no spaces.
        return "env HOME=" + (dir / "home").string() + " XDG_CONFIG_HOME=" + (dir / "config").string() +
               " XDG_DATA_HOME=" + (dir / "share").string() + " XDG_CACHE_HOME=" + (dir / "cache").string() +
               " XDG_RUNTIME_DIR=" + (dir / "runtime").string() + " ";
    }
    // Each call overwrites the same file, so a command built from the returned path must run
    // before the next call. The stream is a temporary that closes at the end of its statement, so
    // the text is on disk before the path is returned.
    std::filesystem::path script(const std::string& text)
    {
        auto file = dir / "script.txt";
        std::ofstream(file) << text;
        return file;
    }
    std::string game(const std::string& args) const
    {
        return env() + SPOTDIFF_BINARY + " --data-dir " + (dir / "data").string() + " " + args;
    }
    std::filesystem::path dir;
};

// The 5.1 second wait steps just past the splash. Tapping btnPlay leaves the menu and Escape must
// bring it back, so the script checks navigation both ways after taking its two shots. The {dir}
// marks are filled in by withDir.
const char* kMenuScript = R"(# the splash covers the menu for five seconds
expect-shown SplashScene
screenshot {dir}/splash.png
wait 5.1
expect-hidden SplashScene
expect-text VersionText Version 0.1.0
screenshot {dir}/menu.png
tap btnPlay
expect-hidden MainMenu
key Escape
wait 0.5
expect-shown MainMenu
quit
)";

std::string withDir(std::string text, const std::filesystem::path& dir)
{
    // The search restarts from the beginning after each replacement, so the folder's own path must
    // not contain the mark, or the loop would not end. The 5 is the length of "{dir}".
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;)
        text.replace(at, 5, dir.string());
    return text;
}

TEST_F(EndToEnd, HeadlessScriptPlaysTheFirstScreenAndScreenshotsWhatIsShown)
{
    ProcessRun r = run(game("--headless --fixed-step --script " + script(withDir(kMenuScript, dir)).string()));
    // Fatal, because the pictures mean nothing if the script stopped early; the game's output is
    // printed to show which step failed.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Pixels splash = readPng(dir / "splash.png");
    Pixels menu = readPng(dir / "menu.png");
    ASSERT_EQ(menu.width, 1080);
    ASSERT_EQ(menu.height, 1920);
    ASSERT_EQ(splash.width, 1080);
    EXPECT_GT(distinctColours(menu), 20u); // text edges and shapes, not a flat fill
    EXPECT_GT(differingFraction(splash, menu), 0.2); // each shot is what was shown at that moment
}

TEST_F(EndToEnd, FailuresExitNonZeroAndSayWhatWasExpected)
{
    struct Case {
        const char* script;
        const char* mentions;
    } cases[] = {
        {"wait 5.1\nexpect-shown SplashScene\n", "script.txt:2"},
        {"expect-text VersionText Version 9\n", "expected \"Version 9\", found \"Version"},
        {"tap NoSuchButton\n", "NoSuchButton"},
        {"expect-pref TotalCoins 7\n", "expected \"7\""},
        {"jump 3\n", "unknown command \"jump\""},
        {"wait soon\n", "not a number"},
        {"frames 1e12\n", "\"1e12\" is not a whole number of frames"},
        {"frames 20000000000\n", "not a whole number of frames from 1 to 10000000"},
        {"frames 0\n", "not a whole number of frames"},
    };
    for (auto& c : cases) {
        ProcessRun r = run(game("--headless --fixed-step --script " + script(c.script).string()));
        // These checks are not fatal, so one wrong message does not hide the results of the
        // remaining scripts.
        EXPECT_NE(r.exitCode, 0) << c.script;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.script << "\n" << r.output;
    }
}

TEST_F(EndToEnd, PrefsSubcommandPrintsAndWritesTheStore)
{
    EXPECT_EQ(run(game("prefs")).output, "{}\n"); // no store yet, and none made by printing
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "prefs.sqlite"));
    ASSERT_EQ(run(game("prefs set TotalCoins 125")).exitCode, 0);
    // The shell strips the quotes, so the store receives False, and in the next line two words as
    // a single argument.
    ASSERT_EQ(run(game("prefs set-string isChristmas \"False\"")).exitCode, 0);
    ASSERT_EQ(run(game("prefs set-string Greeting \"two words\"")).exitCode, 0);
    // A value that is not a number must be refused without touching the stored 125, which the
    // comparison of the whole store below confirms.
    EXPECT_NE(run(game("prefs set TotalCoins lots")).exitCode, 0);
    ProcessRun printed = run(game("prefs"));
    ASSERT_EQ(printed.exitCode, 0);
    auto doc = nlohmann::json::parse(printed.output);
    // Comparing whole documents checks types too: 125 must be a number and "False" a string, and
    // an extra key would fail.
    EXPECT_EQ(doc, (nlohmann::json {{"TotalCoins", 125}, {"isChristmas", "False"}, {"Greeting", "two words"}}));
    // What the tool wrote is what a script run of the game reads.
    ProcessRun check = run(game("--headless --fixed-step --script " + script("expect-pref TotalCoins 125\n").string()));
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST_F(EndToEnd, ASecondGameOnTheSameFolderIsRefusedAndThePrefsCommandStillWorks)
{
    // O_CREAT makes the lock file but not its folder, which no run has created yet.
    std::filesystem::create_directories(dir / "data");
    // What a running game holds: the lock on the data folder's lock file.
    const int held = ::open((dir / "data" / "spotdiff.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    // An flock belongs to this opening of the file, so the child's own opening conflicts with it,
    // and O_CLOEXEC keeps children from inheriting the descriptor. LOCK_NB makes a failure show at
    // once instead of hanging.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    // The same command runs twice, with the lock held and then released, so nothing in between may
    // call script() and replace its file.
    const std::string play = game("--headless --fixed-step --script " + script("wait 1\nquit\n").string());

    ProcessRun second = run(play);
    EXPECT_NE(second.exitCode, 0);
    EXPECT_NE(second.output.find("already running"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find((dir / "data").string()), std::string::npos) << second.output;
    EXPECT_EQ(run(game("prefs set TotalCoins 70")).exitCode, 0);
    ProcessRun printed = run(game("prefs"));
    ASSERT_EQ(printed.exitCode, 0) << printed.output;
    // A missing key yields the default 0, which fails the comparison instead of throwing.
    EXPECT_EQ(nlohmann::json::parse(printed.output).value("TotalCoins", 0), 70);

    ::close(held);
    // Closing the only descriptor released the lock. The same command succeeding now shows that
    // the lock alone caused the refusal.
    ProcessRun alone = run(play);
    EXPECT_EQ(alone.exitCode, 0) << alone.output;
}

TEST_F(EndToEnd, PrefsExportAndImportBackUpAndRestoreTheStore)
{
    auto prefs = [&](const std::string& args) { return run(game("prefs " + args)); };
    ASSERT_EQ(prefs("set TotalCoins 300").exitCode, 0);
    ASSERT_EQ(prefs("set-string ShowAds True").exitCode, 0);
    const auto backup = dir / "backup.json";
    ProcessRun exported = prefs("export " + backup.string());
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    std::ifstream in(backup);
    const nlohmann::json saved = nlohmann::json::parse(in);
    EXPECT_EQ(saved, (nlohmann::json {{"TotalCoins", 300}, {"ShowAds", "True"}}));

    // One key is changed and one added after the export, so the import must both bring 300 back
    // and remove LevelCompleted_4; merging the file into the store would leave the extra key.
    ASSERT_EQ(prefs("set TotalCoins 5").exitCode, 0);
    ASSERT_EQ(prefs("set LevelCompleted_4 5").exitCode, 0);
    ProcessRun imported = prefs("import " + backup.string());
    ASSERT_EQ(imported.exitCode, 0) << imported.output;
    EXPECT_EQ(nlohmann::json::parse(prefs("").output), saved) << "the store is the backup again, nothing more";

    // Apart from the first, these are valid JSON but not a flat object of int and text values.
    // 3000000000 is whole but above the largest 32-bit int, 2147483647.
    const struct {
        const char* name;
        const char* text;
    } refused[] = {
        {"not JSON", "{\"TotalCoins\": "},
        {"a list", "[1, 2]"},
        {"a nested object", "{\"a\": {\"b\": 1}}"},
        {"a fraction", "{\"TotalCoins\": 1.5}"},
        {"beyond int", "{\"TotalCoins\": 3000000000}"},
        {"a boolean", "{\"Sound\": true}"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        const auto file = dir / "bad.json";
        std::ofstream(file) << r.text;
        ProcessRun result = prefs("import " + file.string());
        EXPECT_NE(result.exitCode, 0);
        EXPECT_NE(result.output.find(file.string()), std::string::npos) << result.output;
        EXPECT_EQ(nlohmann::json::parse(prefs("").output), saved) << "a refused file changes nothing";
    }
}

TEST_F(EndToEnd, PrefsKeepsEachKeysTypeAndRefusesAFileForAFolder)
{
    ASSERT_EQ(run(game("prefs set TotalCoins 125")).exitCode, 0);
    ASSERT_EQ(run(game("prefs set-string Greeting hello")).exitCode, 0);
    ProcessRun toText = run(game("prefs set-string TotalCoins hello"));
    EXPECT_NE(toText.exitCode, 0);
    EXPECT_NE(toText.output.find("TotalCoins holds an integer"), std::string::npos) << toText.output;
    ProcessRun toInt = run(game("prefs set Greeting 5"));
    EXPECT_NE(toInt.exitCode, 0);
    EXPECT_NE(toInt.output.find("Greeting holds a text"), std::string::npos) << toInt.output;
    // Both refused writes must have left value and type as they were.
    EXPECT_EQ(nlohmann::json::parse(run(game("prefs")).output),
              (nlohmann::json {{"TotalCoins", 125}, {"Greeting", "hello"}}));
    EXPECT_EQ(run(game("prefs set TotalCoins 130")).exitCode, 0); // the same type is written as before

    std::ofstream(dir / "file") << "not a folder";
    for (const char* args : {"prefs", "prefs set TotalCoins 1"}) {
        // Built without game(), which would add a data folder of its own. The flag also comes
        // after the subcommand here, while game() puts it before, so both positions are exercised.
        ProcessRun r = run(env() + SPOTDIFF_BINARY + " " + args + " --data-dir " + (dir / "file").string());
        EXPECT_NE(r.exitCode, 0) << args;
        EXPECT_NE(r.output.find("is not a folder"), std::string::npos) << args << "\n" << r.output;
        // An unusable folder must not look like an empty store, which prints as {}.
        EXPECT_EQ(r.output.find("{}"), std::string::npos) << args;
    }
    ProcessRun played = run(env() + SPOTDIFF_BINARY + " --headless --fixed-step --data-dir " + (dir / "file").string());
    EXPECT_NE(played.exitCode, 0) << "the game refuses it too";
}

TEST_F(EndToEnd, FlagsAreNotTakenForValuesAndAScriptMustBeAFile)
{
    // Run in the test's folder: a flag taken for a folder name would make "./--headless" there.
    for (const char* flag : {"--data-dir", "--script", "--content-url", "--now"}) {
        // Each flag is followed by another flag where its value belongs. The exit code must be
        // exactly 2 here, not just non-zero.
        ProcessRun r = run("cd " + dir.string() + " && " + env() + SPOTDIFF_BINARY + " " + flag + " --headless --fixed-step");
        EXPECT_EQ(r.exitCode, 2) << flag << "\n" << r.output;
        EXPECT_NE(r.output.find(std::string(flag) + " needs"), std::string::npos) << r.output;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "--headless"));
    std::filesystem::create_directories(dir / "scripts");
    ProcessRun folder = run(game("--headless --fixed-step --script " + (dir / "scripts").string()));
    EXPECT_NE(folder.exitCode, 0);
    EXPECT_NE(folder.output.find("is a folder, not a script file"), std::string::npos) << folder.output;
    ProcessRun missing = run(game("--headless --fixed-step --script " + (dir / "nothing.txt").string()));
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_NE(missing.output.find("cannot be read"), std::string::npos) << missing.output;
}

TEST_F(EndToEnd, AWindowedStartWithoutADisplaySaysSoAndExits)
{
    // Both display variables are removed, and SDL_VIDEODRIVER too, since it could pick a driver
    // that needs no display. The inner env from game() only adds variables, so the removals hold.
    // timeout exits with 124 when it has to stop the game.
    ProcessRun r = run("timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " +
                       game("--fixed-step"));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.exitCode, 124) << "it ran on unseen until the timeout";
    EXPECT_NE(r.output.find("no display was found"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
}

// The house ads of the real binary: a locked difficult level asks for a rewarded video, which
// unlocks and opens the level when it has played to its end and closes by itself; closed early, it
// leaves the level locked; with no fill the player is told so.
TEST_F(EndToEnd, HouseAdsVideoUnlocksADifficultLevelOnlyWhenWatchedToTheEnd)
{
    // The remote configuration arrives first (all ads on); the splash hands over at 5 s, and the
    // launch's app-open ad, once it has loaded, covers the menu until it is closed; under it waits
    // the launch's pop-up of today's daily challenge.
    const char* withAppOpen = R"(wait-downloads
wait 6.5
expect-shown AdAppOpen
wait 3
tap btnCloseAppOpen
expect-hidden AdAppOpen
tap HideDailyChallengePopUp
)";
    struct Case {
        const char* name;
        const char* fill;
        const char* launch;
        const char* afterOffer;
    };
    // The watched video is still up at 5.5 seconds and gone by 6.1. In the early case the wait
    // after the skip reaches 7 seconds, past the point where the full video would have ended, so a
    // late unlock would be caught. LevelLocked_11 reads 5 once unlocked and 0 while locked.
    const Case cases[] = {
        {"watched", "100", withAppOpen, R"(expect-shown AdRewardedVideo
expect-hidden GameplayPanel
wait 5.5
expect-shown AdRewardedVideo
wait 0.6
expect-hidden AdRewardedVideo
expect-shown GameplayPanel
expect-pref LevelLocked_11 5
)"},
        {"closed early", "100", withAppOpen, R"(expect-shown AdRewardedVideo
wait 3
tap btnSkipAd
wait 4
expect-hidden AdRewardedVideo
expect-hidden GameplayPanel
expect-pref LevelLocked_11 0
)"},
        {"no fill", "0", "wait-downloads\nwait 7\nexpect-hidden AdAppOpen\ntap HideDailyChallengePopUp\n", R"(expect-hidden AdRewardedVideo
expect-text MessageText No ads available!
expect-pref LevelLocked_11 0
)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a clean data folder, the level unlocked by the first case would open without an
        // offer in the next ones.
        std::filesystem::remove_all(dir / "data");
        std::string play = std::string(c.launch) + "tap btnPlay\ntap btnLevel11\nframes 2\n" + c.afterOffer + "quit\n";
        // The fill setting passes through the env that game() starts, which keeps inherited
        // variables. The fixed --now makes the daily challenge the same on any day the test runs.
        ProcessRun r = run(env() + "SPOTDIFF_AD_FILL=" + c.fill + " " +
                           game("--headless --fixed-step --now 2026-12-24T10:00 --script " + script(play).string()));
        EXPECT_EQ(r.exitCode, 0) << r.output;
    }
}

// The desktop's own service layers in the real binary: with the ads on and no house ad filling, a
// video offer says so and pays nothing (the balance stays at the first-run gift); progression
// events land in the data folder by the time the game has quit.
TEST_F(EndToEnd, DesktopOffersNoVideoAndWritesProgressionEventsToTheDataFolder)
{
    const char* play = R"(wait 5.1
tap btnMoreCoins
tap btnAdMoreCoins
frames 3
expect-text MessageText No ads available!
expect-pref TotalCoins 50
tap HideMessagePanel
tap btnMoreCoinsClose
tap btnPlay
tap btnLevel2
wait 2
expect-shown GameplayPanel
quit
)";
    std::string home = (dir / "home").string();
    std::string env = "env HOME=" + home + " XDG_DATA_HOME=" + home + "/data XDG_CONFIG_HOME=" + home +
                      "/config XDG_CACHE_HOME=" + home + "/cache ";
    for (const char* key : {"ShowAds", "ShowRewardedVideo"}) {
        ProcessRun set = run(env + game(std::string("prefs set-string ") + key + " True"));
        ASSERT_EQ(set.exitCode, 0) << set.output;
    }
    ProcessRun r = run(env + "SPOTDIFF_AD_FILL=0 " +
                       game("--headless --fixed-step --now 2026-12-24T10:00 --script " + script(play).string()));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(dir / "data" / "analytics.jsonl");
    std::vector<nlohmann::json> events;
    // The log holds one JSON object per line; a half-written line makes the parse throw and fails
    // the test.
    for (std::string line; std::getline(in, line);)
        events.push_back(nlohmann::json::parse(line));
    // Fatal, because the checks below index the first event. It also shows that the refused video
    // offer logged nothing.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "Level_2_Started");
    EXPECT_EQ(events[0]["status"], "start");
    EXPECT_EQ(events[0]["levelType"], "Internal");
    // Sixteen characters reach down to the minute, so the seconds played before the level starts
    // do not matter.
    EXPECT_EQ(events[0]["time"].get<std::string>().substr(0, 16), "2026-12-24T10:00");
}

TEST_F(EndToEnd, RealWindowUnderXvfb)
{
    if (run("command -v xvfb-run").exitCode != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    // The -a option picks a free display number, so parallel runs do not collide. The inner env
    // silences audio for the game.
    std::string command = env() + "xvfb-run -a -s '-screen 0 720x1280x24' env SDL_AUDIODRIVER=dummy " +
                          game("--fixed-step --script " + script(withDir(kMenuScript, dir)).string());
    ProcessRun r = run(command);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The first windowed start writes the operator's settings with their defaults, into the
    // XDG config folder it was given (here the test's own).
    EXPECT_TRUE(std::filesystem::exists(dir / "config" / "spotdiff" / "settings.json"));
    // With all the XDG folders given, nothing may be written straight into the home folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "home"));
    Pixels splash = readPng(dir / "splash.png");
    Pixels menu = readPng(dir / "menu.png");
    // The size depends on the window, so only a readable picture and two shots of equal width are
    // required, not 1080x1920.
    ASSERT_GT(menu.width, 0);
    EXPECT_EQ(splash.width, menu.width);
    EXPECT_GT(distinctColours(menu), 20u);
    EXPECT_GT(differingFraction(splash, menu), 0.2);
}

} // namespace
} // namespace spotdiff
