// The preference store with real processes: a writer killed at random moments loses nothing it
// acknowledged, and two writers at once leave every write of both in an intact file.
#include "PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace spotdiff {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A child running prefs_writer, with pipes on its stdin and stdout. Every wait is bounded; the destructor
// kills and reaps a child the test did not finish with.
class WriterProcess {
public:
    explicit WriterProcess(const std::vector<std::string>& args) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
            std::vector<char*> argv{const_cast<char*>(PREFS_WRITER_PATH)};
            for (const auto& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            ::execv(PREFS_WRITER_PATH, argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toChild = in[1];
        fromChild = out[0];
    }
    ~WriterProcess() {
        if (pid > 0 && !status) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (toChild >= 0)
            ::close(toChild);
        if (fromChild >= 0)
            ::close(fromChild);
    }
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    bool started() const { return pid > 0; }

    // The next whole line of output; nullopt at end of output or when nothing comes before the deadline.
    std::optional<std::string> readLine(Clock::time_point deadline) {
        for (;;) {
            if (auto end = pending.find('\n'); end != std::string::npos) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                return line;
            }
            if (!readSome(deadline))
                return std::nullopt;
        }
    }

    // Every line still to come, up to the end of output (the child has exited or been killed).
    std::vector<std::string> drainLines(Clock::time_point deadline) {
        std::vector<std::string> lines;
        while (auto line = readLine(deadline))
            lines.push_back(std::move(*line));
        return lines;
    }

    void sendStart() { (void)!::write(toChild, "g", 1); }
    void kill() { ::kill(pid, SIGKILL); }

    // The wait status once the child has ended; nullopt when it is still running at the deadline.
    std::optional<int> wait(Clock::time_point deadline) {
        while (!status) {
            int raw = 0;
            if (::waitpid(pid, &raw, WNOHANG) == pid)
                status = raw;
            else if (Clock::now() >= deadline)
                break;
            else
                std::this_thread::sleep_for(2ms);
        }
        return status;
    }

private:
    bool readSome(Clock::time_point deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd fd{fromChild, POLLIN, 0};
        if (left <= 0 || ::poll(&fd, 1, static_cast<int>(left)) <= 0)
            return false;
        char buffer[4096];
        ssize_t n = ::read(fromChild, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        pending.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid = -1;
    int toChild = -1;
    int fromChild = -1;
    std::string pending;
    std::optional<int> status;
};

TEST(PreferenceStoreProcess, KilledWriterLosesNoAcknowledgedWrite) {
    TempFolder folder;
    const auto file = folder.path() / "prefs.sqlite";
    std::random_device seeder;
    const unsigned seed = seeder();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterMs(0, 40);

    int lastAcknowledged = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        WriterProcess writer({file.string(), "counter"});
        ASSERT_TRUE(writer.started());
        // The kill comes only after a first acknowledgement, so that every round kills a writer that is busy.
        auto first = writer.readLine(Clock::now() + 20s);
        ASSERT_TRUE(first) << "the writer acknowledged nothing";
        lastAcknowledged = std::stoi(*first);
        const auto killAt = Clock::now() + std::chrono::milliseconds(killAfterMs(random));
        while (Clock::now() < killAt)
            if (auto line = writer.readLine(killAt))
                lastAcknowledged = std::stoi(*line);
        writer.kill();
        for (const auto& line : writer.drainLines(Clock::now() + 10s))
            lastAcknowledged = std::stoi(line);
        auto status = writer.wait(Clock::now() + 10s);
        ASSERT_TRUE(status);
        ASSERT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL)
            << "the writer ended before the kill (a write failed?), status " << *status;

        auto reopened = PreferenceStore::open(file);
        ASSERT_TRUE(reopened.ok()) << reopened.error();
        const int stored = reopened.value()->getInt("counter");
        // The write in flight at the kill may have landed without being acknowledged; nothing beyond it may.
        EXPECT_GE(stored, lastAcknowledged);
        EXPECT_LE(stored, lastAcknowledged + 1);
        EXPECT_EQ(integrityCheck(file), "ok");
    }
}

// A level's completion is one transaction: whenever the kill comes, the store holds every record of a
// completion or none of it, coins and completions agree, and every acknowledged completion is there.
TEST(PreferenceStoreProcess, KilledCompletionsLeaveAllOrNoneOfTheirRecords) {
    TempFolder folder;
    const auto file = folder.path() / "prefs.sqlite";
    std::random_device seeder;
    const unsigned seed = seeder();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterMs(0, 30);
    // Half the rounds are killed while the store is still opening (before any acknowledgement).
    std::uniform_int_distribution<int> earlyKillUs(0, 3000);

    int acknowledged = 0;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        WriterProcess writer({file.string(), "complete"});
        ASSERT_TRUE(writer.started());
        if (round % 2 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(earlyKillUs(random)));
        } else {
            auto first = writer.readLine(Clock::now() + 20s);
            ASSERT_TRUE(first) << "the writer acknowledged nothing";
            acknowledged = std::stoi(*first);
            const auto killAt = Clock::now() + std::chrono::milliseconds(killAfterMs(random));
            while (Clock::now() < killAt)
                if (auto line = writer.readLine(killAt))
                    acknowledged = std::stoi(*line);
        }
        writer.kill();
        for (const auto& line : writer.drainLines(Clock::now() + 10s))
            acknowledged = std::stoi(line);
        ASSERT_TRUE(writer.wait(Clock::now() + 10s));

        auto reopened = PreferenceStore::open(file);
        ASSERT_TRUE(reopened.ok()) << reopened.error();
        const PreferenceStore& store = *reopened.value();
        const int level = store.getInt("CurrentLevel");
        int completed = 0;
        for (const auto& entry : store.all())
            completed += entry.key.rfind("LevelCompleted_", 0) == 0;
        EXPECT_GE(level, acknowledged);
        EXPECT_LE(level, acknowledged + 1);
        EXPECT_EQ(completed, level);
        EXPECT_EQ(store.getInt("TotalCoins"), 10 * level);
        EXPECT_EQ(store.getString("LastLevel"), level == 0 ? "" : "level " + std::to_string(level));
        acknowledged = level;
    }
    EXPECT_EQ(integrityCheck(file), "ok");
}

TEST(PreferenceStoreProcess, TwoProcessesAddingToOneCounterLoseNothing) {
    TempFolder folder;
    const auto file = folder.path() / "prefs.sqlite";
    constexpr int count = 200;
    WriterProcess a({file.string(), "add", "TotalCoins", std::to_string(count)});
    WriterProcess b({file.string(), "add", "TotalCoins", std::to_string(count)});
    ASSERT_TRUE(a.started() && b.started());
    ASSERT_EQ(a.readLine(Clock::now() + 20s), "ready");
    ASSERT_EQ(b.readLine(Clock::now() + 20s), "ready");
    a.sendStart();
    b.sendStart();
    for (auto* writer : {&a, &b}) {
        auto status = writer->wait(Clock::now() + 120s);
        ASSERT_TRUE(status) << "a writer did not finish";
        ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "a writer failed, status " << *status;
    }
    auto fresh = PreferenceStore::open(file);
    ASSERT_TRUE(fresh.ok()) << fresh.error();
    EXPECT_EQ(fresh.value()->getInt("TotalCoins"), 2 * count);
}

TEST(PreferenceStoreProcess, TwoWritersAtOnceKeepEveryWrite) {
    TempFolder folder;
    const auto file = folder.path() / "prefs.sqlite";
    constexpr int count = 300;
    // Opened and read before the writers start: what it reads afterwards must come from the file, not from
    // anything it held on to.
    auto watcherOpened = PreferenceStore::open(file);
    ASSERT_TRUE(watcherOpened.ok()) << watcherOpened.error();
    PreferenceStore& watcher = *watcherOpened.value();
    ASSERT_FALSE(watcher.hasKey("a0"));
    ASSERT_EQ(watcher.getInt("b0"), 0);

    WriterProcess a({file.string(), "keys", "a", std::to_string(count)});
    WriterProcess b({file.string(), "keys", "b", std::to_string(count)});
    ASSERT_TRUE(a.started() && b.started());
    ASSERT_EQ(a.readLine(Clock::now() + 20s), "ready");
    ASSERT_EQ(b.readLine(Clock::now() + 20s), "ready");
    a.sendStart();
    b.sendStart();
    for (auto* writer : {&a, &b}) {
        auto status = writer->wait(Clock::now() + 120s);
        ASSERT_TRUE(status) << "a writer did not finish";
        ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "a writer failed, status " << *status;
    }

    auto fresh = PreferenceStore::open(file);
    ASSERT_TRUE(fresh.ok()) << fresh.error();
    for (const PreferenceStore* store : {&watcher, fresh.value().get()}) {
        int wrong = 0;
        for (int i = 0; i < count; ++i)
            for (const char* prefix : {"a", "b"})
                wrong += store->getInt(prefix + std::to_string(i)) != 7 * i + 1;
        EXPECT_EQ(wrong, 0) << (store == &watcher ? "the store opened before" : "a fresh store")
                            << " misses or misreads writes";
        EXPECT_EQ(store->all().size(), 2u * count);
    }
    EXPECT_EQ(integrityCheck(file), "ok");
}

} // namespace
} // namespace spotdiff
