// The real binary against nginx: a launch at a fixed date finds that day's challenge in its data folder
// and the configuration in its store; an offline launch asks nobody and writes the defaults.
#include "app/Game.h"
#include "support/ProcessRun.h"
#include "support/GameHarness.h"
#include "support/NginxServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace spotdiff::test {
namespace {

namespace fs = std::filesystem;


// Runs the game's binary twice as a child process against one nginx server and judges it by its
// exit code, the files it leaves and the server's request count. The home folder, settings file
// and script file are written first, since the process reads them at launch. The second launch
// shares the home and settings but gets a rewritten script, a data folder of its own and
// --offline. readFile gives the bytes to compare, and an empty string for a file that cannot be
// opened.
std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ContentEndToEnd, ALaunchAtAFixedDateFetchesThatDayFromTheServerAndOfflineAsksNobody)
{
    if (!NginxServer::available())
        GTEST_SKIP() << "nginx or openssl is not installed (scripts/setup.sh installs them)";
    const fs::path home = makeTempDir("spotdiff-e2e-content");
    const fs::path tree = makeTempDir("spotdiff-e2e-tree"); // its own folder: nginx's workers must read it
    writeContentTree(tree, Game::defaultResourceDir() / "Levels_Internal", "7_Mar_2027",
                     R"({"ShowAds":"True","NumberOfLives":3,"isChristmas":"True"})");
    NginxServer nginx(tree);
    fs::create_directories(home / "config/spotdiff");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the game is started.
    std::ofstream(home / "config/spotdiff/settings.json") << R"({"contentCaFile":")" << nginx.caFile().string() << R"("})";
    std::ofstream(home / "script.txt") << "wait-downloads\nexpect-pref isChristmas True\nexpect-pref ShowAds True\nquit\n";
    // The XDG folders point into the temporary home, so the run does not touch the settings, data
    // or cache of whoever runs the test.
    const std::string env = "env HOME=" + home.string() + " XDG_DATA_HOME=" + (home / "data").string() +
                            " XDG_CONFIG_HOME=" + (home / "config").string() + " XDG_CACHE_HOME=" +
                            (home / "cache").string() + " XDG_RUNTIME_DIR=" + home.string() + " ";
    const std::string game = env + SPOTDIFF_BINARY + " --headless --fixed-step --now 2027-03-07T10:00 --script " +
                             (home / "script.txt").string();

    ProcessRun online = run(game + " --data-dir " + (home / "online").string() + " --content-url " + nginx.baseUrl());
    EXPECT_EQ(online.exitCode, 0) << online.output;
    for (const char* f : {"Original/7_Mar_2027.jpg", "Differences/7_Mar_2027.png", "Positions/7_Mar_2027.json"}) {
        // The cache is flat: "Original/7_Mar_2027.jpg" on the server is looked for as plain
        // "7_Mar_2027.jpg" in the data folder.
        const fs::path served = tree / "DailyChallenges" / f;
        EXPECT_TRUE(readFile(home / "online" / served.filename()) == readFile(served)) << f;
    }

    // The served file says True for isChristmas, so False can only be the offline default. The
    // server address is still passed below, which leaves --offline as the one thing that stops the
    // requests.
    std::ofstream(home / "script.txt") << "wait-downloads\nexpect-pref isChristmas False\nquit\n";
    ProcessRun offline = run(game + " --data-dir " + (home / "offline").string() + " --content-url " + nginx.baseUrl() +
                      " --offline");
    EXPECT_EQ(offline.exitCode, 0) << offline.output;
    EXPECT_FALSE(fs::exists(home / "offline/7_Mar_2027.jpg"));
    // The count covers both runs: the one request belongs to the online launch, and a second would
    // come from the offline one.
    EXPECT_EQ(nginx.requests("/DailyChallenges/Original/7_Mar_2027.jpg"), 1) << "the offline run asked nobody";
    fs::remove_all(home);
    fs::remove_all(tree);
}

} // namespace
} // namespace spotdiff::test
