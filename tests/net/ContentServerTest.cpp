// The content path against real servers on 127.0.0.1: nginx over HTTPS with a test CA for what a
// content server does, the project's fault server for what nginx cannot be made to do (cut bodies,
// stalls, bodies with no length). Whatever fails, nothing partial counts as present and nothing
// else in the data folder changes.
#include "app/ContentValidator.h"
#include "app/Game.h"
#include "platform/ContentDownloads.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Reachability.h"
#include "support/GameHarness.h"
#include "support/NginxServer.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <mutex>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace spotdiff {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A file that cannot be opened reads as an empty string, so callers that need it to exist have to
// check that separately.
std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file of a folder (names and contents), to show that a failure touched nothing.
std::map<std::string, std::string> snapshot(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            files[fs::relative(e.path(), dir).string()] = readFile(e.path());
    return files;
}

// Shares one content tree and one nginx among all its tests, as both are costly to set up, and
// gives each test its own client and its own empty data folder. Tests only read the tree, so their
// order does not matter.
class ContentServer : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Leaving both pointers null is what tells SetUp to skip every test of the suite.
        if (!test::NginxServer::available())
            return;
        s_tree = new fs::path(test::makeTempDir("spotdiff-tree"));
        test::writeContentTree(*s_tree, Game::defaultResourceDir() / "Levels_Internal", "7_Mar_2027",
                               R"({"ShowAds":"True","NumberOfLives":4,"isChristmas":"True"})");
        std::ofstream(*s_tree / "junk.jpg") << "<html>not a picture</html>";
        std::ofstream(*s_tree / "junk.json") << "<html>not a positions file</html>";
        // Far larger than any picture may be (a level picture is a few hundred KiB).
        fs::resize_file((std::ofstream(*s_tree / "huge.jpg"), *s_tree / "huge.jpg"), 40ull << 20);
        s_nginx = new test::NginxServer(*s_tree);
    }
    static void TearDownTestSuite()
    {
        // The server goes before the folder it serves. Both pointers may be null when nginx was
        // not available; delete accepts that, but the folder's path must not be dereferenced then.
        delete s_nginx;
        s_nginx = nullptr;
        if (s_tree)
            fs::remove_all(*s_tree);
        delete s_tree;
        s_tree = nullptr;
    }
    void SetUp() override
    {
        if (!s_nginx)
            GTEST_SKIP() << "nginx or openssl is not installed (scripts/setup.sh installs them)";
        setLogQuiet(true);
        dir = test::makeTempDir("spotdiff-content");
        http.setCaFile(s_nginx->caFile());
        // Tight limits make a silent or very slow server fail within seconds, well before the 20 s
        // stall that a test below sets up.
        http.stallTimeout = 1s;
        http.minBytesPerSecond = 1024;
    }
    // Also runs after a skipped SetUp, when dir is still an empty path and there is nothing to
    // remove.
    void TearDown() override { fs::remove_all(dir); }

    // As the game makes it: bodies are checked while they arrive.
    std::unique_ptr<ContentDownloads> downloads(const std::string& base)
    {
        auto content = std::make_unique<ContentDownloads>(std::make_unique<HttpContentSource>(http, base), reachable,
                                                          dir, validateContentFile);
        content->setBodyCheck(makeContentBodyCheck);
        return content;
    }
    // Polls as the frame loop would until nothing is in flight.
    void drive(ContentDownloads& content, std::chrono::seconds limit = 30s)
    {
        // Reaching the limit is not reported here; the loop just ends, and the caller's checks on
        // its fetches show what did not finish.
        auto until = std::chrono::steady_clock::now() + limit;
        while (content.inFlight() > 0 && std::chrono::steady_clock::now() < until) {
            // Transfers advance through the shared client, so it has to be polled on each round;
            // the wait after it only keeps the loop from spinning.
            http.poll();
            content.waitForProgress(20ms);
        }
    }

    static inline fs::path* s_tree = nullptr;
    static inline test::NginxServer* s_nginx = nullptr;
    HttpClient http;
    // A fixed answer keeps the state of the real network out of these tests.
    FixedReachability reachable {true};
    fs::path dir;
};

TEST_F(ContentServer, EveryKindOfFileArrivesWholeOverHttps)
{
    std::vector<std::pair<std::string, std::string>> files = {
        {"DailyChallenges/Original/7_Mar_2027.jpg", "7_Mar_2027.jpg"},
        {"DailyChallenges/Differences/7_Mar_2027.png", "7_Mar_2027.png"},
        {"DailyChallenges/Positions/7_Mar_2027.json", "7_Mar_2027.json"},
        {"Remote.json", "Remote.json"},
        {"Events/EventData.json", "EventData.json"},
        {"Events/Chapter1/Postcard.jpg", "Postcard_x.jpg"},
    };
    // Nine levels of three files, which with the postcard make the 28 counted below. The three
    // folders use the same numbers, and the data folder is flat, so the local names get a prefix:
    // Original/1.jpg is stored as e1.jpg.
    for (int i = 1; i <= 9; ++i)
        for (auto [folder, ext] : {std::pair {"Original/", ".jpg"}, {"Differences/", ".png"}, {"Positions/", ".json"}})
            files.push_back({"Events/Chapter1/" + std::string(folder) + std::to_string(i) + ext,
                             "e" + std::to_string(i) + ext});
    // Twenty levels of three files, 60 in all, stored under the names they have on the server.
    for (int n = 101; n <= 120; ++n)
        for (const std::string& f : {std::to_string(n) + ".jpg", "d" + std::to_string(n) + ".png", std::to_string(n) + ".json"})
            files.push_back({"Chapters/Chapter6/" + f, f});
    // Three daily files, Remote.json, the event data, 28 chapter event files and 60 chapter files
    // make 93; a slip in the loops above would otherwise quietly test less.
    ASSERT_EQ(files.size(), 3u + 1 + 1 + 28 + 60);

    auto content = downloads(s_nginx->baseUrl());
    std::vector<std::shared_ptr<ContentFetch>> fetches;
    for (auto& [path, name] : files)
        fetches.push_back(content->fetch(path, name));
    // Nothing has been polled yet, so each request has to count as in flight from the moment it is
    // made.
    EXPECT_EQ(content->inFlight(), files.size());
    drive(*content);
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].first);
        ASSERT_TRUE(fetches[i]->succeeded()) << fetches[i]->error();
        EXPECT_TRUE(readFile(dir / files[i].second) == readFile(*s_tree / files[i].first)); // pictures: no dump
    }
    EXPECT_EQ(snapshot(dir).size(), files.size()) << "no temporary file is left";
}

TEST_F(ContentServer, ACertificateFromAnotherAuthorityIsRefused)
{
    // Replaces the authority set in SetUp with one that did not sign the server's certificate, and
    // must happen before the fetch.
    http.setCaFile(s_nginx->otherCaFile());
    auto content = downloads(s_nginx->baseUrl());
    auto f = content->fetch("Remote.json", "Remote.json");
    drive(*content);
    EXPECT_FALSE(f->succeeded());
    // Status 0 means no HTTP answer was received: the connection failed before any request could
    // be answered.
    EXPECT_EQ(f->status(), 0);
    EXPECT_TRUE(snapshot(dir).empty());
}

TEST_F(ContentServer, NoFailureLeavesAFileOrTouchesAnythingElse)
{
    test::TestHttpServer faults;
    const std::string picture = readFile(*s_tree / "DailyChallenges/Original/7_Mar_2027.jpg");
    const std::string positions = readFile(*s_tree / "DailyChallenges/Positions/7_Mar_2027.json");
    // Announces the full length but sends half, so the transfer itself can tell that bytes are
    // missing.
    faults.route("/cut.jpg", {200, picture, static_cast<long>(picture.size() / 2)});
    test::Route shortPicture {200, picture, static_cast<long>(picture.size() / 2)};
    // With no length announced, a body that stops early looks complete to the transfer, and only
    // the check of the content can refuse it. The same holds for the positions and the layer
    // below.
    shortPicture.sendLength = false;
    faults.route("/short.jpg", shortPicture);
    // Only the last five bytes are missing, so the text is sound nearly to its end and fails for
    // want of its closing part.
    test::Route shortPositions {200, positions, static_cast<long>(positions.size() - 5)};
    shortPositions.sendLength = false;
    faults.route("/short.json", shortPositions);
    const std::string layer = readFile(*s_tree / "DailyChallenges/Differences/7_Mar_2027.png");
    test::Route shortLayer {200, layer, static_cast<long>(layer.size() * 2 / 3)};
    shortLayer.sendLength = false;
    faults.route("/short.png", shortLayer);
    faults.route("/stall.jpg", {200, picture, -1, 0ms, 20s});
    // That is about 683 bytes a second, below the 1024 the fixture demands, and each pause also
    // outlasts its stall limit of one second.
    faults.route("/trickle.jpg", {200, picture, -1, 1500ms}); // 1 KiB every 1.5 s
    // Nine MiB with no length announced, so the size limit can only act by counting bytes as they
    // arrive, unlike huge.jpg, whose size nginx knows beforehand.
    test::Route huge {200, std::string(9u << 20, 'x')};
    huge.sendLength = false;
    faults.route("/huge-unannounced.jpg", huge);
    std::string damaged = picture;
    // Two bytes replace two, so the length stays right and only decoding can reveal the damage.
    damaged.replace(damaged.size() / 2, 2, "\xFF\xD9"); // an end marker amid the coded data
    faults.route("/damaged.jpg", {200, damaged, -1, 1ms});
    test::Route damagedUnannounced {200, damaged, -1, 1ms};
    damagedUnannounced.sendLength = false;
    faults.route("/damaged-unannounced.jpg", damagedUnannounced);

    struct Case {
        const char* name;
        bool nginx; // else the fault server
        const char* path;
        const char* file;
        // Matching the reason as well as the failure shows that each case fails for its own cause
        // and not, say, because a server was unreachable.
        const char* why; // part of the error
    } cases[] = {
        {"404", true, "DailyChallenges/Original/1_Jan_2000.jpg", "1_Jan_2000.jpg", "answered 404"},
        {"500", true, "fault/500", "a.jpg", "answered 500"},
        {"503", true, "fault/503", "b.json", "answered 503"},
        {"redirect loop", true, "fault/loop", "c.jpg", "redirects"},
        {"redirect from https to http", true, "fault/to-http", "Remote.json", "protocol"},
        {"body far larger than a picture", true, "huge.jpg", "d.jpg", "larger than"},
        {"junk that claims to be a picture", true, "junk.jpg", "e.jpg", "neither a JPEG nor a PNG"},
        {"junk that claims to be positions", true, "junk.json", "e.json", "not valid JSON"},
        {"cut mid-body", false, "cut.jpg", "f.jpg", "partial"},
        {"short picture with no length", false, "short.jpg", "g.jpg", "cut short"},
        {"short positions with no length", false, "short.json", "g.json", "not valid JSON"},
        {"short difference layer with no length", false, "short.png", "g.png", "PNG is damaged"},
        {"stall", false, "stall.jpg", "h.jpg", "Timeout"},
        {"trickle", false, "trickle.jpg", "i.jpg", "Timeout"},
        {"large body with no length", false, "huge-unannounced.jpg", "j.jpg", "larger than"},
        {"damaged amid the body, in pieces", false, "damaged.jpg", "k.jpg", "Corrupt JPEG data"},
        {"damaged amid a body with no length", false, "damaged-unannounced.jpg", "l.jpg", "Corrupt JPEG data"},
    };
    // Two files that no case fetches stand in the folder: whatever goes wrong with the fetches,
    // both must keep their contents.
    std::ofstream(dir / "prefs.sqlite") << "the player's store";
    std::ofstream(dir / "7_Mar_2027.jpg") << "a cached day";
    const auto before = snapshot(dir);
    auto viaNginx = downloads(s_nginx->baseUrl());
    auto viaFaults = downloads(faults.baseUrl());
    std::vector<std::shared_ptr<ContentFetch>> fetches;
    // All requests are started before any is driven, so the slow cases run side by side and their
    // waits do not add up.
    for (const Case& c : cases)
        fetches.push_back((c.nginx ? viaNginx : viaFaults)->fetch(c.path, c.file));
    auto started = std::chrono::steady_clock::now();
    // Two download objects share the one client here, so a single poll serves both; drive()
    // watches only one of them.
    while ((viaNginx->inFlight() > 0 || viaFaults->inFlight() > 0) && std::chrono::steady_clock::now() - started < 30s) {
        http.poll();
        viaNginx->waitForProgress(10ms);
        viaFaults->waitForProgress(10ms);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Fails if the loop above ran out its 30 s with this fetch still pending.
        ASSERT_TRUE(fetches[i]->finished());
        EXPECT_FALSE(fetches[i]->succeeded());
        EXPECT_FALSE(fetches[i]->error().empty());
        EXPECT_NE(fetches[i]->error().find(cases[i].why), std::string::npos) << fetches[i]->error();
    }
    // Comparing names and contents also catches a leftover temporary file, not just a changed one.
    EXPECT_EQ(snapshot(dir), before);
    // The bound lies below the 20 s for which the stalling route holds back, so waiting that
    // server out would fail the test.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 15s) << "the stall and the trickle were cut off";
}

TEST_F(ContentServer, PicturesHeardInPiecesCountOnceWholeAndReplaceAnOldCopy)
{
    test::TestHttpServer paced;
    const std::string picture = readFile(*s_tree / "DailyChallenges/Original/7_Mar_2027.jpg");
    const std::string layer = readFile(*s_tree / "DailyChallenges/Differences/7_Mar_2027.png");
    paced.route("/a.jpg", {200, picture, -1, 1ms});
    test::Route unannounced {200, layer, -1, 1ms};
    // One picture arrives with its length and the other without, which covers both ways in which
    // the end of a body is recognised.
    unannounced.sendLength = false;
    paced.route("/b.png", unannounced);
    // The successful fetch has to replace this copy, so the folder ends with two files and not
    // three.
    std::ofstream(dir / "a.jpg") << "an old copy";
    auto content = downloads(paced.baseUrl());
    auto a = content->fetch("a.jpg", "a.jpg");
    auto b = content->fetch("b.png", "b.png");
    drive(*content);
    ASSERT_TRUE(a->succeeded()) << a->error();
    ASSERT_TRUE(b->succeeded()) << b->error();
    EXPECT_TRUE(readFile(dir / "a.jpg") == picture);
    EXPECT_TRUE(readFile(dir / "b.png") == layer);
    EXPECT_EQ(snapshot(dir).size(), 2u) << "no temporary file is left";
}

TEST_F(ContentServer, AFileCountsOnlyOnceASyncOfAllOfItSucceeded)
{
    const std::vector<std::pair<std::string, std::string>> files = {
        {"DailyChallenges/Original/7_Mar_2027.jpg", "7_Mar_2027.jpg"},
        {"DailyChallenges/Differences/7_Mar_2027.png", "7_Mar_2027.png"},
        {"DailyChallenges/Positions/7_Mar_2027.json", "7_Mar_2027.json"},
    };
    // Syncs by file: a disk that never syncs, and one whose first sync of each file fails (the one
    // made while the body arrives), so that only the sync before the rename can make it count.
    std::mutex mutex;
    // Keyed by inode, since the callback is given only a descriptor; repeated syncs of one file
    // add up even if it is reopened or renamed in between.
    std::map<ino_t, int> syncs;
    auto count = [&](int fd) {
        struct stat st {};
        ::fstat(fd, &st);
        // The lock lets syncs be counted correctly even if they are made from several threads at
        // once.
        std::lock_guard lock(mutex);
        return ++syncs[st.st_ino];
    };
    // The count starts at 1, so "< 0" never holds and every sync fails while still being counted.
    // With "> 1" the first sync of a file reports failure without calling fsync, and later ones
    // return the real result.
    struct Case {
        const char* name;
        ContentDownloads::FileSync sync;
        bool counts;
    } cases[] = {
        {"every sync fails", [&](int fd) { return count(fd) < 0; }, false},
        {"the first sync of each file fails", [&](int fd) { return count(fd) > 1 && ::fsync(fd) == 0; }, true},
    };
    std::ofstream(dir / "7_Mar_2027.jpg") << "a cached day";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts must not carry over: a new file may be given the inode of a deleted one, and its
        // first sync would then pass as a second.
        syncs.clear();
        // Taken anew for each case. In the first one the cached day must survive as it was; in the
        // second it is replaced, leaving exactly the three fetched files.
        const auto before = snapshot(dir);
        auto content = downloads(s_nginx->baseUrl());
        // Set before the first fetch so that no file is synced in the ordinary way.
        content->setFileSync(c.sync);
        std::vector<std::shared_ptr<ContentFetch>> fetches;
        for (auto& [path, name] : files)
            fetches.push_back(content->fetch(path, name));
        drive(*content);
        for (size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i].first);
            ASSERT_TRUE(fetches[i]->finished());
            EXPECT_EQ(fetches[i]->succeeded(), c.counts) << fetches[i]->error();
            if (c.counts)
                EXPECT_TRUE(readFile(dir / files[i].second) == readFile(*s_tree / files[i].first));
            else
                EXPECT_NE(fetches[i]->error().find("cannot sync"), std::string::npos) << fetches[i]->error();
        }
        if (!c.counts)
            EXPECT_EQ(snapshot(dir), before) << "nothing is left or replaced";
        else
            EXPECT_EQ(snapshot(dir).size(), files.size()) << "no temporary file is left";
        // One inode for each file means that both syncs went to the same file, and that the one
        // put in place is not an unsynced copy.
        EXPECT_EQ(syncs.size(), files.size());
        for (auto [inode, times] : syncs)
            EXPECT_GE(times, 2) << "synced while arriving, and again before the rename";
    }
}

TEST_F(ContentServer, ANameThatLeavesTheFolderIsRefusedWithoutAsking)
{
    auto content = downloads(s_nginx->baseUrl());
    // The last name needs its length of 7 spelled out; without it the string would end at the NUL
    // and become a harmless "x".
    const std::vector<std::string> names = {"../Remote.json", "a/b.jpg", "..", ".", "", std::string("x\0y.jpg", 7)};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto f = content->fetch("never-asked.json", name);
        // Checked without a single poll, so the refusal has to be made within fetch itself.
        EXPECT_TRUE(f->finished());
        EXPECT_FALSE(f->succeeded());
    }
    EXPECT_EQ(content->inFlight(), 0u);
    EXPECT_EQ(s_nginx->requests("/never-asked.json"), 0);
    EXPECT_TRUE(snapshot(dir).empty());
    // This is where "../Remote.json" would have landed, one level above the data folder.
    EXPECT_FALSE(fs::exists(dir.parent_path() / "Remote.json"));
}

TEST_F(ContentServer, StaleTemporaryFilesGoAtStartAndNothingElse)
{
    // These names carry the numbered endings of temporary files, singly and combined, whereas the
    // ones below only resemble them: "notes.part" has no numbers, "a.fetched" goes on past the
    // ending, and "x.part-abc-1" has letters where digits belong.
    const char* stale[] = {"7_Mar_2027.jpg.part-123-4", "101.jpg.3.fetch", "d101.png.9.fetch.part",
                           "Remote.json.2.fetch.part-77-1"};
    const char* kept[] = {"7_Mar_2027.jpg", "notes.part", "a.fetched", "x.part-abc-1", "prefs.sqlite"};
    for (const char* f : stale)
        std::ofstream(dir / f) << "half";
    for (const char* f : kept)
        std::ofstream(dir / f) << "keep";
    // Creating the object is enough to clear the folder; no fetch is made and nothing is polled.
    auto content = downloads(s_nginx->baseUrl());
    auto after = snapshot(dir);
    // The right count together with every kept name being present proves that exactly the stale
    // files are gone.
    EXPECT_EQ(after.size(), std::size(kept));
    for (const char* f : kept)
        EXPECT_TRUE(after.count(f)) << f;
}

TEST(Reachability, AProbeSeesWhetherTheContentHostListens)
{
    test::TestHttpServer listening;
    test::TestHttpServer closed;
    // The second server runs only to obtain an address of its own; the address is read before the
    // stop, after which nothing listens there.
    const std::string closedUrl = closed.baseUrl();
    closed.stop();
    ProbeReachability up(listening.baseUrl(), 50ms);
    ProbeReachability down(closedUrl, 50ms);
    EXPECT_TRUE(down.reachable()) << "before the first answer the network counts as reachable";
    auto until = std::chrono::steady_clock::now() + 10s;
    // Waits until both have probed at least once, because a probe without an answer reports the
    // host as reachable and would say nothing about the closed port.
    while ((up.probes() == 0 || down.probes() == 0) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(up.reachable());
    EXPECT_FALSE(down.reachable());
}

TEST(Reachability, HostAndPortOfAnAddress)
{
    // With no port given, https yields 443. The brackets of an IPv6 address and a user name before
    // "@" are left out of the host, and text that is no address gives two empty strings.
    struct Case {
        const char* url;
        const char* host;
        const char* port;
    } cases[] = {
        {"https://cdn.example.org/content/", "cdn.example.org", "443"},
        {"http://127.0.0.1:8080/", "127.0.0.1", "8080"},
        {"https://[::1]:9443/x", "::1", "9443"},
        {"https://user@host.test", "host.test", "443"},
        {"not an address", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto hp = ProbeReachability::hostPortOf(c.url);
        EXPECT_EQ(hp.host, c.host);
        EXPECT_EQ(hp.port, c.port);
    }
}

} // namespace
} // namespace spotdiff
