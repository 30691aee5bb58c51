// The game's one way to read and write a preference: what it reads and writes reaches the store,
// and a write the store refuses is logged with its key and the store's error, never dropped.
#include "core/Prefs.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Services.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace spotdiff {
namespace {

namespace fs = std::filesystem;

bool logged(const std::string& piece)
{
    const auto& lines = recentLog();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(piece) != std::string::npos; });
}

// A store in a fresh temporary folder, wired into Services for the test's length.
class GamePrefs : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "spotdiff-core-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        file = m_folder / "prefs.sqlite";
        auto opened = PreferenceStore::open(file, std::chrono::milliseconds(50));
        ASSERT_TRUE(opened.ok()) << opened.error();
        store = std::move(opened.value());
        Services::get().prefs = store.get();
        setLogQuiet(true);
        clearRecentLog();
    }
    void TearDown() override
    {
        releaseLock();
        Services::get().prefs = nullptr;
        store.reset();
        setLogQuiet(false);
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    // Another connection holds the write lock, as a stuck second process would.
    void holdLock()
    {
        ASSERT_EQ(sqlite3_open(file.c_str(), &m_other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(m_other, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('held', 1)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    void releaseLock()
    {
        if (!m_other)
            return;
        sqlite3_exec(m_other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_other);
        m_other = nullptr;
    }

    fs::path file;
    std::unique_ptr<PreferenceStore> store;

private:
    fs::path m_folder;
    sqlite3* m_other = nullptr;
};

TEST_F(GamePrefs, ReadsAndWritesReachTheStore)
{
    prefs::setInt("TotalCoins", 75);
    prefs::setString("isChristmas", "yes");
    EXPECT_EQ(store->getInt("TotalCoins"), 75);
    EXPECT_EQ(store->getString("isChristmas"), "yes");
    ASSERT_TRUE(store->setInt("HintCounter", 2).ok());
    EXPECT_EQ(prefs::getInt("HintCounter"), 2);
    EXPECT_EQ(prefs::getString("isChristmas"), "yes");
    EXPECT_TRUE(prefs::hasKey("HintCounter"));
    EXPECT_FALSE(prefs::hasKey("Missing"));
    EXPECT_EQ(prefs::getInt("Missing"), 0);
    EXPECT_EQ(prefs::getString("Missing"), "");
    EXPECT_TRUE(recentLog().empty());
}

TEST_F(GamePrefs, RefusedWriteIsLoggedWithKeyAndStoreErrorAndTheOldValueStays)
{
    prefs::setInt("TotalCoins", 50);
    prefs::setString("isChristmas", "no");
    holdLock();
    prefs::setInt("TotalCoins", 60);
    prefs::setString("isChristmas", "yes");
    EXPECT_TRUE(logged("preference TotalCoins: ")) << "a refused int write must be logged with its key";
    EXPECT_TRUE(logged("preference isChristmas: ")) << "a refused string write must be logged with its key";
    EXPECT_TRUE(logged(file.string())) << "the line carries the store's own error, which names the file";
    EXPECT_EQ(prefs::getInt("TotalCoins"), 50);
    EXPECT_EQ(prefs::getString("isChristmas"), "no");
    releaseLock();
    prefs::setInt("TotalCoins", 60);
    EXPECT_EQ(store->getInt("TotalCoins"), 60);
}

// An unchanged value is not written again (each write is a synced commit): with the store locked,
// only the writes that change something can fail and be logged.
TEST_F(GamePrefs, SetIfChangedWritesOnlyAMissingOrDifferentValue)
{
    prefs::setInt("RateCounter1", 0);
    prefs::setInt("RateCounter3", 2);
    holdLock();
    prefs::setIntIfChanged("RateCounter1", 0);
    EXPECT_FALSE(logged("RateCounter1")) << "an equal value must not be written";
    prefs::setIntIfChanged("RateCounter3", 0);
    EXPECT_TRUE(logged("preference RateCounter3: "));
    prefs::setIntIfChanged("RateCounter10", 0);
    EXPECT_TRUE(logged("preference RateCounter10: ")) << "a missing key holds no value yet and must be written";
}

TEST(GamePrefsUnwired, WriteWithoutAStoreIsLoggedWithItsKey)
{
    ASSERT_EQ(Services::get().prefs, nullptr);
    setLogQuiet(true);
    clearRecentLog();
    prefs::setInt("CurrentLevel", 4);
    prefs::setString("isChristmas", "yes");
    EXPECT_TRUE(logged("preference CurrentLevel: no preference store"));
    EXPECT_TRUE(logged("preference isChristmas: no preference store"));
    EXPECT_EQ(prefs::getInt("CurrentLevel"), 0);
    setLogQuiet(false);
}

} // namespace
} // namespace spotdiff
