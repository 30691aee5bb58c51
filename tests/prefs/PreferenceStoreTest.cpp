// The preference store in one process: what reads give back, what open() refuses without touching the
// file, and what a failed write says.
#include "PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#endif

#include <algorithm>
#include <climits>
#include <functional>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace spotdiff {
namespace {

namespace fs = std::filesystem;
using Value = std::variant<int, std::string>;

Status put(PreferenceStore& store, const std::string& key, const Value& value) {
    // get_if gives null when the variant holds text, so the alternative held picks the setter and
    // thereby the kind of entry that is stored.
    if (auto* number = std::get_if<int>(&value))
        return store.setInt(key, *number);
    const std::string& text = std::get<std::string>(value);
    // An empty text goes in as `{}` would at a call site: a view whose data() is null.
    return store.setString(key, text.empty() ? std::string_view() : std::string_view(text));
}

Result<std::unique_ptr<PreferenceStore>> openIn(const TempFolder& folder) {
    return PreferenceStore::open(folder.path() / "prefs.sqlite");
}

// ---------------------------------------------------------------------------------------------------------
// What reads give back
// ---------------------------------------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    std::vector<std::pair<std::string, Value>> writes; // in order
    // All cases share one store and are read only after all of them have written, so a key read
    // here must not be written by another case with a different outcome.
    std::string key;                                   // the key read afterwards
    // Stays 0 for text, even text that looks like a number, just as expectedString stays empty for
    // an int: a read of the wrong kind gives the default.
    int expectedInt;
    std::string expectedString;
    // The only field that tells a stored 0 or empty string from a missing key, since both read
    // back the same.
    bool expectedHasKey;
};

// A megabyte with a pattern that repeats every 53 bytes: index 0 gives 'A', 1 gives 'H', and 8
// gives 56 % 53 = 3, so 'D'. As 4096 is not a multiple of 53, a lost or swapped page would show up
// in the comparison.
const std::string megabyte = [] {
    std::string text(1 << 20, '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('A' + i * 7 % 53);
    return text;
}();

// Defined after megabyte, which it copies: within one source file such objects are initialised in
// the order they are defined.
const std::vector<ReadCase> readCases = {
    {"missing key reads defaults", {}, "HintCounter", 0, "", false},
    {"int", {{"TotalCoins", 50}}, "TotalCoins", 50, "", true},
    {"zero is a value, not a missing key", {{"Sound", 0}}, "Sound", 0, "", true},
    {"smallest int", {{"low", INT_MIN}}, "low", INT_MIN, "", true},
    {"largest int", {{"high", INT_MAX}}, "high", INT_MAX, "", true},
    {"rewritten int keeps the last value", {{"CurrentLevel", 1}, {"CurrentLevel", 12}}, "CurrentLevel", 12, "", true},
    {"string", {{"ShowAds", std::string("True")}}, "ShowAds", 0, "True", true},
    {"empty string is a value", {{"isChristmas", std::string()}}, "isChristmas", 0, "", true},
    {"number-like string stays a string", {{"n42", std::string("42")}}, "n42", 0, "42", true},
    {"leading zeros survive", {{"n007", std::string("007")}}, "n007", 0, "007", true},
    {"string replaces int", {{"kind1", 5}, {"kind1", std::string("five")}}, "kind1", 0, "five", true},
    {"int replaces string", {{"kind2", std::string("five")}, {"kind2", 5}}, "kind2", 5, "", true},
    {"unicode key and value", {{"Größe_日本_🎉", std::string("Ünïcödé ✓ 漢字")}}, "Größe_日本_🎉", 0, "Ünïcödé ✓ 漢字", true},
    {"embedded NUL", {{"nul", std::string("a\0b", 3)}}, "nul", 0, std::string("a\0b", 3), true},
    {"one megabyte value", {{"big", megabyte}}, "big", 0, megabyte, true},
    {"quotes in a key are just text", {{"x'); DROP TABLE prefs; --", 3}}, "x'); DROP TABLE prefs; --", 3, "", true},
    {"empty key", {{"", 9}}, "", 9, "", true},
    {"keys are case-sensitive", {{"Music", 1}}, "music", 0, "", false},
    {"a key is not a prefix match", {{"LevelLocked_1", 5}}, "LevelLocked_10", 0, "", false},
};

TEST(PreferenceStore, ReadsGiveBackWhatWasWrittenAlsoAfterReopening) {
    TempFolder folder;
    // Shared by both passes, so the reopened store is held to exactly the same expectations as the
    // one that did the writing.
    auto checkAll = [](const PreferenceStore& store, const char* when) {
        for (const auto& c : readCases) {
            SCOPED_TRACE(std::string(c.name) + ", " + when);
            EXPECT_EQ(store.getInt(c.key), c.expectedInt);
            EXPECT_EQ(store.getString(c.key), c.expectedString);
            EXPECT_EQ(store.hasKey(c.key), c.expectedHasKey);
        }
    };
    {
        auto opened = openIn(folder);
        ASSERT_TRUE(opened.ok()) << opened.error();
        // The writes of a case run in the listed order, which the rewriting cases depend on: kind1
        // must end as a string and kind2 as an int.
        for (const auto& c : readCases)
            for (const auto& [key, value] : c.writes)
                ASSERT_TRUE(put(*opened.value(), key, value).ok()) << c.name;
        checkAll(*opened.value(), "same store");
    }
    // The first store went out of scope with the block above, so these reads can only be answered
    // from the files.
    auto reopened = openIn(folder);
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    checkAll(*reopened.value(), "reopened");
}

TEST(PreferenceStore, AllListsEveryEntryInByteOrderWithItsKind) {
    TempFolder folder;
    auto opened = openIn(folder);
    ASSERT_TRUE(opened.ok()) << opened.error();
    PreferenceStore& store = *opened.value();
    // Sorted by UTF-8 bytes: digits < upper case < "_" < lower case < anything beyond ASCII.
    const std::vector<std::pair<std::string, Value>> sorted = {
        {"", 1},           {"10", std::string("ten")}, {"9", 9},         {"LevelLocked_1", 5},
        {"LevelLocked_10", 0}, {"Zed", std::string("42")}, {"_under", -3}, {"apple", std::string()},
        {"zebra", 2},      {"Ärger", std::string("ü")},  {"日本", 7},
    };
    // Written in a mixed order, so the listing cannot come out right merely by following
    // insertion. The fixed seed gives the same order on each run with a given standard library.
    std::vector<std::pair<std::string, Value>> shuffled = sorted;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    for (const auto& [key, value] : shuffled)
        ASSERT_TRUE(put(store, key, value).ok());
    // Changes the kind of an existing entry and back again. A leftover from either step would
    // appear as an additional entry or a wrong kind in the list.
    ASSERT_TRUE(store.setString("zebra", "replaced").ok());
    ASSERT_TRUE(store.setInt("zebra", 2).ok()); // back to an int: one entry, of the last kind

    // Comparing variants also compares which alternative they hold, so Zed must come back as the
    // text "42" and not as the number 42.
    std::vector<std::pair<std::string, Value>> listed;
    for (auto& entry : store.all())
        listed.emplace_back(entry.key, entry.value);
    EXPECT_EQ(listed, sorted);
}

// ---------------------------------------------------------------------------------------------------------
// What open() refuses, leaving the file as it was
// ---------------------------------------------------------------------------------------------------------

#ifdef __linux__
// The immutable attribute: stops writes, creation and removal even for root (who ignores permission bits).
// Cleared again on destruction so the folder can be removed.
class ImmutableFlag {
public:
    // Returns false when the file system lacks the attribute or the process may not set it, and
    // the callers then skip their case. O_NONBLOCK keeps the open from waiting on special files.
    bool set(const fs::path& target) {
        int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK);
        int flags = 0;
        // The flags are read first and only one bit is added, so other attributes of the target
        // survive. The comma expression sets that bit before the second ioctl passes the value on.
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                    (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
        if (fd >= 0)
            ::close(fd);
        // Remembered only on success, so the destructor touches nothing that this object did not
        // change.
        if (done)
            path = target;
        return done;
    }
    ~ImmutableFlag() {
        if (path.empty())
            return;
        int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            // Removes just the one bit from the current flags. While it is set, not even root
            // could delete the target.
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
    }

private:
    fs::path path;
};
#else
// Without the Linux attribute, set() always fails, so the cases that need it are skipped where
// permission bits do not stop the user.
class ImmutableFlag {
public:
    bool set(const fs::path&) { return false; }
};
#endif

// Whether this process can still write into folder / open file for writing or reading; permission bits do
// not stop root.
bool canCreateIn(const fs::path& folder) {
    // Actually creates a file instead of looking at the mode, since only an attempt shows what
    // this user may do. The probe is deleted again so that the folder is as empty as before.
    const fs::path probe = folder / "probe";
    int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// Opens without O_CREAT or O_TRUNC, so trying a file for writing neither makes it nor changes its
// contents.
bool canOpen(const fs::path& file, int mode) {
    int fd = ::open(file.c_str(), mode);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

// The store closes on return, so callers can change its files or permissions straight afterwards.
// A failed ASSERT leaves only this function; the test itself notices it through HasFatalFailure().
void makeStore(const fs::path& file, int entries) {
    auto store = PreferenceStore::open(file);
    ASSERT_TRUE(store.ok()) << store.error();
    for (int i = 0; i < entries; ++i)
        ASSERT_TRUE(store.value()->setString("key" + std::to_string(i), std::string(200, 'v')).ok());
}

struct RefusalCase {
    const char* name;
    // Puts whatever should be refused at file (the folder exists and is empty). May GTEST_SKIP.
    std::function<void(const fs::path& file, ImmutableFlag& flag)> arrange;
};

std::string randomBytes(std::size_t size) {
    // A fixed seed makes the garbage the same on each run, so a failure can be repeated.
    std::mt19937 random(11);
    std::string bytes(size, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

void makeFolderReadOnly(const fs::path& folder, ImmutableFlag& flag) {
    // Read and search permission remain, so the file can still be looked up, but nothing can be
    // created or removed in the folder.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    // The probe runs after the permissions are changed. Only a user they do not stop, typically
    // root, needs the immutable flag, and the case is skipped if that fails as well.
    if (canCreateIn(folder) && !flag.set(folder))
        GTEST_SKIP() << "permission bits do not stop this user (root?) and the immutable attribute is unavailable";
}

const RefusalCase refusalCases[] = {
    {"GarbageText", [](const fs::path& file, ImmutableFlag&) { writeBytes(file, "this is no database\n"); }},
    {"RandomBytes", [](const fs::path& file, ImmutableFlag&) { writeBytes(file, randomBytes(65536)); }},
    {"ShortGarbage", [](const fs::path& file, ImmutableFlag&) { writeBytes(file, "\x01\x02\x03"); }},
    {"SqliteHeaderThenGarbage",
     [](const fs::path& file, ImmutableFlag&) {
         // The length is given because a string built from the bare literal would stop at the NUL,
         // which is the sixteenth byte of SQLite's file header. The file therefore starts like a
         // real database and fails only further in.
         writeBytes(file, std::string("SQLite format 3\0", 16) + randomBytes(8192));
     }},
    {"DatabaseOfSomethingElse",
     [](const fs::path& file, ImmutableFlag&) {
         // An intact SQLite database, but without a prefs table. It must be refused like the
         // damaged ones, and no table may be added to it.
         sqlite3* db = nullptr;
         sqlite3_open(file.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INT); INSERT INTO scores VALUES('a', 1)", nullptr,
                      nullptr, nullptr);
         sqlite3_close(db);
     }},
    {"StoreWithADamagedPage",
     [](const fs::path& file, ImmutableFlag&) {
         // 200 values of 200 bytes are 40,000 bytes of text alone, well over the four pages of
         // 4096 bytes that are asserted below.
         makeStore(file, 200);
         // The WAL would mask the damage; what is left is a database file alone, its page 3 overwritten.
         fs::remove(file.string() + "-wal");
         fs::remove(file.string() + "-shm");
         std::string bytes = readBytes(file);
         ASSERT_GT(bytes.size(), 4u * 4096);
         // Pages count from 1, so page 3 begins at byte 2 * 4096 = 8192. The replacement has the
         // same length, so the size stays right and only the content is wrong.
         bytes.replace(2 * 4096, 4096, randomBytes(4096));
         writeBytes(file, bytes);
     }},
    {"FolderInPlaceOfTheFile", [](const fs::path& file, ImmutableFlag&) { fs::create_directory(file); }},
    {"ReadOnlyFolderWithoutStore",
     [](const fs::path& file, ImmutableFlag& flag) { makeFolderReadOnly(file.parent_path(), flag); }},
    {"ReadOnlyFolderWithStore",
     [](const fs::path& file, ImmutableFlag& flag) {
         // The store has to be made while the folder is still writable; the restriction comes
         // last.
         makeStore(file, 3);
         makeFolderReadOnly(file.parent_path(), flag);
     }},
    {"ReadOnlyFile",
     [](const fs::path& file, ImmutableFlag& flag) {
         makeStore(file, 3);
         fs::permissions(file, fs::perms::owner_read);
         if (canOpen(file, O_WRONLY) && !flag.set(file))
             GTEST_SKIP() << "permission bits do not stop this user (root?) and the immutable attribute is unavailable";
     }},
    {"UnreadableFile",
     [](const fs::path& file, ImmutableFlag&) {
         makeStore(file, 3);
         fs::permissions(file, fs::perms::none);
         // The immutable flag stops writing but not reading, so there is no fallback for a user
         // who can read the file anyway.
         if (canOpen(file, O_RDONLY))
             GTEST_SKIP() << "this user (root?) reads files whatever their permission bits say";
     }},
};

// GoogleTest finds this function by overload and uses it to describe the parameter, where it would
// otherwise print the raw bytes of the struct.
void PrintTo(const RefusalCase& refusal, std::ostream* out) { *out << refusal.name; }

class PreferenceStoreRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PreferenceStoreRefusal, FailsNamingTheFileAndLeavesItUntouched) {
    TempFolder folder;
    ImmutableFlag flag; // declared after the folder: cleared before the folder is removed
    const fs::path file = folder.path() / "prefs.sqlite";
    GetParam().arrange(file, flag);
    // A skip or a failed ASSERT inside arrange returns only from arrange, so the test has to stop
    // here itself or it would go on with a half-made setup.
    if (IsSkipped() || HasFatalFailure())
        return;
    // Both are false when the folder holds no store. The same checks after open() then prove that
    // the refusal did not leave a new file behind.
    const bool wasFile = fs::is_regular_file(file);
    const bool wasFolder = fs::is_directory(file);
    const std::string before = wasFile ? readBytes(file) : std::string();

    auto opened = PreferenceStore::open(file);

    ASSERT_FALSE(opened.ok()) << "opened where it should refuse";
    EXPECT_NE(opened.error().find(file.string()), std::string::npos) << opened.error();
    EXPECT_EQ(fs::is_regular_file(file), wasFile);
    EXPECT_EQ(fs::is_directory(file), wasFolder);
    if (wasFile) {
        std::error_code ignored; // an immutable file keeps its mode; it is readable anyway
        // Restores read permission for the comparison, since some cases took it away. It comes
        // after open(), which had to meet the restricted file.
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, ignored);
        EXPECT_TRUE(readBytes(file) == before) << "the file's bytes changed";
    }
}

// The case name becomes part of the test name, where GoogleTest allows only letters, digits and
// underscores. That is why these names are single words, unlike those in readCases.
INSTANTIATE_TEST_SUITE_P(Cases, PreferenceStoreRefusal, ::testing::ValuesIn(refusalCases),
                         [](const auto& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------------------------------------
// Failed writes
// ---------------------------------------------------------------------------------------------------------

TEST(PreferenceStore, WriteBlockedPastTheTimeoutFailsNamingFileAndKeyThenRecovers) {
    TempFolder folder;
    const fs::path file = folder.path() / "prefs.sqlite";
    // A 50 ms timeout keeps the blocked write short. The store is not switched to queue mode, so
    // the write is expected to fail outright.
    auto opened = PreferenceStore::open(file, std::chrono::milliseconds(50));
    ASSERT_TRUE(opened.ok()) << opened.error();
    PreferenceStore& store = *opened.value();
    ASSERT_TRUE(store.setInt("TotalCoins", 50).ok());

    // Another connection holds the write lock in an open transaction, as a stuck process would.
    sqlite3* other = nullptr;
    // Comes after the store was opened, because the INSERT needs the prefs table that opening
    // creates.
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('held', 1)", nullptr, nullptr, nullptr),
              SQLITE_OK);

    Status blocked = store.setInt("HintCounter", 3);
    EXPECT_FALSE(blocked.ok());
    EXPECT_NE(blocked.error().find(file.string()), std::string::npos) << blocked.error();
    EXPECT_NE(blocked.error().find("HintCounter"), std::string::npos) << blocked.error();
    EXPECT_EQ(store.getInt("TotalCoins"), 50) << "reads must not wait for a writer";

    // The rollback frees the write lock and discards the 'held' row, which is why hasKey("held")
    // must be false at the end.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The same call that was blocked must now succeed on the same store, so a timeout leaves it
    // usable without reopening.
    ASSERT_TRUE(store.setInt("HintCounter", 3).ok());
    EXPECT_EQ(store.getInt("HintCounter"), 3);
    EXPECT_FALSE(store.hasKey("held"));
}

} // namespace
} // namespace spotdiff
