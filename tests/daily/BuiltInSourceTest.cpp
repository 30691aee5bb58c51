// The built-in source's place in the download path: a generator of the agreed shape (its own worker
// thread, files written whole at their destination) plugged in where no server is configured. The
// flows cannot tell it from a web server: today's challenge arrives at launch, a missing file takes
// the failure branch, and what the generator makes is checked like any download.
#include "daily/GeneratorContentSource.h"
#include "progress/GameManager.h"
#include "support/BuiltInLayerPng.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace spotdiff::test {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Answers content paths from a table on a worker thread, writing destination + ".part", then renaming.
class TableGenerator {
public:
    struct Done {
        uint64_t id;
        bool ok;
        int status;
        std::string error;
    };
    explicit TableGenerator(std::map<std::string, std::string> files) : m_files(std::move(files))
    {
        // Started in the body, when every member is ready for the thread to use.
        m_worker = std::thread([this] { work(); });
    }
    ~TableGenerator()
    {
        {
            // The flag is set under the lock so the worker can't miss it between testing its
            // condition and going to sleep. The join below then waits for a job in progress; jobs
            // still queued are dropped.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_worker.join();
    }
    uint64_t request(std::string path, fs::path destination)
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back({++m_next, std::move(path), std::move(destination)});
        // Counted until takeFinished hands the result over, not just until the file is written, so
        // a finished result nobody has collected still counts as in flight.
        ++m_inFlight;
        m_wake.notify_all();
        return m_next;
    }
    std::vector<Done> takeFinished()
    {
        std::lock_guard lock(m_mutex);
        std::vector<Done> out;
        out.swap(m_done);
        m_inFlight -= out.size();
        return out;
    }
    size_t inFlight() const
    {
        std::lock_guard lock(m_mutex);
        return m_inFlight;
    }

private:
    struct Job {
        uint64_t id;
        std::string path;
        fs::path destination;
    };
    void work()
    {
        std::unique_lock lock(m_mutex);
        while (true) {
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            Job job = m_queue.front();
            m_queue.pop_front();
            auto it = m_files.find(job.path);
            // File work runs without the lock, so request and takeFinished don't wait for the
            // disk. The iterator stays valid because m_files isn't changed after construction.
            lock.unlock();
            // Starts as the answer for an unknown path and is replaced only after the file has
            // been renamed into place.
            Done done {job.id, false, 404, "no such content: " + job.path};
            if (it != m_files.end()) {
                fs::path part = job.destination;
                part += ".part";
                // The temporary stream is closed at the end of this statement, so its bytes are
                // written out before the rename makes the file appear under its final name.
                std::ofstream(part, std::ios::binary) << it->second;
                fs::rename(part, job.destination);
                done = {job.id, true, 200, ""};
            }
            // Taken again for m_done and for the wait at the top of the loop, which needs it held.
            lock.lock();
            m_done.push_back(done);
        }
    }
    std::map<std::string, std::string> m_files;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    std::vector<Done> m_done;
    size_t m_inFlight = 0;
    uint64_t m_next = 0;
    bool m_stopping = false;
    std::thread m_worker;
};

HarnessOptions builtIn(std::map<std::string, std::string> files, const std::string& now)
{
    HarnessOptions o;
    o.offline = false;
    o.now = now;
    // The lambda holds its own copy of the table, so a test can change its files afterwards
    // without touching a harness already built.
    o.makeBuiltInSource = [files] { return std::make_unique<GeneratorContentSource<TableGenerator>>(files); };
    return o;
}

TEST(BuiltInSource, FlowsRunThroughItAsThroughAServer)
{
    const fs::path level = Game::defaultResourceDir() / "Levels_Internal/1";
    // Both days use level 1 of the game's own resources, so the only difference between their
    // files is the 8 March picture.
    std::map<std::string, std::string> files = {
        {"DailyChallenges/Original/7_Mar_2027.jpg", readFile(level / "Org.jpg")},
        {"DailyChallenges/Differences/7_Mar_2027.png", builtInLayerPng(level)},
        {"DailyChallenges/Positions/7_Mar_2027.json", readFile(level / "1.json")},
        {"Remote.json", R"({"ShowAds":"False","NumberOfLives":2,"isChristmas":"False"})"},
        // 8 Mar 2027: the generator makes a picture that is not one.
        {"DailyChallenges/Original/8_Mar_2027.jpg", "not a picture"},
        {"DailyChallenges/Differences/8_Mar_2027.png", builtInLayerPng(level)},
        {"DailyChallenges/Positions/8_Mar_2027.json", readFile(level / "1.json")},
    };
    {
        GameHarness h(builtIn(files, "2027-03-07T10:00"));
        ASSERT_TRUE(h.waitDownloads());
        for (const char* ext : {".jpg", ".png", ".json"})
            EXPECT_TRUE(fs::is_regular_file(h.dataDir() / ("7_Mar_2027" + std::string(ext)))) << ext;
        // Compared inside EXPECT_TRUE so that a mismatch doesn't print two whole pictures.
        EXPECT_TRUE(readFile(h.dataDir() / "7_Mar_2027.png") == files["DailyChallenges/Differences/7_Mar_2027.png"]);
        EXPECT_EQ(h.prefs().getString("isChristmas"), "False");
        // The configuration's NumberOfLives is stored under a different key, Number_of_lives.
        EXPECT_EQ(h.prefs().getInt("Number_of_lives"), 2);
        EXPECT_EQ(h.prefs().getString("ShowAds"), "False");
    }
    {
        GameHarness h(builtIn(files, "2027-03-08T10:00"));
        ASSERT_TRUE(h.waitDownloads());
        // The differences picture and the positions are the same good files as the day before, but
        // one bad file drops the whole level, so none of the three may remain.
        for (const char* ext : {".jpg", ".png", ".json"})
            EXPECT_FALSE(fs::exists(h.dataDir() / ("8_Mar_2027" + std::string(ext)))) << ext;
        for (const auto& e : fs::directory_iterator(h.dataDir()))
            EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << e.path();
    }
    {
        // Removed before builtIn copies the table, so this harness gets a 404 for its
        // configuration.
        files.erase("Remote.json");
        HarnessOptions o = builtIn(files, "2027-03-07T10:00");
        // Set beforehand to a value unlike the False of the configuration above, so a stray write
        // would show.
        o.prefs = {{"isChristmas", std::string("True")}};
        GameHarness h(o);
        ASSERT_TRUE(h.waitDownloads());
        EXPECT_EQ(h.prefs().getString("isChristmas"), "True") << "a failed configuration changes nothing";
        EXPECT_FALSE(fs::exists(h.dataDir() / "Remote.json"));
    }
}

} // namespace
} // namespace spotdiff::test
