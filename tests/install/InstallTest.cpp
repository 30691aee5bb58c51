// The game as a player gets it: `cmake --install` into a temporary prefix that is then moved
// elsewhere, the installed game played headless, the files a desktop looks for, their validators,
// and the window's icon under Xvfb.
#include "support/ProcessRun.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>

namespace spotdiff {
namespace {

using test::ProcessRun;
using test::run;

bool haveCommand(const std::string& name) { return run("command -v " + name).exitCode == 0; }

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Width and height from a PNG's header; {0, 0} when the file is not a PNG.
std::array<int, 2> pngSize(const std::filesystem::path& file)
{
    std::string bytes = readFile(file);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto be32 = [&](size_t at) {
        return int(static_cast<unsigned char>(bytes[at])) << 24 | int(static_cast<unsigned char>(bytes[at + 1])) << 16 |
               int(static_cast<unsigned char>(bytes[at + 2])) << 8 | int(static_cast<unsigned char>(bytes[at + 3]));
    };
    return {be32(16), be32(20)};
}

// The first value of `key=` in a desktop entry.
std::string desktopValue(const std::string& entry, const std::string& key)
{
    std::smatch m;
    if (std::regex_search(entry, m, std::regex("(^|\n)" + key + "=([^\n]*)")))
        return m[2];
    return "";
}

const char* kAppId = SPOTDIFF_APP_ID;

// Level 2 played to the end through the installed game.
const char* kLevel2Script = R"(wait 5.5
tap btnPlay
wait 0.5
tap btnLevel2
wait 2
expect-shown GameplayPanel
tap -244.5_289
wait 0.4
tap 414.5_192
wait 0.4
tap 188_234.5
wait 0.4
tap 327_-41
wait 0.4
tap 198.5_-275
wait 1.2
expect-shown LevelCompletePanel
expect-pref LevelCompleted_2 5
expect-pref CurrentLevel 3
quit
)";

class Installed : public testing::Test {
protected:
    void SetUp() override
    {
        dir = test::makeTempDir("spotdiff-install");
        std::filesystem::create_directories(dir / "home");
        ProcessRun install = run(inHome("\"" SPOTDIFF_CMAKE "\" --install \"" SPOTDIFF_BUILD_DIR "\" --prefix " + (dir / "staging").string()));
        ASSERT_EQ(install.exitCode, 0) << install.output;
        // Moved after installing: nothing may depend on where it was put first.
        std::filesystem::rename(dir / "staging", dir / "prefix");
        prefix = dir / "prefix";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // A command in a clean player's environment: the home and XDG folders in the test's folder, and
    // no resource folder given, so the program has to find its own.
    std::string inHome(const std::string& command) const
    {
        std::string home = (dir / "home").string();
        return "env -u SPOTDIFF_RESOURCE_DIR -u SPOTDIFF_RESOURCES HOME=" + home + " XDG_DATA_HOME=" + home + "/data" +
               " XDG_CONFIG_HOME=" + home + "/config XDG_CACHE_HOME=" + home + "/cache XDG_RUNTIME_DIR=" + home +
               " SDL_AUDIODRIVER=dummy " + command;
    }
    std::filesystem::path script(const std::string& text) const
    {
        auto file = dir / "script.txt";
        std::ofstream(file) << text;
        return file;
    }

    std::filesystem::path dir, prefix;
};

TEST_F(Installed, MovedInstallPlaysLevelTwoToTheEndOnItsOwnResources)
{
    // No house ad fills: a banner would raise the screens and crop the pictures the script taps.
    ProcessRun r = run(inHome("env SPOTDIFF_AD_FILL=0 " + (prefix / "bin" / "spotdiff").string() +
                              " --headless --fixed-step --data-dir " + (dir / "player").string() + " --script " +
                              script(kLevel2Script).string()));
    EXPECT_EQ(r.exitCode, 0) << r.output;

    // The installed programs carry no path of the build machine's resources.
    for (const char* program : {"spotdiff", "spotdiff-levelgen"}) {
        std::string bytes = readFile(prefix / "bin" / program);
        ASSERT_FALSE(bytes.empty()) << program;
        EXPECT_EQ(bytes.find(SPOTDIFF_BUILD_RESOURCES), std::string::npos) << program;
    }
}

TEST_F(Installed, ExecutableCopiedAwayFromItsResourcesSaysWhereItLooked)
{
    // No fallback to the build tree or anywhere else: the game stops and names the place.
    auto lonely = dir / "lonely" / "bin";
    std::filesystem::create_directories(lonely);
    std::filesystem::copy_file(prefix / "bin" / "spotdiff", lonely / "spotdiff");
    ProcessRun r = run(inHome((lonely / "spotdiff").string() + " --headless --fixed-step --data-dir " +
                              (dir / "player").string() + " --script " + script("quit\n").string()));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find((dir / "lonely" / "share" / "spotdiff" / "layout").string()), std::string::npos) << r.output;
}

TEST_F(Installed, EveryFileIsInItsUsualPlace)
{
    const std::string app = kAppId;
    const std::vector<std::string> files = {"bin/spotdiff", "bin/spotdiff-levelgen", "bin/spotdiff-content", "share/spotdiff/layout/00_palette.json",
                             "share/spotdiff/layout/content_area.json", "share/spotdiff/sounds/click.wav",
                             "share/spotdiff/music/normal.ogg", "share/spotdiff/icon.png",
                             "share/applications/" + app + ".desktop", "share/metainfo/" + app + ".metainfo.xml",
                             "share/icons/hicolor/scalable/apps/" + app + ".svg", "share/man/man6/spotdiff.6.gz",
                             "share/man/man6/spotdiff-levelgen.6.gz", "share/man/man6/spotdiff-content.6.gz", "share/doc/spotdiff/copyright",
                             "share/doc/spotdiff/THIRD-PARTY.md"};
    for (const std::string& file : files) {
        EXPECT_TRUE(std::filesystem::is_regular_file(prefix / file)) << file;
        EXPECT_FALSE(std::filesystem::is_symlink(prefix / file)) << file;
    }
    // The built-in levels are files of the prefix, never a link back into a build.
    auto levels = prefix / "share/spotdiff/Levels_Internal";
    ASSERT_FALSE(std::filesystem::is_symlink(levels));
    for (int n = 1; n <= 100; ++n) {
        auto folder = levels / std::to_string(n);
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / "Org.jpg") && std::filesystem::is_regular_file(folder / "Diff.layer") &&
                    std::filesystem::is_regular_file(folder / (std::to_string(n) + ".json")) &&
                    std::filesystem::is_regular_file(folder / "Thumb.jpg"))
            << "level " << n;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        std::string dims = std::to_string(size) + "x" + std::to_string(size);
        auto icon = prefix / "share/icons/hicolor" / dims / "apps" / (app + ".png");
        EXPECT_EQ(pngSize(icon), (std::array<int, 2> {size, size})) << icon;
    }
    EXPECT_EQ(pngSize(prefix / "share/spotdiff/icon.png"), (std::array<int, 2> {128, 128}));
    EXPECT_NE(readFile(prefix / "share/doc/spotdiff/copyright").find("MIT License"), std::string::npos);
}

TEST_F(Installed, InstalledLevelGeneratorChecksAnInstalledLevel)
{
    auto share = prefix / "share/spotdiff";
    ProcessRun r = run(inHome((prefix / "bin" / "spotdiff-levelgen").string() + " check --content-area " +
                              (share / "layout/content_area.json").string() + " " + (share / "Levels_Internal/2").string()));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("1 of 1 levels pass"), std::string::npos) << r.output;
}

TEST_F(Installed, DesktopEntryAndMetainfoAgreeAndValidate)
{
    const std::string app = kAppId;
    auto desktop = prefix / "share/applications" / (app + ".desktop");
    auto metainfo = prefix / "share/metainfo" / (app + ".metainfo.xml");
    std::string entry = readFile(desktop), meta = readFile(metainfo);

    // What the desktop looks up by name is there under that name.
    EXPECT_TRUE(std::filesystem::exists(prefix / "bin" / desktopValue(entry, "Exec"))) << desktopValue(entry, "Exec");
    EXPECT_TRUE(std::filesystem::exists(prefix / "share/icons/hicolor/48x48/apps" / (desktopValue(entry, "Icon") + ".png")));
    EXPECT_NE(meta.find("<id>" + app + "</id>"), std::string::npos);
    EXPECT_NE(meta.find("<launchable type=\"desktop-id\">" + app + ".desktop</launchable>"), std::string::npos);
    EXPECT_NE(meta.find("<release version=\"" SPOTDIFF_VERSION "\""), std::string::npos);

    if (haveCommand("desktop-file-validate")) {
        ProcessRun r = run(inHome("desktop-file-validate " + desktop.string()));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output, "") << "warnings too are faults";
    } else {
        std::printf("desktop-file-validate is not installed; the desktop entry was not validated\n");
    }
    if (haveCommand("appstreamcli")) {
        ProcessRun r = run(inHome("appstreamcli validate --no-net " + metainfo.string()));
        EXPECT_EQ(r.exitCode, 0) << r.output;
    } else {
        std::printf("appstreamcli is not installed; the metainfo was not validated\n");
    }
}

TEST_F(Installed, WindowCarriesTheIconUnderXvfb)
{
    if (!haveCommand("xvfb-run") || !haveCommand("xprop"))
        GTEST_SKIP() << "xvfb-run or xprop is not installed";
    // The game keeps its window open for three seconds of real time while xprop asks for the icon.
    std::string game = (prefix / "bin" / "spotdiff").string() + " --data-dir " + (dir / "player").string() +
                       " --script " + script("wait 3\nquit\n").string();
    std::string probe = "for i in $(seq 50); do out=$(xprop -name Spotdiff -notype -f _NET_WM_ICON 32c '=$0,$1\\n' "
                        "_NET_WM_ICON 2>/dev/null) && break; sleep 0.2; done; echo \"icon$out\"; wait $game";
    std::string both = game + " & game=$!; " + probe;
    ProcessRun r = run(inHome("xvfb-run -a -s '-screen 0 720x1280x24' sh -c '" +
                              std::regex_replace(both, std::regex("'"), "'\\''") + "'"));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("icon_NET_WM_ICON=128,128"), std::string::npos) << r.output;
}

} // namespace
} // namespace spotdiff
