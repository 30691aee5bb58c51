// Downloads against a real server on 127.0.0.1: what lands in the data folder, and what never does.
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "support/GameHarness.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace spotdiff {
namespace {

using namespace std::chrono_literals;

// Runs HttpClient against a local test server and checks what ends up on disk. Each test gives the
// server a route, starts a download with get(), and, unless it should fail at once, calls drive()
// to poll until it ends. The tests then compare the Download's result with the files in the
// fixture's temporary folder. Transfers advance through poll(), so a test that skipped drive()
// would look at an unfinished download.
std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Polls as the frame loop would until the download ends; returns how many polls it took.
int drive(HttpClient& client, const Download& d, std::chrono::seconds limit = 30s)
{
    int polls = 0;
    auto until = std::chrono::steady_clock::now() + limit;
    while (!d.finished() && std::chrono::steady_clock::now() < until) {
        client.poll();
        ++polls;
        std::this_thread::sleep_for(1ms);
    }
    return polls;
}

// The letters run a, h, o, v, c and repeat every 26 bytes. Since 1024 is not a multiple of 26,
// neighbouring 1 KiB pieces differ, and a lost or swapped one shows up in a comparison.
std::string bigBody(size_t size)
{
    std::string body(size, '\0');
    for (size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>('a' + (i * 7) % 26);
    return body;
}

// GoogleTest builds a new fixture for each test, so routes, client settings and files never carry
// over from one test to the next.
class Downloads : public testing::Test {
protected:
    void SetUp() override
    {
        setLogQuiet(true);
        dir = test::makeTempDir("spotdiff-net");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Counts every entry directly in the folder, whatever its name, so a leftover partial file
    // raises the number.
    size_t filesInDir() const
    {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
    }
    test::TestHttpServer server;
    HttpClient client;
    std::filesystem::path dir;
};

TEST_F(Downloads, OnlyAWholeSuccessfulBodyLandsAndAnOldCopySurvivesAFailure)
{
    const std::string body = bigBody(300 * 1024);
    struct Case {
        const char* name;
        test::Route route;
        bool lands;
        long status;
    } cases[] = {
        {"ok", {200, body}, true, 200},
        {"not-found", {404, "missing"}, false, 404},
        {"server-error", {500, "oops"}, false, 500},
        {"cut-mid-body", {200, body, 100 * 1024}, false, 200},
        {"empty-ok", {200, ""}, true, 200},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.route(std::string("/") + c.name, c.route);
        auto destination = dir / (std::string(c.name) + ".jpg");
        // The temporary stream closes at the end of this statement, so the old copy is on disk
        // before the download starts.
        std::ofstream(destination) << "the copy from an earlier run";
        auto d = client.get(server.baseUrl() + c.name, destination);
        drive(client, *d);
        ASSERT_TRUE(d->finished());
        EXPECT_EQ(d->succeeded(), c.lands) << d->error();
        // The cut body still reports 200, because the status arrived before the connection broke;
        // status alone does not mean success.
        EXPECT_EQ(d->httpStatus(), c.status);
        EXPECT_EQ(readFile(destination), c.lands ? c.route.body : "the copy from an earlier run");
        if (!c.lands) {
            EXPECT_FALSE(d->error().empty());
        }
    }
    // Every destination exists whether its case succeeded or kept the old copy, so five cases must
    // leave exactly five files.
    EXPECT_EQ(filesInDir(), std::size(cases)); // no temporary files left behind
    EXPECT_EQ(client.running(), 0u);
}

TEST_F(Downloads, AListenerHearsTheBodyInOrderEachPieceAlreadyInTheFile)
{
    const std::string body = bigBody(96 * 1024);
    test::Route paced {200, body, -1, std::chrono::milliseconds(1)}; // 1 KiB pieces
    server.route("/announced", paced);
    paced.sendLength = false;
    server.route("/unannounced", paced);
    for (const char* path : {"announced", "unannounced"}) {
        SCOPED_TRACE(path);
        std::string heard;
        int pieces = 0;
        int wholeAt = -1;
        bool allInFile = true;
        HttpClient::GetOptions options;
        options.onBody = [&](const unsigned char* data, size_t size, bool whole, int file) {
            heard.append(reinterpret_cast<const char*>(data), size);
            ++pieces;
            if (whole)
                wholeAt = pieces;
            // Rereads everything heard so far from offset 0. pread leaves the descriptor's own
            // offset alone, so the check does not disturb later writes.
            std::string inFile(heard.size(), '\0');
            allInFile = allInFile && ::pread(file, inFile.data(), inFile.size(), 0) == static_cast<ssize_t>(inFile.size()) &&
                        inFile == heard;
        };
        auto d = client.get(server.baseUrl() + path, dir / path, options);
        drive(client, *d);
        ASSERT_TRUE(d->succeeded()) << d->error();
        EXPECT_EQ(heard, body);
        EXPECT_GT(pieces, 10);
        EXPECT_TRUE(allInFile) << "a piece is heard only once the file holds it";
        // wholeAt is counted from 1, so it equals pieces only if the flag came with the last call.
        // Without an announced length it stays -1.
        EXPECT_EQ(wholeAt, std::string(path) == "announced" ? pieces : -1) << "whole only with the last announced byte";
        EXPECT_EQ(readFile(dir / path), body);
    }
}

TEST_F(Downloads, SlowServerDoesNotBlockTheFramesAndManyRunAtOnce)
{
    const std::string body = bigBody(64 * 1024);
    server.route("/slow", {200, body, -1, 8ms}); // 64 chunks, about half a second
    server.route("/fast", {200, "quick"});
    auto slow = client.get(server.baseUrl() + "slow", dir / "slow.bin");
    auto fast = client.get(server.baseUrl() + "fast", dir / "fast.bin");
    // Only the slow download is waited for; the same polls must also carry the fast one to its
    // end.
    int polls = drive(client, *slow);
    EXPECT_TRUE(slow->succeeded()) << slow->error();
    EXPECT_TRUE(fast->succeeded()) << fast->error(); // finished while the slow one still ran
    EXPECT_GT(polls, 50); // the frame kept going: each poll returned without waiting for the body
    EXPECT_EQ(readFile(dir / "slow.bin"), body);
}

TEST_F(Downloads, StalledServerFailsAfterTheStallTimeout)
{
    // The times must stay in this order: 1 s stall timeout, 8 s polling limit, 10 s server delay.
    // That way an end within the limit comes from the client's timeout and not from the server.
    client.stallTimeout = 1s;
    server.route("/stall", {200, "never comes", -1, 0ms, 10s});
    auto d = client.get(server.baseUrl() + "stall", dir / "stall.json");
    drive(client, *d, 8s);
    ASSERT_TRUE(d->finished());
    EXPECT_FALSE(d->succeeded());
    EXPECT_FALSE(std::filesystem::exists(dir / "stall.json"));
}

TEST_F(Downloads, OfflineFailsAtOnceWithoutAsking)
{
    server.route("/Remote.json", {200, "{}"});
    client.setReachable(false);
    auto d = client.get(server.baseUrl() + "Remote.json", dir / "Remote.json");
    // There is no drive() here: the download must already be finished when get() returns. The
    // route exists, so a missing page cannot explain the failure.
    EXPECT_TRUE(d->finished());
    EXPECT_FALSE(d->succeeded());
    EXPECT_EQ(server.requests("/Remote.json"), 0);
    EXPECT_EQ(filesInDir(), 0u);
}

TEST_F(Downloads, NothingListeningFails)
{
    test::TestHttpServer closed;
    // The address is taken while the server runs; after stop() it names a port that has just been
    // given up.
    std::string url = closed.baseUrl() + "x";
    closed.stop();
    auto d = client.get(url, dir / "x");
    drive(client, *d);
    EXPECT_FALSE(d->succeeded());
    // Zero means no HTTP response was received, unlike the 404 and 500 cases above.
    EXPECT_EQ(d->httpStatus(), 0);
    EXPECT_EQ(filesInDir(), 0u);
}

} // namespace
} // namespace spotdiff
