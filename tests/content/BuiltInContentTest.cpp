// The game's built-in content source: the publishing tool's bytes for the same paths, not
// found for anything else, files that land whole, and the calendar at the game's date.
#include "ContentCli.h"
#include "ContentGenerator.h"
#include "ImageCodec.h"
#include "SeasonalCalendar.h"
#include "TempFolder.h"
#include "daily/BuiltInContent.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <thread>

namespace spotdiff {
namespace {

namespace fs = std::filesystem;
using contenttest::TempFolder;
using contenttest::readBytes;
using std::chrono::year_month_day;

year_month_day ymd(int y, unsigned m, unsigned d)
{
    return year_month_day { std::chrono::year { y }, std::chrono::month { m }, std::chrono::day { d } };
}

// Collects finished requests until `count` have come, with a watchdog.
std::map<uint64_t, BuiltInContent::Done> waitFor(BuiltInContent& source, std::size_t count)
{
    // Results are keyed by request id because requests may finish in another order than they were
    // made.
    std::map<uint64_t, BuiltInContent::Done> done;
    // The limit keeps a lost request from hanging the run: the loop gives up after two minutes and
    // the count check below reports what is short.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (done.size() < count && std::chrono::steady_clock::now() < deadline) {
        for (auto& d : source.takeFinished()) {
            EXPECT_FALSE(done.contains(d.id)) << "request " << d.id << " finished twice";
            done[d.id] = d;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(done.size(), count) << "the watchdog ran out";
    return done;
}

// Runs the tool inside the test process. The check here prints the tool's error text without
// stopping the test, and the returned status lets the caller stop with an ASSERT.
int publish(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    int status = content::ContentCli::run(args, out, err);
    EXPECT_EQ(status, 0) << err.str();
    return status;
}

TEST(BuiltInContent, AnswersWithThePublishingToolsBytes)
{
    TempFolder tmp;
    const fs::path tree = tmp / "tree";
    // The date given to the tool must equal the one set on the source below, because the event
    // files depend on it.
    ASSERT_EQ(publish({ "publish", tree.string(), "--date", "2027-03-20", "--from", "7_Mar_2027", "--to", "7_Mar_2027",
                  "--chapters", "none", "--jobs", "2", "--quiet" }),
        0);
    // The tree is published without chapters, so the one chapter picture to compare is made
    // singly, outside the tree, and is looked up there further down.
    ASSERT_EQ(publish({ "file", "Chapters/Chapter6/d101.png", (tmp / "d101.png").string() }), 0);

    BuiltInContent source(2);
    source.setDate(ymd(2027, 3, 20));
    const fs::path data = tmp / "data";
    fs::create_directories(data);
    const std::vector<std::string> paths { "DailyChallenges/Original/7_Mar_2027.jpg", "DailyChallenges/Differences/7_Mar_2027.png",
        "DailyChallenges/Positions/7_Mar_2027.json", "Events/EventData.json", "Remote.json", "Events/Chapter2/Postcard.jpg",
        "Events/Chapter2/Original/9.jpg", "Events/Chapter2/Differences/9.png", "Events/Chapter2/Positions/9.json",
        "Chapters/Chapter6/d101.png" };
    std::map<uint64_t, std::string> asked;
    // Each destination is named by its index alone, which avoids creating the folders of the
    // content path and lets the result for paths[k] be found by k.
    for (std::size_t k = 0; k < paths.size(); ++k)
        asked[source.request(paths[k], data / std::to_string(k))] = paths[k];
    // A repeated id would overwrite an entry of the map and leave it smaller than the list of
    // paths.
    EXPECT_EQ(asked.size(), paths.size()) << "ids are unique";
    auto done = waitFor(source, paths.size());
    // waitFor has already taken the results, so nothing may still count as running and a second
    // take must come back empty.
    EXPECT_EQ(source.inFlight(), 0u);
    EXPECT_TRUE(source.takeFinished().empty());
    for (std::size_t k = 0; k < paths.size(); ++k) {
        SCOPED_TRACE(paths[k]);
        // The map leads from id to path, so the id of a path has to be searched by value.
        auto it = std::find_if(asked.begin(), asked.end(), [&](auto& a) { return a.second == paths[k]; });
        const BuiltInContent::Done& d = done[it->first];
        EXPECT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.status, 200);
        const fs::path published = paths[k].starts_with("Chapters/") ? tmp / "d101.png" : tree / paths[k];
        const auto expected = readBytes(published);
        // Without this an empty reference would match an empty result and the comparison would
        // prove nothing.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(readBytes(data / std::to_string(k)), expected);
    }
    EXPECT_EQ(contenttest::filesUnder(data).size(), paths.size()) << "no .part file left";
}

// The refused paths include a day that does not exist (April has 30), a step up out of the tree,
// and a file used as if it were a folder.
TEST(BuiltInContent, APathOutsideTheTreeIsNotFoundAndWritesNothing)
{
    TempFolder tmp;
    BuiltInContent source(1);
    source.setDate(ymd(2027, 3, 20));
    const std::vector<std::string> paths { "DailyChallenges/Original/31_Apr_2027.jpg", "Events/Chapter3/Postcard.jpg",
        "Chapters/Chapter5/81.jpg", "../Remote.json", "Remote.json/x" };
    std::vector<uint64_t> ids;
    for (std::size_t k = 0; k < paths.size(); ++k)
        ids.push_back(source.request(paths[k], tmp / ("f" + std::to_string(k))));
    auto done = waitFor(source, paths.size());
    for (std::size_t k = 0; k < paths.size(); ++k) {
        EXPECT_FALSE(done[ids[k]].ok) << paths[k];
        EXPECT_EQ(done[ids[k]].status, 404) << paths[k];
        // The error has to name the path that was asked for, so that a log line can be traced to
        // its request.
        EXPECT_NE(done[ids[k]].error.find(paths[k]), std::string::npos) << done[ids[k]].error;
    }
    EXPECT_TRUE(contenttest::filesUnder(tmp.path()).empty());
}

TEST(BuiltInContent, AFileThatCannotBeWrittenFailsWithoutLeavingAPart)
{
    TempFolder tmp;
    BuiltInContent source(1);
    const uint64_t id = source.request("Remote.json", tmp / "no-such-folder" / "Remote.json");
    auto done = waitFor(source, 1);
    EXPECT_FALSE(done[id].ok);
    // The status speaks of the content and ok of the whole request: Remote.json was found, hence
    // 200, but its destination folder is missing and is not created for it.
    EXPECT_EQ(done[id].status, 200);
    EXPECT_NE(done[id].error.find("no-such-folder"), std::string::npos) << done[id].error;
    EXPECT_TRUE(contenttest::filesUnder(tmp.path()).empty());
}

TEST(BuiltInContent, RequestsForOneDestinationAtOnceLeaveOneWholeFile)
{
    TempFolder tmp;
    BuiltInContent source(4);
    source.setDate(ymd(2027, 3, 20));
    std::vector<uint64_t> ids;
    // Odd k asks for Remote.json and even k for the event file, twenty times each, with one
    // destination for all forty.
    for (int k = 0; k < 40; ++k)
        ids.push_back(source.request(k % 2 ? "Remote.json" : "Events/EventData.json", tmp / "same.json"));
    auto done = waitFor(source, ids.size());
    for (uint64_t id : ids)
        EXPECT_TRUE(done[id].ok) << done[id].error;
    const auto bytes = readBytes(tmp / "same.json");
    const std::string text(bytes.begin(), bytes.end());
    // Which request lands last is not fixed, so either whole text is accepted; a mixture of the
    // two would equal neither.
    EXPECT_TRUE(text == content::SeasonalCalendar::currentOrNext(ymd(2027, 3, 20)).eventDataJson()
        || text == content::ContentGenerator::remoteConfigJson())
        << text;
    // The exact list also catches a temporary file left beside the result.
    EXPECT_EQ(contenttest::filesUnder(tmp.path()), (std::vector<std::string> { "same.json" }));
}

TEST(BuiltInContent, TheEventFollowsTheDateOfEachRequest)
{
    TempFolder tmp;
    BuiltInContent source(2);
    struct Case {
        year_month_day date;
        const char* title;
    };
    // The first two dates lie on either side of the new year and share one event; by 20 January
    // the calendar has moved on to the next.
    const Case cases[] = { { ymd(2026, 12, 10), "Winter Lights" }, { ymd(2027, 1, 5), "Winter Lights" },
        { ymd(2027, 1, 20), "Spring Garden" }, { ymd(2027, 6, 30), "Summer Seaside" } };
    std::vector<uint64_t> ids;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        // The date changes while earlier requests may still be running, so a result must follow
        // the date at the time of its own request. Reading the date only when the work is done
        // could give the wrong event.
        source.setDate(cases[k].date);
        ids.push_back(source.request("Events/EventData.json", tmp / ("e" + std::to_string(k))));
    }
    auto done = waitFor(source, std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        ASSERT_TRUE(done[ids[k]].ok) << done[ids[k]].error;
        const auto bytes = readBytes(tmp / ("e" + std::to_string(k)));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content::SeasonalCalendar::currentOrNext(cases[k].date).eventDataJson());
        // The expected text comes from the same calendar, so equality alone would miss a calendar
        // that picks the wrong event; the title is a literal and would show it.
        EXPECT_NE(std::string(bytes.begin(), bytes.end()).find(cases[k].title), std::string::npos);
    }
}

TEST(BuiltInContent, StoppingWithWorkQueuedLeavesOnlyWholeFiles)
{
    TempFolder tmp;
    {
        BuiltInContent source(2);
        // Ten numbers with two pictures each make twenty requests, enough to have work outstanding
        // when the source is destroyed.
        for (int n = 101; n <= 110; ++n)
            for (const std::string& name : { std::to_string(n) + ".jpg", "d" + std::to_string(n) + ".png" })
                source.request("Chapters/Chapter6/" + name, tmp / name);
        // The pause gives some work time to begin, so the stop can fall in the middle of it. How
        // many files get finished varies, and the checks below accept none at all.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } // joins here, with most of it still queued
    for (const std::string& name : contenttest::filesUnder(tmp.path())) {
        ASSERT_FALSE(name.ends_with(".part")) << name;
        const auto bytes = readBytes(tmp / name);
        // A file cut short could still carry its final name, so each one is decoded, with the
        // decoder chosen by its ending.
        const bool decodes = name.ends_with(".jpg") ? levelgen::ImageCodec::decodeJpeg(bytes).has_value()
                                                    : levelgen::ImageCodec::decodePng(bytes).has_value();
        EXPECT_TRUE(decodes) << name;
    }
}

} // namespace
} // namespace spotdiff
