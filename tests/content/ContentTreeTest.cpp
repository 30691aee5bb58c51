// What each path of the content tree names, and the date keys in those paths.
#include "ContentTree.h"

#include <gtest/gtest.h>

namespace content {
namespace {

using std::chrono::year;
using Kind = ContentItem::Kind;

Date ymd(int y, unsigned m, unsigned d) { return Date { year { y }, std::chrono::month { m }, std::chrono::day { d } }; }

TEST(DateKeys, ReadBackOnlyTheExactKeyOfARealDate)
{
    struct Case {
        Date date;
        const char* key;
    };
    // The rows cover a one-digit day, the last and first day of a year, and 29 February in 2028, a
    // leap year. Each is checked in both directions, so the writer and the reader of keys can't
    // drift apart.
    for (const Case& c : std::initializer_list<Case> { { ymd(2027, 3, 7), "7_Mar_2027" }, { ymd(2026, 12, 31), "31_Dec_2026" },
             { ymd(2028, 2, 29), "29_Feb_2028" }, { ymd(2027, 1, 1), "1_Jan_2027" } }) {
        EXPECT_EQ(ContentDate::key(c.date), c.key);
        EXPECT_EQ(ContentDate::fromKey(c.key), c.date) << c.key;
    }
    // These break the key's rules: no padded day, a three-letter month with one capital, a day
    // that exists (2027 is no leap year), a four-digit year, underscores between the parts and
    // nothing around them. A looser reader would let two spellings name the same day.
    for (const char* bad : { "07_Mar_2027", "7_mar_2027", "7_March_2027", "29_Feb_2027", "0_Mar_2027", "32_Jan_2027",
             "7_Mar_27", "7_Mar_02027", "7-Mar-2027", "7_Mar_2027_", "+7_Mar_2027", "_Mar_2027", "" })
        EXPECT_FALSE(ContentDate::fromKey(bad)) << bad;
}

TEST(DateKeys, EventDatesAreDayMonthYearWithoutPadding)
{
    // Here the month is a number, where a key has its short name: 1 December 2026 is 1_12_2026 as
    // an event date and 1_Dec_2026 as a key.
    EXPECT_EQ(ContentDate::eventDate(ymd(2026, 12, 1)), "1_12_2026");
    EXPECT_EQ(ContentDate::eventDate(ymd(2027, 1, 8)), "8_1_2027");
    EXPECT_EQ(ContentDate::parse("2027-03-07"), ymd(2027, 3, 7));
    EXPECT_EQ(ContentDate::parse("7_Mar_2027"), ymd(2027, 3, 7));
    // The dashed form is strict as well: 30 February fails although its shape is right, and
    // 2027-3-7 fails because month and day need two digits, the reverse of the key's rule.
    EXPECT_FALSE(ContentDate::parse("2027-02-30"));
    EXPECT_FALSE(ContentDate::parse("2027-3-7"));
}

TEST(ContentPaths, NameWhatTheTreeHolds)
{
    const Date winter = ymd(2026, 12, 10); // the winter event runs, with three chapters
    // role and level are compared only when kind is LevelFile; the other rows hold Picture and an
    // empty name as fillers.
    struct Case {
        const char* path;
        Kind kind;
        LevelFileRole role;
        const char* level; // the level's name, for level files
    };
    // Numbering in Chapters runs on from chapter to chapter, twenty levels each: chapter 6 holds
    // 101 to 120, and chapter 27 starts at 101 + 21 * 20 = 521 and ends at 540. There a d before
    // the number marks the differences picture, while daily and event folders tell a level's three
    // files apart by subfolder.
    const Case cases[] = {
        { "Remote.json", Kind::RemoteConfig, LevelFileRole::Picture, "" },
        { "DailyChallenges/Original/7_Mar_2027.jpg", Kind::LevelFile, LevelFileRole::Picture, "DailyChallenges/7_Mar_2027" },
        { "DailyChallenges/Differences/7_Mar_2027.png", Kind::LevelFile, LevelFileRole::Differences, "DailyChallenges/7_Mar_2027" },
        { "DailyChallenges/Positions/7_Mar_2027.json", Kind::LevelFile, LevelFileRole::Positions, "DailyChallenges/7_Mar_2027" },
        { "DailyChallenges/Original/29_Feb_1996.jpg", Kind::LevelFile, LevelFileRole::Picture, "DailyChallenges/29_Feb_1996" },
        { "Events/EventData.json", Kind::EventData, LevelFileRole::Picture, "" },
        { "Events/Chapter1/Original/1.jpg", Kind::LevelFile, LevelFileRole::Picture, "Events/Winter Lights,1_12_2026/Chapter1/1" },
        { "Events/Chapter3/Differences/9.png", Kind::LevelFile, LevelFileRole::Differences, "Events/Winter Lights,1_12_2026/Chapter3/9" },
        { "Events/Chapter2/Positions/5.json", Kind::LevelFile, LevelFileRole::Positions, "Events/Winter Lights,1_12_2026/Chapter2/5" },
        { "Events/Chapter3/Postcard.jpg", Kind::Postcard, LevelFileRole::Picture, "" },
        { "Chapters/Chapter6/101.jpg", Kind::LevelFile, LevelFileRole::Picture, "Chapters/Chapter6/101" },
        { "Chapters/Chapter6/d120.png", Kind::LevelFile, LevelFileRole::Differences, "Chapters/Chapter6/120" },
        { "Chapters/Chapter27/540.json", Kind::LevelFile, LevelFileRole::Positions, "Chapters/Chapter27/540" },
    };
    for (const Case& c : cases) {
        auto item = ContentTree::resolve(c.path, winter);
        ASSERT_TRUE(item) << c.path;
        EXPECT_EQ(item->kind, c.kind) << c.path;
        if (c.kind == Kind::LevelFile) {
            EXPECT_EQ(item->role, c.role) << c.path;
            EXPECT_EQ(item->level.name, c.level) << c.path;
        }
    }
}

TEST(ContentPaths, AnythingElseIsNotFound)
{
    const Date winter = ymd(2026, 12, 10);
    // Many entries sit one step outside a limit: event chapter 4 when winter has three, event
    // level 10 when a chapter has nine, levels 100 and 121 around chapter 6. Others use the wrong
    // extension, pad a number, or reach a good file by a detour such as .. or a double slash.
    for (const char* path : {
             "", "/", "Remote.json/", "/Remote.json", "./Remote.json", "remote.json", "Remote.json.part",
             "DailyChallenges/Original/07_Mar_2027.jpg", "DailyChallenges/Original/7_Mar_2027.png",
             "DailyChallenges/Original/31_Feb_2027.jpg", "DailyChallenges/Positions/.json", "DailyChallenges/7_Mar_2027.jpg",
             "DailyChallenges/Original/../Original/7_Mar_2027.jpg", "DailyChallenges//Original/7_Mar_2027.jpg",
             "Events/", "Events/EventData.json/x", "Events/Chapter0/Original/1.jpg", "Events/Chapter4/Original/1.jpg",
             "Events/Chapter01/Original/1.jpg", "Events/Chapter1/Original/0.jpg", "Events/Chapter1/Original/10.jpg",
             "Events/Chapter1/Original/1.png", "Events/Chapter1/Positions/1.jpg", "Events/Chapter1/postcard.jpg",
             "Events/Chapter1/Postcard.png", "Events/Chapter1/Original/01.jpg",
             "Chapters/Chapter5/81.jpg", "Chapters/Chapter28/541.jpg", "Chapters/Chapter6/100.jpg", "Chapters/Chapter6/121.jpg",
             "Chapters/Chapter6/d101.jpg", "Chapters/Chapter6/101.png", "Chapters/Chapter6/0101.jpg",
             "Chapters/Chapter7/101.json", "Chapters/Chapter6/Original/101.jpg", "Chapters/Chapter06/101.jpg",
         })
        EXPECT_FALSE(ContentTree::resolve(path, winter)) << '"' << path << '"';
}

TEST(ContentPaths, EventFilesFollowTheDateTheyAreAskedOn)
{
    // The spring event has two chapters, the winter one three; the same path names
    // different levels in different seasons.
    auto spring = ContentTree::resolve("Events/Chapter1/Original/1.jpg", ymd(2027, 3, 20));
    // The start year in the name comes from the run itself, 1_12_2027 here against 1_12_2026 in
    // the table above.
    auto winter = ContentTree::resolve("Events/Chapter1/Original/1.jpg", ymd(2027, 12, 20));
    ASSERT_TRUE(spring && winter);
    EXPECT_EQ(spring->level.name, "Events/Spring Garden,14_3_2027/Chapter1/1");
    EXPECT_EQ(winter->level.name, "Events/Winter Lights,1_12_2027/Chapter1/1");
    EXPECT_FALSE(ContentTree::resolve("Events/Chapter3/Postcard.jpg", ymd(2027, 3, 20)));
    EXPECT_TRUE(ContentTree::resolve("Events/Chapter3/Postcard.jpg", ymd(2027, 12, 20)));
}

TEST(ContentLevels, ChaptersGrowHarderAndDailyChallengesStayInTheMiddle)
{
    // Pairs compare by their first part, then the second, so more differences is harder, and at an
    // equal count the smaller minimum area is, which the minus sign turns into the larger value.
    // For instance (6, -400) < (6, -300) < (7, -900).
    auto hardness = [](const LevelRecipe& s) { return std::pair { s.plan.differences, -s.plan.minArea }; };
    // From the first downloadable chapter to the last, and from the start of a chapter to its end.
    EXPECT_LT(hardness(ContentTree::chapterLevel(101)), hardness(ContentTree::chapterLevel(540)));
    EXPECT_LT(hardness(ContentTree::chapterLevel(101)), hardness(ContentTree::chapterLevel(120)));
    EXPECT_LE(hardness(ContentTree::chapterLevel(120)), hardness(ContentTree::chapterLevel(520)));
    for (int day = 0; day < 60; ++day) {
        const LevelRecipe d = ContentTree::dailyChallenge(ContentDate::addDays(ymd(2027, 1, 1), day));
        EXPECT_GE(d.plan.differences, 6) << d.name;
        EXPECT_LE(d.plan.differences, 7) << d.name;
        EXPECT_FALSE(d.plan.tutorial || d.plan.difficult) << d.name;
    }
    const SeasonalEvent e = SeasonalCalendar::currentOrNext(ymd(2027, 12, 5));
    EXPECT_LT(hardness(ContentTree::eventLevel(e, 1, 1)), hardness(ContentTree::eventLevel(e, e.chapters, 9)));
}

TEST(ContentLevels, NeighbouringDaysDrawDifferentThemes)
{
    Date d = ymd(2026, 1, 1);
    // 400 days run from 1 January 2026 to 4 February 2027, so the step over New Year is tested
    // too, where a choice that restarts each year could repeat a theme.
    for (int k = 0; k < 400; ++k, d = ContentDate::addDays(d, 1))
        EXPECT_NE(ContentTree::dailyChallenge(d).plan.theme, ContentTree::dailyChallenge(ContentDate::addDays(d, 1)).plan.theme)
            << ContentDate::key(d);
}

} // namespace
} // namespace content
