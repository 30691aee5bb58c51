// Making the data folder: what is made (and its entry synced) the first time, and nothing the next time.
#include "PrefsTestSupport.h"
#include "platform/DurableFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace spotdiff {
namespace {

namespace fs = std::filesystem;

TEST(DurableFolder, MakesAndSyncsOnlyTheFoldersThatWereMissing) {
    TempFolder folder;
    struct Case {
        const char* name;
        fs::path path;
        int made;
    };
    // The rows share one temporary folder and must run in this order. The first makes home, data
    // and spotdiff, so 3; the repeat finds them all, so 0; sub adds 1, the trailing slash not
    // counting as another level; and home/other adds 1 because home is already there.
    const Case cases[] = {
        {"three missing levels", folder.path() / "home/data/spotdiff", 3},
        {"the same again", folder.path() / "home/data/spotdiff", 0},
        {"one more below, with a trailing slash", folder.path() / "home/data/spotdiff/sub/", 1},
        {"relative to the working folder's absolute form", fs::relative(folder.path() / "home/other", fs::current_path()), 1},
        {"a folder that was there", folder.path(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<int> made = createFolderDurably(c.path);
        ASSERT_TRUE(made.ok()) << made.error();
        EXPECT_EQ(made.value(), c.made);
        EXPECT_TRUE(fs::is_directory(c.path));
    }
}

TEST(DurableFolder, RefusesAPathThroughAFileNamingIt) {
    TempFolder folder;
    writeBytes(folder.path() / "plain", "x");
    // The file stands once as the last part of the path and once in the middle.
    for (const fs::path& path : {folder.path() / "plain", folder.path() / "plain/below"}) {
        SCOPED_TRACE(path.string());
        Result<int> made = createFolderDurably(path);
        ASSERT_FALSE(made.ok());
        // The message must hold the path as it was asked for, so for plain/below naming plain
        // alone is not enough.
        EXPECT_NE(made.error().find(path.string()), std::string::npos) << made.error();
        EXPECT_NE(made.error().find("not a folder"), std::string::npos) << made.error();
    }
    // The refusal must leave the file in the way untouched.
    EXPECT_EQ(readBytes(folder.path() / "plain"), "x");
}

} // namespace
} // namespace spotdiff
