// The analytics file after the game: its batches sent to a collector over HTTP (a real server on
// 127.0.0.1), a cut line closed by the next run, and the per-level summary.
#include "support/GameHarness.h"
#include "support/TestHttpServer.h"

#include "platform/Log.h"
#include "platform/services/AnalyticsUpload.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "services/AnalyticsSummary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <thread>

namespace spotdiff::test {
namespace {

using namespace std::chrono_literals;

// Writes analytics lines to a temporary file, lets the upload or the sink send them to a local
// server, and compares what arrived with what was written. Tests on the fixture append events,
// move the upload's clock by passing explicit times to settle, then check the request count, the
// acknowledged bytes or the received names. The two plain tests at the end need no server: one
// reopens a file with a cut last line, the other feeds text straight to the summary.
class Upload : public testing::Test {
protected:
    void SetUp() override
    {
        setLogQuiet(true);
        dir = makeTempDir("spotdiff-upload");
        file = dir / "analytics.jsonl";
        server.route("/collect", {});
    }
    void TearDown() override
    {
        server.stop();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::filesystem::remove_all(dir, ec);
    }
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next poll. Binary mode keeps each newline one byte, which the byte counts below rely on.
    void append(const std::string& text) { std::ofstream(file, std::ios::app | std::ios::binary) << text; }
    static std::string event(const std::string& name)
    {
        return nlohmann::json {{"session", "s"}, {"status", "start"}, {"name", name}}.dump() + "\n";
    }
    // Polls at `at` (the upload's own clock) until the request in flight has finished.
    static void settle(AnalyticsUpload& upload, AnalyticsUpload::Clock::time_point at)
    {
        // The first poll may start a request; the later ones let it finish. `at` stays the same
        // throughout, so real time spent waiting never brings a retry closer. The 10 s limit ends
        // the wait without failing the test, leaving that to the caller's checks.
        upload.pollAt(at);
        auto until = std::chrono::steady_clock::now() + 10s;
        while (upload.sending() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(2ms);
            upload.pollAt(at);
        }
    }
    // The names of every event the collector received, batch by batch.
    std::vector<std::vector<std::string>> received() const
    {
        std::vector<std::vector<std::string>> batches;
        for (const auto& body : server.bodies("/collect")) {
            // With exceptions off, a body that is not JSON gives a discarded value, which is no
            // array, so it shows up in the comparison as text.
            auto doc = nlohmann::json::parse(body, nullptr, false);
            std::vector<std::string> names;
            if (doc.is_array())
                for (const auto& e : doc)
                    names.push_back(e.value("name", "?"));
            else
                names.push_back("not an array: " + body);
            batches.push_back(names);
        }
        return batches;
    }
    std::string url() const { return server.baseUrl() + "collect"; }

    TestHttpServer server;
    std::filesystem::path dir, file;
    // Test times are offsets from this one base, so a retry wait of many seconds costs no real
    // time.
    AnalyticsUpload::Clock::time_point t0 = AnalyticsUpload::Clock::now();
};

TEST_F(Upload, WrittenLinesGoOutOnceAsJsonBatchesAndARestartSendsOnlyWhatIsNew)
{
    append(event("Level_1_Started") + event("Level_1_Completed"));
    {
        AnalyticsUpload upload(file, url());
        settle(upload, t0);
        settle(upload, t0 + 1s); // nothing new: no request
        append(event("Level_2_Started") + R"({"name":"Level_2_Fa)"); // the second line is not written to its end
        settle(upload, t0 + 3s);
        // Acknowledged progress is counted in bytes and stops after the last whole line: three
        // events, without the unfinished fourth.
        EXPECT_EQ(upload.acknowledged(), static_cast<long long>((event("Level_1_Started") + event("Level_1_Completed") +
                                                                 event("Level_2_Started")).size()));
    }
    // Completes the half line to {"name":"Level_2_Failed"}, which can now be sent.
    append("iled\"}\n");
    // The first upload is already destroyed and this one gets only the path and the address, so
    // the position reached has to outlive the object.
    AnalyticsUpload restarted(file, url());
    settle(restarted, t0 + 10s);
    EXPECT_EQ(received(), (std::vector<std::vector<std::string>> {
                              {"Level_1_Started", "Level_1_Completed"}, {"Level_2_Started"}, {"Level_2_Failed"}}));
}

TEST_F(Upload, OfflineOrRefusedBatchesAreKeptAndSentLaterWaitingLongerEachTime)
{
    append(event("Level_1_Started"));
    bool online = false;
    // The lambda captures by reference, so setting `online` later changes what this upload sees.
    AnalyticsUpload upload(file, url(), [&] { return online; });
    upload.firstRetry = 5s;
    settle(upload, t0);
    EXPECT_EQ(server.requests("/collect"), 0) << "no attempt while offline";

    online = true;
    server.route("/collect", {503, "busy"});
    settle(upload, t0 + 10s);
    EXPECT_EQ(server.requests("/collect"), 1);
    // The refusal at 10 s plus the first wait of 5 s puts the retry at 15 s. That one is refused
    // too, and the doubled wait puts the next at 25 s, so 14 s and 24 s must both stay silent.
    settle(upload, t0 + 14s); // before the first wait of 5 s is over
    EXPECT_EQ(server.requests("/collect"), 1);
    settle(upload, t0 + 15s);
    EXPECT_EQ(server.requests("/collect"), 2);
    settle(upload, t0 + 24s); // the second wait is 10 s
    EXPECT_EQ(server.requests("/collect"), 2);
    EXPECT_EQ(upload.acknowledged(), 0);

    server.route("/collect", {200, "ok"});
    settle(upload, t0 + 25s);
    EXPECT_EQ(server.requests("/collect"), 3);
    EXPECT_EQ(upload.acknowledged(), static_cast<long long>(event("Level_1_Started").size()));
    settle(upload, t0 + 60s);
    EXPECT_EQ(server.requests("/collect"), 3) << "an acknowledged batch is not sent again";
}

TEST_F(Upload, ACutLineIsSkippedAndANewFileStartsFromItsBeginning)
{
    append(R"({"name":"Level_1_Sta)" "\n" + event("Level_1_Failed"));
    AnalyticsUpload upload(file, url());
    settle(upload, t0);
    std::filesystem::remove(file);
    // The new file is shorter than the old one by the cut line, so a position kept from the old
    // file would lie past its end and the event would never go out.
    append(event("Level_5_Started"));
    settle(upload, t0 + 5s);
    EXPECT_EQ(received(), (std::vector<std::vector<std::string>> {{"Level_1_Failed"}, {"Level_5_Started"}}));
}

TEST_F(Upload, TheSinkSendsWhatItHasWrittenFromItsFramePoll)
{
    JsonLinesAnalytics sink(file, "s", 0s);
    sink.setUpload(std::make_unique<AnalyticsUpload>(file, url()));
    sink.progression(ProgressionStatus::Complete, "dChl_5_Jan_2024_Completed", "DailyChallenge");
    auto until = std::chrono::steady_clock::now() + 10s;
    while (server.bodies("/collect").empty() && std::chrono::steady_clock::now() < until) {
        sink.poll();
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(received(), (std::vector<std::vector<std::string>> {{"dChl_5_Jan_2024_Completed"}}));
}

TEST(AnalyticsFileTail, ALineCutByAKillIsClosedBeforeTheNextRunAppends)
{
    setLogQuiet(true);
    std::filesystem::path dir = makeTempDir("spotdiff-tail");
    std::filesystem::path file = dir / "analytics.jsonl";
    // The second line has no newline. Appending straight after it would glue the next event to the
    // broken half and lose both.
    std::ofstream(file) << R"({"status":"start","name":"Level_1_Started"})" "\n" R"({"status":"complete","name":"Level_1_Comp)";
    {
        // The scope destroys the sink before the file is read, so the event after the explicit
        // flush is written as well.
        JsonLinesAnalytics sink(file, "s", 1h);
        sink.progression(ProgressionStatus::Start, "Level_2_Started", "Internal");
        sink.flush();
        sink.progression(ProgressionStatus::Fail, "Level_2_Failed", "Internal");
    }
    std::ifstream in(file);
    AnalyticsSummary summary = AnalyticsSummary::read(in);
    EXPECT_EQ(summary.skippedLines, 1);
    // Level_1_Started and the two Level_2 events count; the cut line is the one skipped.
    EXPECT_EQ(summary.events, 3);
    // An assertion that stops the test, because levels[1] is indexed next.
    ASSERT_EQ(summary.levels.size(), 2u);
    EXPECT_EQ(summary.levels[1].level, "Level_2");
    EXPECT_EQ(summary.levels[1].started, 1);
    EXPECT_EQ(summary.levels[1].failed, 1);
    std::filesystem::remove_all(dir);
}

TEST(AnalyticsSummaryOfNames, EveryKindOfEventCountsTowardsItsLevel)
{
    struct Case {
        const char* name;
        const char* level;
    };
    // One status word is dropped, whether it stands after the prefix or at the end. With Started
    // after the prefix, a trailing Completed stays part of the name.
    const Case cases[] = {
        {"Level_101_Started", "Level_101"},
        {"DifficultLevel_30_Failed", "DifficultLevel_30"},
        {"dChl_Started_5_Jan_2024", "dChl_5_Jan_2024"},
        {"dChl_5_Jan_2024_Completed", "dChl_5_Jan_2024"},
        {"Event_Started_Winter_3", "Event_Winter_3"},
        {"Event_Winter_3_Failed", "Event_Winter_3"},
        {"Event_Started_Level_2_Completed", "Event_Level_2_Completed"}, // an event named like a level
        {"Something_else", "Something_else"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnalyticsSummary::levelOf(c.name), c.level) << c.name;

    std::istringstream lines(R"({"status":"start","name":"dChl_Started_5_Jan_2024"}
{"status":"fail","name":"dChl_5_Jan_2024_Failed"}
{"status":"start","name":"Level_4_Started"}
{"status":"begin","name":"Level_4_Started"}
[1,2]

{"status":"complete","name":"dChl_5_Jan_2024_Completed"}
)");
    AnalyticsSummary summary = AnalyticsSummary::read(lines);
    // The unknown status "begin" and the array are skipped; the blank line is not counted.
    EXPECT_EQ(summary.skippedLines, 2);
    std::ostringstream printed;
    summary.print(printed);
    // Rows follow first appearance, and the first column is as wide as the longest name plus two
    // spaces: 15 + 2 here.
    EXPECT_EQ(printed.str(), "level            started  completed  failed\n"
                             "dChl_5_Jan_2024        1          1       1\n"
                             "Level_4                1          0       0\n");
}

} // namespace
} // namespace spotdiff::test
