// The names that tie server paths to cache files, and the escaping that keeps outside text inside
// the data folder.
#include "daily/CacheNames.h"

#include <gtest/gtest.h>

namespace spotdiff {
namespace {

// Compares the strings CacheNames builds with literal expectations: first the date, month and
// chapter keys, then the event names composed from such keys, then the escaping that turns a name
// into a single file name. An event prefix is title, date key and chapter joined by commas, and
// level and postcard names are built on that prefix. No harness, file or shared state is involved.
TEST(CacheNames, DateAndMonthKeysAreEnglishWithoutPadding)
{
    EXPECT_EQ(CacheNames::dateKey(2027, 3, 7), "7_Mar_2027");
    EXPECT_EQ(CacheNames::dateKey(2024, 12, 31), "31_Dec_2024");
    // The time of day plays no part: 23:59 on 1 January still gives the key of that day.
    EXPECT_EQ(CacheNames::dateKey(LocalDateTime {2026, 1, 1, 23, 59, 0}), "1_Jan_2026");
    EXPECT_EQ(CacheNames::monthKey(2024, 3), "March 2024");
    EXPECT_EQ(CacheNames::monthKey(2025, 9), "September 2025");
    EXPECT_EQ(CacheNames::chapterName(12), "Chapter12");
}

TEST(CacheNames, EventNamesKeepTheTitleAsItStands)
{
    const std::string prefix = CacheNames::eventChapterPrefix("Winter Fair, 2026", "1_Dec_2026", "Chapter2");
    EXPECT_EQ(prefix, "Winter Fair, 2026,1_Dec_2026,Chapter2");
    EXPECT_EQ(CacheNames::eventLevelName(prefix, 4), "Winter Fair, 2026,1_Dec_2026,Chapter2,4");
    EXPECT_EQ(CacheNames::eventLevelFile(prefix, 4, ".png"), "Winter Fair, 2026,1_Dec_2026,Chapter2,4.png");
    EXPECT_EQ(CacheNames::postcardFile(prefix), "Postcard_Winter Fair, 2026,1_Dec_2026,Chapter2.jpg");
}

TEST(CacheNames, OnlyWhatCouldLeaveTheFolderIsEscapedAndEscapingIsReversible)
{
    // Dots are escaped only when they are the whole name, as in "." and ".."; in "../../x" it is
    // enough to change the slashes. The percent sign must be escaped too, or a name that already
    // holds "%2F" would come back with a slash.
    struct Case {
        std::string name;
        std::string safe;
    } cases[] = {
        {"Winter Fair, 2026", "Winter Fair, 2026"},
        {"Fête d'été ☃", "Fête d'été ☃"},
        {"../../x", "..%2F..%2Fx"},
        {"a/b", "a%2Fb"},
        {"\\", "%5C"},
        {std::string("nul\0here", 8), "nul%00here"},
        {"tab\tand\nnewline\x7f", "tab%09and%0Anewline%7F"},
        {"100%", "100%25"},
        {".", "%2E"},
        {"..", "%2E%2E"},
        {"...", "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.safe);
        const std::string safe = CacheNames::fileSafe(c.name);
        EXPECT_EQ(safe, c.safe);
        EXPECT_EQ(safe.find('/'), std::string::npos);
        EXPECT_EQ(safe.find('\0'), std::string::npos);
        EXPECT_EQ(CacheNames::fileUnsafe(safe), c.name);
    }
}

} // namespace
} // namespace spotdiff
