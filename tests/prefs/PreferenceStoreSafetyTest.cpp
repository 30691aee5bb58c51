// What keeps progress from being lost: queued writes behind another process's lock, the report when they
// keep failing, transactions, adds inside the file, backups copied over the store and WALs that are not the
// file's, read-only opening, and a full disk.
#include "PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace spotdiff {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Another connection holding the store's write lock in an open transaction, as a stuck process would.
class HeldLock {
public:
    // Needs a file whose prefs table already exists, because the INSERT would fail without it. So
    // a test opens its store first and takes the lock afterwards. BEGIN IMMEDIATE claims the write
    // lock at once, where a plain BEGIN would wait for the first write.
    explicit HeldLock(const fs::path& file) {
        sqlite3_open(file.c_str(), &db);
        held = sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('held', 1)", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldLock() { release(); }
    // Rolling back drops the 'held' row, so it never becomes visible to the store under test. A
    // test calls this to let go of the lock midway, and the destructor calls it again.
    void release() {
        if (db) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        // The null pointer turns a second call, such as the one from the destructor, into a no-op
        // instead of a double close.
        db = nullptr;
    }
    // Says whether the lock was won at construction. release() does not reset it, so it is no sign
    // that the lock is still held.
    bool held = false;

private:
    sqlite3* db = nullptr;
};

// Calls service() as frames would until done() holds or the deadline passes.
template <class Done>
bool serviceUntil(PreferenceStore& store, Done done, std::chrono::milliseconds limit = 10s) {
    const auto deadline = Clock::now() + limit;
    // The condition is tested before the clock, so a state reached by the last service() call
    // still counts as success even if the deadline passed during the sleep.
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        store.service();
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Reads through a separate read-only connection, so it sees what is committed to the file and
// nothing that a store merely holds in its queue or in an open transaction. A failed open gives
// INT_MIN, which cannot be mistaken for the 0 of a missing key.
int storedInt(const fs::path& file, const std::string& key) {
    auto opened = PreferenceStore::openReadOnly(file);
    return opened.ok() ? opened.value()->getInt(key) : INT_MIN;
}

TEST(PreferenceStoreQueue, WriteBehindAHeldLockIsQueuedWithoutWaitingAndSavedOnceTheLockGoes) {
    TempFolder folder;
    const fs::path file = folder.path() / "prefs.sqlite";
    auto opened = PreferenceStore::open(file);
    ASSERT_TRUE(opened.ok()) << opened.error();
    PreferenceStore& store = *opened.value();
    store.setWriteMode(PreferenceStore::WriteMode::Queue);
    // Committed before the lock is taken, so the later add has a stored 50 to start from and must
    // read back as 50 + 10 = 60.
    ASSERT_TRUE(store.setInt("TotalCoins", 50).ok());

    HeldLock lock(file);
    ASSERT_TRUE(lock.held);
    const auto before = Clock::now();
    // In queue mode a status that is not ok means the value has not reached the file yet. The
    // value is still kept, as the reads below show.
    Status queued = store.setInt("LevelCompleted_1", 5);
    (void)store.addInt("TotalCoins", 10);
    // The default busy timeout is 5 s; a frame must not see anything like it.
    EXPECT_LT(Clock::now() - before, 1s);
    EXPECT_FALSE(queued.ok());
    EXPECT_NE(queued.error().find("LevelCompleted_1"), std::string::npos) << queued.error();
    // One entry for LevelCompleted_1 and one for TotalCoins. The add is queued like a plain write.
    EXPECT_EQ(store.queuedWrites(), 2u);
    EXPECT_EQ(store.getInt("LevelCompleted_1"), 5) << "reads see queued writes";
    EXPECT_EQ(store.getInt("TotalCoins"), 60);
    // A retry while the lock is still held must neither drop the entries nor count them as saved.
    store.service();
    EXPECT_EQ(store.queuedWrites(), 2u);

    lock.release();
    // The number of service() calls needed is left open; only the empty queue within the time
    // limit matters. The values are then read from the file, since the store's own reads showed 5
    // and 60 even before anything was saved.
    ASSERT_TRUE(serviceUntil(store, [&] { return store.queuedWrites() == 0; }));
    EXPECT_FALSE(store.saveFailed());
    EXPECT_EQ(storedInt(file, "LevelCompleted_1"), 5);
    EXPECT_EQ(storedInt(file, "TotalCoins"), 60);
}

TEST(PreferenceStoreQueue, WritesFailingPastTheLimitAreReportedOnceAndStillSavedLater) {
    TempFolder folder;
    const fs::path file = folder.path() / "prefs.sqlite";
    auto opened = PreferenceStore::open(file);
    ASSERT_TRUE(opened.ok()) << opened.error();
    PreferenceStore& store = *opened.value();
    store.setWriteMode(PreferenceStore::WriteMode::Queue);
    // A short limit lets the failure show up within the test's patience. The wait of 400 ms
    // further down is chosen to be well beyond it.
    store.setGiveUpAfter(150ms);
    int reports = 0;
    std::string reported;
    store.setSaveFailedCallback([&](const std::string& why) { ++reports, reported = why; });

    HeldLock lock(file);
    ASSERT_TRUE(lock.held);
    (void)store.setInt("HintCounter", 2);
    // The lock stays held throughout, so the write keeps failing until the limit has passed and
    // the store declares the failure.
    ASSERT_TRUE(serviceUntil(store, [&] { return store.saveFailed(); }));
    EXPECT_EQ(reports, 1);
    EXPECT_NE(reported.find("HintCounter"), std::string::npos) << reported;
    EXPECT_NE(reported.find(file.string()), std::string::npos) << reported;
    (void)store.setInt("HintCounter", 1);
    // The condition never holds, so this runs service() for the full 400 ms, more than twice the
    // 150 ms limit. The false result is expected and ignored; what counts is that no second report
    // arrives.
    serviceUntil(store, [] { return false; }, 400ms);
    EXPECT_EQ(reports, 1) << "the player hears of it once";
    // The second write to the same key wins over the queued 2, and this 1 is also what must reach
    // the file after the release.
    EXPECT_EQ(store.getInt("HintCounter"), 1);

    lock.release();
    ASSERT_TRUE(serviceUntil(store, [&] { return store.queuedWrites() == 0; }));
    // The failed state ends once the queue has been saved, and recovery does not call the callback
    // again.
    EXPECT_FALSE(store.saveFailed());
    EXPECT_EQ(storedInt(file, "HintCounter"), 1);
    EXPECT_EQ(reports, 1);
}

// ---------------------------------------------------------------------------------------------------------
// Transactions and adds
// ---------------------------------------------------------------------------------------------------------

TEST(PreferenceStoreTransaction, OtherConnectionsSeeNoneOfItsWritesUntilItCommitsThenAll) {
    TempFolder folder;
    const fs::path file = folder.path() / "prefs.sqlite";
    auto opened = PreferenceStore::open(file);
    ASSERT_TRUE(opened.ok()) << opened.error();
    PreferenceStore& store = *opened.value();
    {
        // Transactions nest. Only the commit of the outermost one makes the writes visible to
        // other connections, so the inner commit below leaves the file showing 0 for both keys.
        PreferenceStore::Transaction outer(store);
        ASSERT_TRUE(store.setInt("LevelCompleted_3", 5).ok());
        {
            PreferenceStore::Transaction inner(store);
            ASSERT_TRUE(store.addInt("TotalCoins", 10).ok());
            ASSERT_TRUE(inner.commit().ok());
        }
        EXPECT_EQ(store.getInt("TotalCoins"), 10) << "its own reads see the group";
        // storedInt opens its own connection while the transaction is still open, and reads 0
        // because the key is missing from the last committed state.
        EXPECT_EQ(storedInt(file, "LevelCompleted_3"), 0);
        EXPECT_EQ(storedInt(file, "TotalCoins"), 0) << "an inner commit writes nothing yet";
        ASSERT_TRUE(outer.commit().ok());
    }
    EXPECT_EQ(storedInt(file, "LevelCompleted_3"), 5);
    EXPECT_EQ(storedInt(file, "TotalCoins"), 10);
    {
        PreferenceStore::Transaction ended(store);
        (void)store.setInt("CurrentLevel", 4);
    } // ending without commit() commits
    EXPECT_EQ(storedInt(file, "CurrentLevel"), 4);
}

TEST(PreferenceStoreTransaction, AddCountsFromZeroAndStaysWithinInt) {
    TempFolder folder;
    const fs::path file = folder.path() / "prefs.sqlite";
    // One add on key "k": before prepares the key, delta is added, and expected is the result both
    // in the open store and in the file after closing.
    struct AddCase {
        const char* name;
        std::function<void(PreferenceStore&)> before;
        int delta;
        int expected;
    };
    // The last two rows cross the ends of the range. INT_MAX - 1 plus 5 would pass the top by 4
    // and must stop at INT_MAX; INT_MIN + 1 minus 5 must stop at INT_MIN. The string "12" is not
    // parsed, so adding 3 gives 3, not 15.
    const AddCase cases[] = {
        {"missing key", [](PreferenceStore&) {}, 10, 10},
        {"existing int", [](PreferenceStore& s) { (void)s.setInt("k", 40); }, -15, 25},
        {"a string counts as zero", [](PreferenceStore& s) { (void)s.setString("k", "12"); }, 3, 3},
        {"above the largest int", [](PreferenceStore& s) { (void)s.setInt("k", INT_MAX - 1); }, 5, INT_MAX},
        {"below the smallest int", [](PreferenceStore& s) { (void)s.setInt("k", INT_MIN + 1); }, -5, INT_MIN},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the same key, so the file goes first; otherwise "missing key" would be
        // the only case sure to start without a value.
        fs::remove(file);
        auto opened = PreferenceStore::open(file);
        ASSERT_TRUE(opened.ok()) << opened.error();
        c.before(*opened.value());
        ASSERT_TRUE(opened.value()->addInt("k", c.delta).ok());
        EXPECT_EQ(opened.value()->getInt("k"), c.expected);
        // Closes the store, so the next check proves the sum is in the file and not just in this
        // object.
        opened.value().reset();
        EXPECT_EQ(storedInt(file, "k"), c.expected);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Backups, and WALs that are not the file's
// ---------------------------------------------------------------------------------------------------------

void copyFile(const fs::path& from, const fs::path& to) { writeBytes(to, readBytes(from)); }

// A store's files as a kill leaves them: the main file and its WAL with the last commits.
struct Snapshot {
    std::string main, wal;
};

// The return value is built while the store is still open, before the local variable is destroyed.
// That order matters: a clean close would empty the WAL, and the snapshot would no longer look
// like the files of a killed process.
Snapshot snapshotWhileOpen(const fs::path& file, const std::function<void(PreferenceStore&)>& writes) {
    auto opened = PreferenceStore::open(file);
    // EXPECT is used because the ASSERT macros return without a value, which a function returning
    // a Snapshot cannot do.
    EXPECT_TRUE(opened.ok()) << opened.error();
    writes(*opened.value());
    return {readBytes(file), readBytes(file.string() + "-wal")};
}

// A clean close leaves the file standing alone and the WAL at its working size, holding no frame; the
// commits of a new store and of the next session overwrite what the WAL owns instead of growing it.
TEST(PreferenceStoreWal, CleanCloseLeavesAFileThatStandsAloneAndAWalReadyForTheNextCommits) {
    TempFolder folder;
    const fs::path file = folder.path() / "prefs.sqlite";
    const std::string wal = file.string() + "-wal";
    // Measured once, right after the new store is opened, and kept for the second session, so both
    // sessions are held to the same WAL size.
    std::uintmax_t prepared = 0;
    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE(session == 0 ? "a new store" : "reopened after a clean close");
        auto opened = PreferenceStore::open(file);
        ASSERT_TRUE(opened.ok()) << opened.error();
        if (session == 0)
            prepared = fs::file_size(wal);
        // A WAL frame is a 24-byte header followed by one page, here 4096 bytes, so each frame
        // takes 4120 bytes. The WAL must have room for a full checkpoint interval of them before
        // the first commit.
        EXPECT_GE(fs::file_size(wal), std::uintmax_t{PreferenceStore::walCheckpointPages} * (4096 + 24));
        // Adding the session number changes each value between rounds: key49 is 49 in the first
        // and 50 in the second, so a value left from the first session would be noticed.
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(opened.value()->setInt("key" + std::to_string(i), i + session).ok());
        EXPECT_EQ(fs::file_size(wal), prepared) << "the commits grew the WAL";
        opened.value().reset();

        const std::string closed = readBytes(wal);
        EXPECT_EQ(closed.size(), prepared);
        // A WAL of nothing but zero bytes has no valid header, so SQLite finds no frame in it to
        // replay.
        EXPECT_EQ(closed.find_first_not_of('\0'), std::string::npos) << "the closed WAL still holds frames";
        // Only the main file is copied, without its WAL, so the value read there must have been
        // moved into the main file by the close.
        TempFolder elsewhere;
        copyFile(file, elsewhere.path() / "prefs.sqlite");
        EXPECT_EQ(storedInt(elsewhere.path() / "prefs.sqlite", "key49"), 49 + session);
    }
}

TEST(PreferenceStoreWal, ABackupCopiedOverAKilledStoreOpensAsTheBackupAndAForeignWalIsNotReplayed) {
    TempFolder folder;
    const fs::path file = folder.path() / "prefs.sqlite";
    const std::string wal = file.string() + "-wal";
    {
        auto opened = PreferenceStore::open(file);
        ASSERT_TRUE(opened.ok()) << opened.error();
        ASSERT_TRUE(opened.value()->setInt("TotalCoins", 100).ok());
    }
    // Taken after the store has closed, so these bytes alone hold the 100 and need no WAL.
    const std::string backup = readBytes(file);
    {
        auto opened = PreferenceStore::open(file);
        ASSERT_TRUE(opened.ok()) << opened.error();
        ASSERT_TRUE(opened.value()->setInt("TotalCoins", 200).ok());
    }
    // Three sessions build up the history: 100 closed and backed up, 200 closed into the main
    // file, then 300 and LevelCompleted_9 caught in the WAL of a store that is still open.
    const Snapshot killed = snapshotWhileOpen(file, [](PreferenceStore& s) {
        ASSERT_TRUE(s.setInt("TotalCoins", 300).ok());
        ASSERT_TRUE(s.setInt("LevelCompleted_9", 5).ok());
    });
    // The WAL header is 32 bytes long, so anything with frames must be longer than that.
    ASSERT_GT(killed.wal.size(), 32u);

    TempFolder other;
    const Snapshot foreign = snapshotWhileOpen(other.path() / "prefs.sqlite", [](PreferenceStore& s) {
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(s.setInt("Other" + std::to_string(i), i).ok());
    });

    // replayed tells whether the WAL belongs to the main file beside it. It settles four
    // expectations at once: whether read-only opening succeeds, whether LevelCompleted_9 is there,
    // whether a .refused file is absent, and, through coins, which total is read.
    struct WalCase {
        const char* name;
        std::string main, wal;
        int coins;
        bool replayed;
    };
    // The expected coins show which source won: 300 comes from the killed store's own WAL, 100
    // from the backup's main file, and 200 from the killed store's main file once the foreign WAL
    // has been turned down.
    const WalCase cases[] = {
        {"the killed store recovers its WAL", killed.main, killed.wal, 300, true},
        {"a backup copied over the killed store", backup, killed.wal, 100, false},
        {"another store's WAL", killed.main, foreign.wal, 200, false},
    };
    for (const WalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The -shm file is an index of the WAL, so one left by the previous case would describe
        // other contents. An old .refused file would likewise spoil the check that this case
        // produces one or none.
        fs::remove(file.string() + "-shm");
        fs::remove(wal + ".refused");
        writeBytes(file, c.main);
        writeBytes(wal, c.wal);
        {
            // Must run before open(), which puts a foreign WAL aside and would change the case.
            // Read-only opening reports an error for such a WAL. The inner block closes this
            // connection before the store is opened for writing.
            auto readOnly = PreferenceStore::openReadOnly(file);
            EXPECT_EQ(readOnly.ok(), c.replayed) << (readOnly.ok() ? "" : readOnly.error());
        }
        auto opened = PreferenceStore::open(file);
        ASSERT_TRUE(opened.ok()) << opened.error();
        EXPECT_EQ(opened.value()->getInt("TotalCoins"), c.coins);
        EXPECT_EQ(opened.value()->hasKey("LevelCompleted_9"), c.replayed);
        EXPECT_FALSE(opened.value()->hasKey("Other3"));
        EXPECT_EQ(fs::exists(wal + ".refused"), !c.replayed) << "a refused WAL is kept aside";
        // A store that has just put a WAL aside must still accept a new write and keep it through
        // a close.
        ASSERT_TRUE(opened.value()->setInt("After", 1).ok());
        opened.value().reset();
        EXPECT_EQ(storedInt(file, "After"), 1);
        EXPECT_EQ(integrityCheck(file), "ok");
    }
}

TEST(PreferenceStoreWal, ReadOnlyOpeningWritesNothing) {
    TempFolder folder;
    const fs::path file = folder.path() / "prefs.sqlite";
    const Snapshot killed = snapshotWhileOpen(file, [](PreferenceStore& s) { ASSERT_TRUE(s.setInt("TotalCoins", 7).ok()); });
    // snapshotWhileOpen closed its store on return, which changed the files on disk. Writing the
    // snapshot back restores the state a kill would have left, with the 7 still to be found
    // through the WAL.
    writeBytes(file, killed.main);
    writeBytes(file.string() + "-wal", killed.wal);
    fs::remove(file.string() + "-shm");
    auto opened = PreferenceStore::openReadOnly(file);
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(opened.value()->getInt("TotalCoins"), 7);
    Status refused = opened.value()->setInt("TotalCoins", 8);
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find(file.string()), std::string::npos) << refused.error();
    EXPECT_EQ(opened.value()->getInt("TotalCoins"), 7);
    // Closed before the bytes are compared, so that anything written on closing would be caught as
    // well.
    opened.value().reset();
    // Compared inside EXPECT_TRUE so that a failure does not print the binary contents of both
    // files.
    EXPECT_TRUE(readBytes(file) == killed.main) << "the file changed";
    EXPECT_TRUE(readBytes(file.string() + "-wal") == killed.wal) << "the WAL changed";
    EXPECT_FALSE(PreferenceStore::openReadOnly(folder.path() / "none.sqlite").ok());

    // A store killed as it was being made: the file exists, its table does not yet.
    const fs::path unmade = folder.path() / "unmade.sqlite";
    // SQLite takes a file of zero bytes as an empty database. Reading it must give no entries, and
    // the size check at the end shows that no table was created along the way.
    writeBytes(unmade, "");
    auto empty = PreferenceStore::openReadOnly(unmade);
    ASSERT_TRUE(empty.ok()) << empty.error();
    EXPECT_TRUE(empty.value()->all().empty());
    empty.value().reset();
    EXPECT_EQ(fs::file_size(unmade), 0u);
}

// ---------------------------------------------------------------------------------------------------------
// A full disk
// ---------------------------------------------------------------------------------------------------------

// A small tmpfs of its own, mounted over a temporary folder; unmounted again at the end.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& where) : path(where) {
        // Mounting needs privileges, so failure is an expected outcome: mounted stays false, the
        // test skips itself and the destructor leaves the folder alone.
        mounted = ::mount("tmpfs", where.c_str(), "tmpfs", 0, "size=512k") == 0;
    }
    // MNT_DETACH takes the mount out of the tree even if a file on it is still open, so the folder
    // underneath can be removed.
    ~SmallDisk() {
        if (mounted)
            ::umount2(path.c_str(), MNT_DETACH);
    }
    // Fills what is left with one file.
    void fill() {
        FILE* out = std::fopen((path / "filler").c_str(), "wb");
        std::string block(4096, 'x');
        // Flushing after each block hands it to the file system, so a full disk stops the loop.
        // Without the flush, fwrite could report success for bytes still sitting in the stream's
        // buffer.
        while (out && std::fwrite(block.data(), 1, block.size(), out) == block.size() && std::fflush(out) == 0) {
        }
        if (out)
            std::fclose(out);
    }
    void makeRoom() { fs::remove(path / "filler"); }
    fs::path path;
    bool mounted = false;
};

TEST(PreferenceStoreFullDisk, OpensWithWhatIsStoredQueuesWritesAndLosesNothing) {
    TempFolder folder;
    // Declared after the folder, so it is destroyed first and the mount is gone before the folder
    // is removed.
    SmallDisk disk(folder.path());
    if (!disk.mounted)
        GTEST_SKIP() << "cannot mount a tmpfs here (not root, or no mount permission)";
    const fs::path file = folder.path() / "prefs.sqlite";
    {
        auto opened = PreferenceStore::open(file);
        ASSERT_TRUE(opened.ok()) << opened.error();
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(opened.value()->setString("Level" + std::to_string(i), std::string(100, 'a' + i % 26)).ok());
        ASSERT_TRUE(opened.value()->setInt("TotalCoins", 120).ok());
    }
    // The close has already moved everything into the main file, so removing these two loses no
    // data. It means the next open has to do without them on a disk that has no room to create
    // them.
    fs::remove(file.string() + "-shm");
    fs::remove(file.string() + "-wal");
    // Comes after the removals, so the filler also takes up the space they freed.
    disk.fill();

    {
        auto opened = PreferenceStore::open(file);
        ASSERT_TRUE(opened.ok()) << opened.error();
        PreferenceStore& store = *opened.value();
        store.setWriteMode(PreferenceStore::WriteMode::Queue);
        store.setGiveUpAfter(100ms);
        int reports = 0;
        store.setSaveFailedCallback([&](const std::string&) { ++reports; });
        EXPECT_EQ(store.getInt("TotalCoins"), 120);
        EXPECT_EQ(store.getString("Level3"), std::string(100, 'd'));
        // 200 values of 2000 bytes make 400,000 bytes that cannot be stored. The results are
        // ignored because failure is expected; the reads below show that the store remains usable.
        for (int i = 0; i < 200; ++i)
            (void)store.setString("Big" + std::to_string(i), std::string(2000, 'z'));
        (void)store.addInt("TotalCoins", 10);
        // The store itself answers 120 + 10 = 130 from its queue, although the file still says
        // 120.
        EXPECT_EQ(store.getInt("TotalCoins"), 130);
        ASSERT_TRUE(serviceUntil(store, [&] { return store.saveFailed(); }));
        EXPECT_EQ(reports, 1);
    }
    disk.makeRoom();
    // The store closed while the disk was still full, so the queued add never reached the file and
    // the total is the 120 stored earlier. What had been saved before the disk filled up must be
    // intact.
    auto reopened = PreferenceStore::open(file);
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    EXPECT_EQ(reopened.value()->getInt("TotalCoins"), 120);
    // 39 % 26 is 13, so Level39 is a hundred times the letter 'n'.
    EXPECT_EQ(reopened.value()->getString("Level39"), std::string(100, 'a' + 39 % 26));
    EXPECT_EQ(integrityCheck(file), "ok");
}

} // namespace
} // namespace spotdiff
