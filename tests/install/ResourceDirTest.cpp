// Where the game looks for its resources: beside an installed executable, in the build tree, or
// where the environment says.
#include "app/Game.h"
#include "app/ResourceDir.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace spotdiff {
namespace {

class ResourceDirs : public testing::Test {
protected:
    void SetUp() override { root = test::makeTempDir("spotdiff-resources"); }
    void TearDown() override { std::filesystem::remove_all(root); }
    // Makes the folders and files of a tree; a name ending in '/' is a folder.
    void make(std::initializer_list<const char*> entries)
    {
        for (std::string entry : entries) {
            if (entry.ends_with('/')) {
                std::filesystem::create_directories(root / entry);
            } else {
                std::filesystem::create_directories((root / entry).parent_path());
                std::ofstream(root / entry) << "x";
            }
        }
    }
    std::filesystem::path root;
};

TEST_F(ResourceDirs, FoundBesideTheExecutableInstalledFirstThenTheBuildTree)
{
    struct Case {
        const char* what;
        std::initializer_list<const char*> tree;
        const char* executable;
        const char* expected; // relative to the root; "" for none
    } cases[] = {
        {"installed", {"usr/bin/spotdiff", "usr/share/spotdiff/layout/"}, "usr/bin/spotdiff", "usr/share/spotdiff"},
        {"build tree", {"build/src/app/spotdiff", "build/resources/layout/"}, "build/src/app/spotdiff", "build/resources"},
        {"a test in the build tree", {"build/tests/play/test_play", "build/resources/layout/"}, "build/tests/play/test_play",
         "build/resources"},
        {"installed beats a build tree above it", {"x/bin/spotdiff", "x/share/spotdiff/layout/", "resources/layout/"},
         "x/bin/spotdiff", "x/share/spotdiff"},
        {"a share folder without a layout is passed over", {"x/bin/spotdiff", "x/share/spotdiff/sounds/", "resources/layout/"},
         "x/bin/spotdiff", "resources"},
        {"a file named layout is not a layout", {"usr/bin/spotdiff", "usr/share/spotdiff/layout"}, "usr/bin/spotdiff", ""},
        {"nothing", {"opt/bin/spotdiff"}, "opt/bin/spotdiff", ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        make(c.tree);
        std::filesystem::path expected = *c.expected ? root / c.expected : std::filesystem::path();
        EXPECT_EQ(findResourceDir(root / c.executable), expected) << c.what;
    }
    EXPECT_EQ(findResourceDir({}), std::filesystem::path());
}

TEST_F(ResourceDirs, EnvironmentFirstThenThisTestsOwnBuildTree)
{
    const char* saved = std::getenv("SPOTDIFF_RESOURCE_DIR");
    std::string kept = saved ? saved : "";
    unsetenv("SPOTDIFF_RESOURCES");

    setenv("SPOTDIFF_RESOURCE_DIR", root.c_str(), 1);
    EXPECT_EQ(Game::defaultResourceDir(), root);

    // This test program lives in the build tree, so without the variable it finds the build's resources.
    unsetenv("SPOTDIFF_RESOURCE_DIR");
    EXPECT_EQ(Game::defaultResourceDir(), std::filesystem::canonical(SPOTDIFF_BUILD_RESOURCES));
    EXPECT_EQ(currentExecutable().filename(), "test_install");

    if (saved)
        setenv("SPOTDIFF_RESOURCE_DIR", kept.c_str(), 1);
}

} // namespace
} // namespace spotdiff
