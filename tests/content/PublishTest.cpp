// The publishing tool: the tree it plans and writes, and its command line.
#include "ContentCli.h"
#include "Publisher.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

namespace content {
namespace {

namespace fs = std::filesystem;
using contenttest::TempFolder;

Date ymd(int y, unsigned m, unsigned d)
{
    return Date { std::chrono::year { y }, std::chrono::month { m }, std::chrono::day { d } };
}

struct CliRun {
    int status;
    std::string out, err;
};

// Runs the tool inside the test process, with the arguments that follow the program's name and
// both streams caught in strings.
CliRun cli(std::vector<std::string> args)
{
    std::ostringstream out, err;
    int status = ContentCli::run(args, out, err);
    return { status, out.str(), err.str() };
}

// The date picks the event; from and to, both included, bound the daily challenges. The fields
// left alone ask for an event and for chapters 6 to 27, which the first test below relies on.
PublishOptions options(Date date, Date from, Date to)
{
    PublishOptions o;
    o.date = date;
    o.from = from;
    o.to = to;
    return o;
}

TEST(PublishPlan, TheWholeTreeHasEveryFileOnceInItsPlace)
{
    const PublishOptions o = options(ymd(2026, 12, 10), ymd(2026, 12, 1), ymd(2026, 12, 31));
    const auto paths = Publisher::paths(Publisher::plan(o));
    const std::set<std::string> unique(paths.begin(), paths.end());
    EXPECT_EQ(unique.size(), paths.size()) << "a path twice";

    std::map<std::string, int> byFolder;
    // The folder keeps its closing slash. For a path without one the search gives npos, and npos +
    // 1 wraps to 0, so Remote.json is counted under the empty name.
    for (const std::string& p : paths)
        ++byFolder[p.substr(0, p.find_last_of('/') + 1)];
    EXPECT_EQ(byFolder[""], 1); // Remote.json
    for (const char* f : { "DailyChallenges/Original/", "DailyChallenges/Differences/", "DailyChallenges/Positions/" })
        EXPECT_EQ(byFolder[f], 31) << f;
    EXPECT_EQ(byFolder["Events/"], 1); // EventData.json
    const int chapters = SeasonalCalendar::currentOrNext(o.date).chapters;
    for (int c = 1; c <= chapters; ++c) {
        const std::string base = "Events/Chapter" + std::to_string(c) + "/";
        // Nine levels of three files each and the postcard: 9 * 3 + 1 = 28.
        EXPECT_EQ(byFolder[base + "Original/"] + byFolder[base + "Differences/"] + byFolder[base + "Positions/"] + byFolder[base], 28)
            << base;
        EXPECT_TRUE(unique.contains(base + "Postcard.jpg"));
    }
    // Indexing the map with an unknown folder adds it with 0, so an absent chapter reads as no
    // files.
    EXPECT_EQ(byFolder["Events/Chapter" + std::to_string(chapters + 1) + "/Original/"], 0);
    // Twenty levels of three files, all in one folder, make 60.
    for (int c = 6; c <= 27; ++c)
        EXPECT_EQ(byFolder["Chapters/Chapter" + std::to_string(c) + "/"], 60) << c;
    EXPECT_EQ(byFolder["Chapters/Chapter5/"] + byFolder["Chapters/Chapter28/"], 0);
    EXPECT_TRUE(unique.contains("Chapters/Chapter6/101.jpg") && unique.contains("Chapters/Chapter6/d101.png")
        && unique.contains("Chapters/Chapter27/540.json"));
    // Every planned path is one the built-in source answers too, on the same date.
    for (const std::string& p : paths)
        EXPECT_TRUE(ContentTree::resolve(p, o.date)) << p;
}

TEST(PublishPlan, ANamedEventOrNoneAndAFewChapters)
{
    PublishOptions o = options(ymd(2027, 1, 20), ymd(2027, 1, 20), ymd(2027, 1, 20));
    o.eventTitle = "Summer Seaside";
    o.firstChapter = 9;
    o.lastChapter = 10;
    auto event = Publisher::eventOf(o);
    ASSERT_TRUE(event);
    // The named event is taken at its next run, in June, although the date asked for is in
    // January.
    EXPECT_EQ(event->start, ymd(2027, 6, 20));
    auto paths = Publisher::paths(Publisher::plan(o));
    // Remote.json, three files for one day, EventData.json, 28 files for each event chapter, and
    // two chapters of 60.
    EXPECT_EQ(paths.size(), 1u + 3 + 1 + 28u * event->chapters + 120);
    o.withEvent = false;
    o.eventTitle.reset();
    // A last chapter below the first, here 0 against 9, leaves the range empty.
    o.lastChapter = 0;
    paths = Publisher::paths(Publisher::plan(o));
    EXPECT_EQ(paths, (std::vector<std::string> { "Remote.json", "DailyChallenges/Original/20_Jan_2027.jpg",
                         "DailyChallenges/Differences/20_Jan_2027.png", "DailyChallenges/Positions/20_Jan_2027.json" }));
}

TEST(PublishTool, WritesExactlyThePlannedFilesAndNothingElse)
{
    TempFolder tmp;
    const fs::path out = tmp / "tree";
    // The two days are given in the two date forms parse accepts, and --chapters none corresponds
    // to lastChapter = 0 in the plan below.
    CliRun r = cli({ "publish", out.string(), "--date", "2027-03-20", "--from", "2027-03-06", "--to", "7_Mar_2027",
        "--chapters", "none", "--jobs", "2", "--quiet" });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Spring Garden"), std::string::npos) << r.out;
    PublishOptions o = options(ymd(2027, 3, 20), ymd(2027, 3, 6), ymd(2027, 3, 7));
    o.lastChapter = 0;
    auto planned = Publisher::paths(Publisher::plan(o));
    // filesUnder returns its list sorted, while the plan has an order of its own. Comparing the
    // whole lists also catches leftover partial files.
    std::sort(planned.begin(), planned.end());
    EXPECT_EQ(contenttest::filesUnder(out), planned);
    // 1 + 6 + 1 + 56 = 64: two days of three files, and two spring chapters of 28.
    EXPECT_EQ(planned.size(), 1u + 6 + 1 + 28u * 2);
}

TEST(PublishTool, RefusesWhatItCannotDo)
{
    TempFolder tmp;
    const std::string out = (tmp / "tree").string();
    // The chapter ranges try a start below 6, a reversed pair and an end above 27. Other rows
    // leave out an argument or an option's value, combine two options that contradict each other,
    // or name an unknown event, option or command.
    const std::vector<std::vector<std::string>> wrong {
        {},
        { "publish" },
        { "publish", out, out },
        { "publish", out, "--date", "2027-02-30" },
        { "publish", out, "--from", "8_Mar_2027", "--to", "7_Mar_2027" },
        { "publish", out, "--chapters", "5-7" },
        { "publish", out, "--chapters", "7-6" },
        { "publish", out, "--chapters", "6-28" },
        { "publish", out, "--jobs", "0" },
        { "publish", out, "--event", "Harvest" },
        { "publish", out, "--event", "Winter Lights", "--no-event" },
        { "publish", out, "--colour", "blue" },
        { "publish", out, "--date" },
        { "file", "Remote.json" },
        { "calendar", "twenty" },
        { "serve", out },
    };
    for (const auto& args : wrong) {
        CliRun r = cli(args);
        std::string line;
        for (const auto& a : args)
            line += a + " ";
        EXPECT_EQ(r.status, 2) << line;
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << line;
    }
    EXPECT_FALSE(fs::exists(out)) << "a refused run writes nothing";
}

TEST(PublishTool, OneFileAndTheCalendar)
{
    TempFolder tmp;
    CliRun r = cli({ "file", "Events/EventData.json", (tmp / "e.json").string(), "--date", "2026-12-24" });
    ASSERT_EQ(r.status, 0) << r.err;
    const auto bytes = contenttest::readBytes(tmp / "e.json");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), SeasonalCalendar::currentOrNext(ymd(2026, 12, 24)).eventDataJson());
    // Winter has three chapters, so the fourth postcard isn't found. That gives status 1, kept
    // apart from 2 for a wrong command line, and no file may be left behind.
    r = cli({ "file", "Events/Chapter4/Postcard.jpg", (tmp / "p.jpg").string(), "--date", "2026-12-24" });
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("404"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(tmp / "p.jpg"));
    r = cli({ "calendar", "2027" });
    ASSERT_EQ(r.status, 0);
    // A run that crosses New Year is listed under the year it starts in.
    EXPECT_NE(r.out.find("Winter Lights: 1_Dec_2027 to 7_Jan_2028, 3 chapters"), std::string::npos) << r.out;
}

} // namespace
} // namespace content
