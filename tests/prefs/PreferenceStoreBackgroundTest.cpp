// Writes committed in the background: read back at once, durable once settled (or by the next call, or
// the close), in the order they were made; a commit that fails behind another process's lock is kept
// and retried like any queued write.
#include "PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <thread>

namespace spotdiff {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

int storedInt(const fs::path& file, const std::string& key) {
    auto opened = PreferenceStore::openReadOnly(file);
    return opened.ok() ? opened.value()->getInt(key) : INT_MIN;
}

std::string storedString(const fs::path& file, const std::string& key) {
    auto opened = PreferenceStore::openReadOnly(file);
    return opened.ok() ? opened.value()->getString(key) : "(cannot open)";
}

std::unique_ptr<PreferenceStore> openInBackgroundMode(const fs::path& file) {
    auto opened = PreferenceStore::open(file);
    if (!opened.ok())
        return nullptr;
    std::unique_ptr<PreferenceStore> store = std::move(opened.value());
    store->setWriteMode(PreferenceStore::WriteMode::Queue);
    store->setCommitMode(PreferenceStore::CommitMode::Background);
    return store;
}

TEST(PreferenceStoreBackground, WritesReadBackAtOnceAndAreInTheFileInTheirOrderOnceSettled) {
    TempFolder folder;
    const fs::path file = folder.path() / "prefs.sqlite";
    auto store = openInBackgroundMode(file);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->setInt("TotalCoins", 100).ok());
    store->settle();
    const int commitsBefore = store->commits();

    ASSERT_TRUE(store->setInt("CurrentLevel", 2).ok());
    EXPECT_TRUE(store->committing());
    EXPECT_EQ(store->getInt("CurrentLevel"), 2) << "a read while the commit runs sees the write";
    // Each of these waits for the commit before it; the last value of a key is the one that stays.
    ASSERT_TRUE(store->setInt("CurrentLevel", 3).ok());
    ASSERT_TRUE(store->addInt("TotalCoins", 25).ok());
    ASSERT_TRUE(store->addInt("TotalCoins", -5).ok());
    ASSERT_TRUE(store->setString("PlayerName", "Ann").ok());
    EXPECT_EQ(store->getInt("TotalCoins"), 120);

    store->settle();
    EXPECT_FALSE(store->committing());
    EXPECT_EQ(store->queuedWrites(), 0u);
    EXPECT_EQ(store->commits() - commitsBefore, 5);
    EXPECT_EQ(storedInt(file, "CurrentLevel"), 3);
    EXPECT_EQ(storedInt(file, "TotalCoins"), 120);
    EXPECT_EQ(storedString(file, "PlayerName"), "Ann");

    // Back to committing in the call: nothing is left running after a write.
    store->setCommitMode(PreferenceStore::CommitMode::Inline);
    ASSERT_TRUE(store->setInt("CurrentLevel", 4).ok());
    EXPECT_FALSE(store->committing());
    EXPECT_EQ(storedInt(file, "CurrentLevel"), 4);
}

TEST(PreferenceStoreBackground, ClosingTheStoreFinishesTheCommitStillRunning) {
    TempFolder folder;
    const fs::path file = folder.path() / "prefs.sqlite";
    {
        auto store = openInBackgroundMode(file);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->setInt("LevelCompleted_7", 5).ok());
        ASSERT_TRUE(store->addInt("TotalCoins", 30).ok());
    }
    EXPECT_EQ(storedInt(file, "LevelCompleted_7"), 5);
    EXPECT_EQ(storedInt(file, "TotalCoins"), 30);
    EXPECT_EQ(integrityCheck(file), "ok");
}

TEST(PreferenceStoreBackground, ACommitHeldUpByAnotherProcessIsKeptAndSavedWhenTheLockGoes) {
    TempFolder folder;
    const fs::path file = folder.path() / "prefs.sqlite";
    auto store = openInBackgroundMode(file);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->setInt("HintCounter", 3).ok());
    store->settle();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('held', 1)", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(store->setInt("HintCounter", 2).ok()) << "the call does not wait for its commit";
    store->settle();
    EXPECT_EQ(store->queuedWrites(), 1u) << "the failed commit's write stays queued";
    EXPECT_EQ(store->getInt("HintCounter"), 2);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (store->queuedWrites() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
        store->service(); // a retry, in the background too
        store->settle();
    }
    EXPECT_EQ(store->queuedWrites(), 0u);
    EXPECT_FALSE(store->saveFailed());
    EXPECT_EQ(storedInt(file, "HintCounter"), 2);
}

} // namespace
} // namespace spotdiff
