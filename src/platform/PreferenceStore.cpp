#include "PreferenceStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace spotdiff {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------------------
// Durability, and why these settings
// ---------------------------------------------------------------------------------------------------------
// journal_mode=WAL, synchronous=FULL. A commit appends the changed pages as frames to prefs.sqlite-wal and
// fdatasync()s the WAL before sqlite3_step() returns. The last frame carries the commit mark and every frame
// a checksum chained from the WAL header, so recovery after a power cut replays exactly the frames that
// reached the disk whole: a write we acknowledged is in a synced frame, a torn one is ignored.
// synchronous=NORMAL would sync the WAL only at checkpoints: still safe against a killed process (the written
// data sits in the kernel's page cache) but the last commits can vanish in a power cut, so it is not enough.
// A checkpoint syncs the WAL before it copies frames into the database and syncs the database before the
// WAL is reused, so it opens no window either. SQLite syncs the folder when it creates the WAL, so the
// WAL's (and a fresh database's) directory entry is durable too. fullfsync asks for F_FULLFSYNC where plain
// fsync() does not reach the medium (Apple platforms); elsewhere it changes nothing.
//
// Checkpoints are ours alone (SQLite's automatic ones are off, and so is the one on close): once the WAL holds
// walCheckpointPages pages it is checkpointed with RESTART, and the WAL is reused in place; when the store
// closes, with TRUNCATE, so a cleanly closed store is one file (its WAL holds no frame).
//
// A WAL that grows costs: every commit that extends the file makes fdatasync() commit its new size too, about
// as much again as the data. So a new store and every clean close leave the WAL at its working size, filled
// with zeros (prepareWal()): the next commits overwrite blocks the file owns. Zeros are no frames to SQLite
// (no WAL header, and a frame counts only with the header's salt and a checksum chained from it), so such a
// WAL is empty: nothing to replay, nothing to check, and the first commit into it stamps (see below).
//
// ---------------------------------------------------------------------------------------------------------
// Which WAL belongs to which file
// ---------------------------------------------------------------------------------------------------------
// SQLite replays any valid WAL it finds next to a database with the same page size: a backup copied over the
// file would come back as the newer state, another store's WAL would be written into this one. So the table
// `meta` holds the store's `id` (made with the store) and a `token`; the first commit into an empty WAL
// also sets `base` to the token the file holds and draws a new token. While that WAL lives, the file itself
// (read raw, without the WAL) therefore holds the WAL's base token, or its new token once a checkpoint has
// copied the meta page over. On open with a WAL that has frames, the file's own id and token are compared
// with what the WAL shows: another id, or a token that is neither, and the WAL is not this file's.
// The first commit after our own complete checkpoint stamps too (the WAL starts over then); a WAL that
// another process's checkpoint let SQLite start over is noticed by the commit hook (fewer pages than
// before) and stamped in a transaction of its own right after.
// NOTE: a WAL whose base is exactly the copied file is that file's own later history, and is replayed.

namespace {

constexpr int storeApplicationId = 0x53504446; // "SPDF" in the database header: this file is one of ours
constexpr int storeSchemaVersion = 2;

std::string nameOf(const fs::path& file) { return "preference store " + file.string(); }

// SQLite's message, its extended code and the OS error behind it, for the log.
std::string errorOf(sqlite3* db) {
    std::string text = db ? sqlite3_errmsg(db) : "out of memory";
    if (db) {
        text += " (code " + std::to_string(sqlite3_extended_errcode(db));
        if (int err = sqlite3_system_errno(db); err != 0)
            text += ", " + std::string(std::strerror(err));
        text += ")";
    }
    return text;
}

// NOTE: an empty string_view may have a null data(); SQLite binds a null pointer as SQL NULL, not as "".
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// Resets a kept statement when a use of it ends, however it ends. An autocommit read holds its snapshot of
// the database until the reset; a statement left on a row would hide other processes' later writes and
// hold back checkpoints. The bindings point into the caller's strings, so they are dropped as well.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* used) : stmt(used) {}
    ~StatementUse() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* stmt;
};

// The first column of the first row of sql, as an int or as text.
bool queryInt(sqlite3* db, const char* sql, int& out) {
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW;
    if (ok)
        out = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return ok;
}

bool queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW;
    if (ok)
        out = columnText(stmt, 0);
    sqlite3_finalize(stmt);
    return ok;
}

bool isDiskFull(sqlite3* db) {
    if (!db)
        return false;
    const int err = sqlite3_system_errno(db);
    return (sqlite3_extended_errcode(db) & 0xFF) == SQLITE_FULL || err == ENOSPC || err == EDQUOT;
}

long long fileSize(const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

constexpr long long walHeaderBytes = 32;
constexpr long long walFrameHeaderBytes = 24;
// Past the checkpoint's mark: the commit that reaches it, and a restore's longer one.
constexpr long long walSparePages = 64;
// prepareWal() takes no more than this share of the disk's free room.
constexpr long long walRoomFactor = 32;

// Whether the WAL holds no frame: it is missing, shorter than a header, or does not begin with a WAL header
// (either byte order), as a prepared or cleanly closed one does not.
bool walHoldsNoFrame(const std::string& wal) {
    if (fileSize(wal) <= walHeaderBytes)
        return true;
    const int fd = ::open(wal.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    unsigned char header[4] = {};
    const bool read = ::pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
    ::close(fd);
    const unsigned magic = unsigned(header[0]) << 24 | unsigned(header[1]) << 16 | unsigned(header[2]) << 8 | header[3];
    return !read || (magic != 0x377f0682u && magic != 0x377f0683u);
}
constexpr long long rawCheckLimit = 64LL << 20; // a store is ~100 KB; a file beyond this is not inspected

struct Stamp {
    std::string id, base, token;
    bool present = false;
};

Stamp readStamp(sqlite3* db, bool& failed) {
    Stamp stamp;
    sqlite3_stmt* stmt = nullptr;
    failed = false;
    if (sqlite3_prepare_v2(db, "SELECT name, value FROM meta", -1, &stmt, nullptr) != SQLITE_OK) {
        // No such table (an older store) is no failure; a damaged or foreign page is.
        const int code = sqlite3_errcode(db);
        failed = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
        sqlite3_finalize(stmt);
        return stamp;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const std::string name = columnText(stmt, 0);
        if (name == "id")
            stamp.id = columnText(stmt, 1);
        else if (name == "base")
            stamp.base = columnText(stmt, 1);
        else if (name == "token")
            stamp.token = columnText(stmt, 1);
    }
    failed = rc != SQLITE_DONE;
    stamp.present = !stamp.id.empty();
    sqlite3_finalize(stmt);
    return stamp;
}

// The stamp of the database file alone, read from a copy in memory so that no WAL is involved.
Stamp rawStamp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < 512 || bytes.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0)
        return {};
    bytes[18] = bytes[19] = 1; // a WAL-mode header would send the copy looking for a WAL of its own
    sqlite3* copy = nullptr;
    Stamp stamp;
    if (sqlite3_open_v2(":memory:", &copy, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        auto* image = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
        if (image) {
            std::memcpy(image, bytes.data(), bytes.size());
            if (sqlite3_deserialize(copy, "main", image, static_cast<sqlite3_int64>(bytes.size()),
                                    static_cast<sqlite3_int64>(bytes.size()),
                                    SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) == SQLITE_OK) {
                bool failed = false;
                stamp = readStamp(copy, failed);
            }
        }
    }
    sqlite3_close(copy);
    return stamp;
}

int clampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------------------------------------

PreferenceStore::PreferenceStore(fs::path file, std::chrono::milliseconds busyTimeout, bool readOnly)
    : m_path(std::move(file)), m_busyTimeout(busyTimeout), m_readOnly(readOnly) {}

PreferenceStore::~PreferenceStore() {
    settle();
    if (db && !m_readOnly) {
        if (!m_queue.empty()) {
            const Status written = writeQueue(std::min<std::chrono::milliseconds>(m_busyTimeout, std::chrono::milliseconds(2000)));
            if (!written.ok())
                std::fprintf(stderr, "[prefs] %s: lost at exit: %s\n", nameOf(m_path).c_str(), written.error().c_str());
        }
        if (checkpoint(std::chrono::milliseconds(200), true))
            prepareWal();
    } else if (!m_queue.empty()) {
        std::fprintf(stderr, "[prefs] %s: lost at exit, never saved: %s\n", nameOf(m_path).c_str(), queuedKeys().c_str());
    }
    disconnect();
    if (m_ackLog >= 0)
        ::close(m_ackLog);
}

Result<std::unique_ptr<PreferenceStore>> PreferenceStore::open(const fs::path& file, std::chrono::milliseconds busyTimeout) {
    return openWith(file, busyTimeout, false);
}

Result<std::unique_ptr<PreferenceStore>> PreferenceStore::openReadOnly(const fs::path& file) {
    return openWith(file, defaultBusyTimeout, true);
}

Result<std::unique_ptr<PreferenceStore>> PreferenceStore::openWith(const fs::path& file, std::chrono::milliseconds busyTimeout,
                                                                   bool readOnly) {
    using OpenResult = Result<std::unique_ptr<PreferenceStore>>;
    auto fail = [&file](const std::string& why) { return OpenResult::failure(nameOf(file) + ": " + why); };

    // The WAL and its index live next to the file and are created and removed as processes come and go,
    // so a folder we cannot write is refused up front, even when leftovers of an earlier run would let
    // SQLite limp along. access() also sees read-only mounts and immutable folders, which stop root too.
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    const bool exists = fs::exists(status);
    if (exists && fs::is_directory(status))
        return fail("is a folder, not a file");
    if (exists && !fs::is_regular_file(status))
        return fail("is not a regular file");
    if (readOnly && !exists)
        return fail("does not exist");
    fs::path absolute = fs::absolute(file, ec); // also keeps SQLite from reading a name as a "file:" URI
    if (ec)
        return fail("cannot resolve the path: " + ec.message());
    const fs::path folder = absolute.parent_path();
    if (!readOnly && ::access(folder.c_str(), W_OK | X_OK) != 0)
        return fail(errno == ENOENT ? "its folder " + folder.string() + " does not exist"
                                    : "its folder " + folder.string() + " is not writable (" + std::strerror(errno) + ")");
    if (exists && ::access(absolute.c_str(), R_OK) != 0)
        return fail("cannot be read (" + std::string(std::strerror(errno)) + ")");
    if (!readOnly && exists && ::access(absolute.c_str(), W_OK) != 0)
        return fail("cannot be written (" + std::string(std::strerror(errno)) + ")");

    std::unique_ptr<PreferenceStore> store(new PreferenceStore(file, busyTimeout, readOnly));
    store->m_absolute = absolute;
    if (const char* journal = std::getenv("SPOTDIFF_PREFS_ACK_LOG"); journal && *journal && !readOnly)
        store->m_ackLog = ::open(journal, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    Status connected = store->connect(!readOnly);
    // Two processes making the same fresh store at once: switching it to WAL does not wait for the other
    // (SQLite's busy handler is not called there), so the one that loses tries again.
    for (const auto start = std::chrono::steady_clock::now();
         !connected.ok() && store->db && (sqlite3_extended_errcode(store->db) & 0xFF) == SQLITE_BUSY &&
         std::chrono::steady_clock::now() - start < busyTimeout;) {
        store->disconnect();
        ::usleep(5000);
        connected = store->connect(!readOnly);
    }
    if (!connected.ok() && readOnly && store->db &&
        (sqlite3_extended_errcode(store->db) == SQLITE_READONLY_ROLLBACK ||
         sqlite3_extended_errcode(store->db) == SQLITE_READONLY_RECOVERY)) {
        // A process was killed mid-write and left what only a writer can undo (a hot journal from the
        // store's creation, a WAL index to rebuild): reading it needs that recovery first. The store
        // still refuses every write of ours.
        store->disconnect();
        connected = store->connect(true);
    }
    if (connected.ok())
        return OpenResult::success(std::move(store));
    if (readOnly || !isDiskFull(store->db))
        return fail(connected.error());
    // A full disk: play on with what is stored, every write queued until the disk has room again.
    std::fprintf(stderr, "[prefs] %s: %s; reading it as it is, writes are kept until they can be made\n",
                 nameOf(file).c_str(), connected.error().c_str());
    store->disconnect();
    if (exists) {
        if (Status reading = store->connect(true, true); !reading.ok()) {
            std::fprintf(stderr, "[prefs] %s: cannot read it either: %s\n", nameOf(file).c_str(), reading.error().c_str());
            store->disconnect();
        }
    }
    store->m_mode = WriteMode::Queue;
    store->noteFailure(nameOf(file) + ": " + connected.error());
    return OpenResult::success(std::move(store));
}

void PreferenceStore::disconnect() {
    for (sqlite3_stmt** stmt :
         {&upsertValue, &addValue, &deleteAll, &selectAll, &selectDataVersion, &stampBase, &stampToken, &beginWrite, &commitWrite}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    sqlite3_close_v2(db);
    db = nullptr;
    m_writable = false;
    m_mirrorFromFile = false;
}

Status PreferenceStore::connect(bool writable, bool withoutSharedMemory) {
    const int flags = (writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX |
                      SQLITE_OPEN_EXRESCODE;
    const int rc = sqlite3_open_v2(m_absolute.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK)
        return Status::failure("cannot open: " + errorOf(db));
    sqlite3_busy_timeout(db, static_cast<int>(m_busyTimeout.count()));
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_wal_autocheckpoint(db, 0);
    sqlite3_wal_hook(db, &PreferenceStore::onWalCommit, this);
    if (writable && sqlite3_db_readonly(db, "main") == 1)
        return Status::failure("can only be opened read-only");
    // NOTE: the WAL index lives in the -shm file, which a full disk cannot grow. In exclusive locking mode
    // SQLite keeps it in memory instead, at the price of keeping other processes out while connected; a
    // read-only connection cannot take that lock, so this one stays read-write (its writes fail until the
    // disk has room, and are queued meanwhile).
    if (withoutSharedMemory && sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Status::failure("cannot configure: " + errorOf(db));

    // Before anything reads through the WAL: is it this file's?
    bool refused = false;
    if (Status checked = checkWal(refused); !checked.ok())
        return checked;
    if (refused) {
        sqlite3_close_v2(db);
        db = nullptr;
        const std::string wal = m_absolute.string() + "-wal";
        std::error_code ec;
        fs::rename(wal, wal + ".refused", ec);
        fs::remove(m_absolute.string() + "-shm", ec);
        std::fprintf(stderr, "[prefs] %s: its WAL belongs to another store or another copy of this one; not replayed, "
                             "moved to %s.refused\n", nameOf(m_path).c_str(), wal.c_str());
        return connect(writable, withoutSharedMemory);
    }

    // NOTE: everything up to the schema check only reads. A file that turns out not to be ours, or to be
    // damaged, must leave open() byte for byte as it came in; journal_mode=WAL alone would rewrite its header.
    // One read transaction, so that another process making the store meanwhile is seen whole or not at all.
    int applicationId = 0;
    int schemaObjects = 0;
    std::string check;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const bool read = queryInt(db, "PRAGMA application_id", applicationId) &&
                      queryInt(db, "SELECT count(*) FROM sqlite_schema", schemaObjects) &&
                      queryText(db, "PRAGMA quick_check(1)", check);
    if (!read) // the connection keeps the error's code for the caller (a full disk is told apart by it)
        return Status::failure("is not a usable database: " + errorOf(db));
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (check != "ok")
        return Status::failure("is damaged: " + check);
    if (applicationId != storeApplicationId && (applicationId != 0 || schemaObjects != 0))
        return Status::failure("is a database of something else, not a preference store");

    bool created = false;
    if (Status configured = configureAndPrepare(writable, created); !configured.ok())
        return configured;
    m_writable = writable;
    m_sharedMemory = !withoutSharedMemory;
    refreshMirror();
    if (!m_mirrorFromFile)
        return Status::failure("cannot read: " + errorOf(db));
    if (created)
        prepareWal();
    return Status::success();
}

Status PreferenceStore::checkWal(bool& refused) {
    refused = false;
    const std::string wal = m_absolute.string() + "-wal";
    if (walHoldsNoFrame(wal))
        return Status::success();
    const long long size = fileSize(m_absolute);
    if (size <= 0 || size > rawCheckLimit)
        return Status::success();
    const Stamp own = rawStamp(m_absolute);
    if (!own.present)
        return Status::success(); // a store from before stamps, or one that never reached its file
    bool failed = false;
    const Stamp shown = readStamp(db, failed);
    const bool belongs = !failed && shown.id == own.id && (own.token == shown.token || own.token == shown.base);
    if (belongs)
        return Status::success();
    if (m_readOnly)
        return Status::failure("has a WAL that belongs to another store or another copy of this one");
    refused = true;
    return Status::success();
}

Status PreferenceStore::configureAndPrepare(bool writable, bool& created) {
    auto exec = [this](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };

    std::string journalMode;
    if (!queryText(db, "PRAGMA journal_mode", journalMode))
        return Status::failure("cannot read the journal mode: " + errorOf(db));
    if (journalMode != "wal" && writable &&
        (!queryText(db, "PRAGMA journal_mode=WAL", journalMode) || journalMode != "wal"))
        return Status::failure("cannot switch to WAL journaling (" + journalMode + "): " + errorOf(db));
    // journal_size_limit -1: a restarted WAL keeps its blocks (see checkpoint()); a closing TRUNCATE still empties it.
    if (!exec("PRAGMA synchronous=FULL; PRAGMA fullfsync=ON; PRAGMA checkpoint_fullfsync=ON; PRAGMA journal_size_limit=-1"))
        return Status::failure("cannot configure: " + errorOf(db));

    int tables = 0;
    if (!queryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN ('prefs', 'meta')", tables))
        return Status::failure("cannot read the schema: " + errorOf(db));
    if (tables < 2 && writable) {
        // IF NOT EXISTS: another process may be creating the same fresh store at this moment.
        static const std::string createSchema =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
            "CREATE TABLE IF NOT EXISTS meta(name TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
            "INSERT OR IGNORE INTO meta(name, value) VALUES('id', hex(randomblob(8))), ('token', hex(randomblob(8)));"
            "PRAGMA application_id=" + std::to_string(storeApplicationId) + ";"
            "PRAGMA user_version=" + std::to_string(storeSchemaVersion) + ";"
            "COMMIT;";
        if (!exec(createSchema.c_str())) {
            std::string error = errorOf(db);
            exec("ROLLBACK");
            return Status::failure("cannot create the table: " + error);
        }
        created = true;
    }

    // NOTE: `value` has no declared type on purpose: a typed column would convert the string "42" to the
    // int 42 (type affinity), and the two kinds must stay apart.
    auto prepare = [this](const char* sql, sqlite3_stmt** stmt) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK;
    };
    // A store made but killed before its table was (read-only here, so it stays so) reads as empty.
    if (!prepare("PRAGMA data_version", &selectDataVersion) ||
        ((writable || tables > 0) && !prepare("SELECT key, value FROM prefs ORDER BY key", &selectAll)))
        return Status::failure("cannot prepare statements: " + errorOf(db));
    if (!writable)
        return Status::success();
    if (!prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                 &upsertValue) ||
        !prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                 "max(-2147483648, min(2147483647, (CASE WHEN typeof(value) = 'integer' THEN value ELSE 0 END) + "
                 "excluded.value)) RETURNING value",
                 &addValue) ||
        !prepare("DELETE FROM prefs", &deleteAll) ||
        !prepare("INSERT OR REPLACE INTO meta(name, value) SELECT 'base', value FROM meta WHERE name = 'token'", &stampBase) ||
        !prepare("INSERT OR REPLACE INTO meta(name, value) VALUES('token', hex(randomblob(8)))", &stampToken) ||
        !prepare("BEGIN IMMEDIATE", &beginWrite) || !prepare("COMMIT", &commitWrite))
        return Status::failure("cannot prepare statements: " + errorOf(db));
    return Status::success();
}

int PreferenceStore::onWalCommit(void* self, sqlite3*, const char*, int pages) {
    auto* store = static_cast<PreferenceStore*>(self);
    // Fewer pages than before this commit: SQLite started the WAL over, and this WAL needs its stamp.
    if (pages < store->m_walPages)
        store->m_needStamp = true;
    store->m_walPages = pages;
    return SQLITE_OK;
}

// ---------------------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------------------

void PreferenceStore::refreshMirror() const {
    if (!db || m_inFlight.valid()) // a background commit has the connection: the mirror holds its writes
        return;
    const auto now = std::chrono::steady_clock::now();
    if (m_mirrorFromFile && now - m_lastCheck < mirrorCheckInterval)
        return;
    auto failed = [this] {
        if (!m_readFailureLogged)
            std::fprintf(stderr, "[prefs] %s: cannot read, keeping what was read before: %s\n", nameOf(m_path).c_str(),
                         errorOf(db).c_str());
        m_readFailureLogged = true;
    };
    long long version = -1;
    {
        StatementUse use(selectDataVersion);
        if (sqlite3_step(selectDataVersion) != SQLITE_ROW)
            return failed();
        version = sqlite3_column_int64(selectDataVersion, 0);
    }
    m_lastCheck = now;
    if (m_mirrorFromFile && version == m_dataVersion)
        return;
    // Another connection committed (or this is the first read): load the table again.
    Mirror fresh;
    if (selectAll) {
        StatementUse use(selectAll);
        int rc;
        while ((rc = sqlite3_step(selectAll)) == SQLITE_ROW) {
            switch (sqlite3_column_type(selectAll, 1)) {
            case SQLITE_INTEGER: fresh.emplace(columnText(selectAll, 0), sqlite3_column_int(selectAll, 1)); break;
            case SQLITE_TEXT: fresh.emplace(columnText(selectAll, 0), columnText(selectAll, 1)); break;
            default: break; // only ints and strings are ever written
            }
        }
        if (rc != SQLITE_DONE)
            return failed();
    }
    // What is queued here is newer than anything in the file.
    for (const Write& write : m_queue)
        apply(fresh, write);
    m_mirror = std::move(fresh);
    m_mirrorFromFile = true;
    m_dataVersion = version;
}

int PreferenceStore::getInt(std::string_view key) const {
    refreshMirror();
    auto it = m_mirror.find(key);
    return it != m_mirror.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : 0;
}

std::string PreferenceStore::getString(std::string_view key) const {
    refreshMirror();
    auto it = m_mirror.find(key);
    return it != m_mirror.end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second)
                                                                                    : std::string();
}

bool PreferenceStore::hasKey(std::string_view key) const {
    refreshMirror();
    return m_mirror.find(key) != m_mirror.end();
}

std::vector<PreferenceStore::Entry> PreferenceStore::all() const {
    refreshMirror();
    std::vector<Entry> entries;
    entries.reserve(m_mirror.size());
    for (const auto& [key, value] : m_mirror)
        entries.push_back({key, value});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return entries;
}

// ---------------------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------------------

void PreferenceStore::apply(Mirror& mirror, const Write& write) {
    switch (write.kind) {
    case Write::Kind::Set: mirror.insert_or_assign(write.key, write.value); break;
    case Write::Kind::Add: {
        auto it = mirror.find(write.key);
        const long long old = it != mirror.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : 0;
        mirror.insert_or_assign(write.key, Value(clampToInt(old + std::get<int>(write.value))));
        break;
    }
    case Write::Kind::ClearAll: mirror.clear(); break;
    }
}

Status PreferenceStore::setInt(std::string_view key, int value) { return enqueue({Write::Kind::Set, std::string(key), value}); }

Status PreferenceStore::setString(std::string_view key, std::string_view value) {
    return enqueue({Write::Kind::Set, std::string(key), std::string(value)});
}

Status PreferenceStore::addInt(std::string_view key, int delta) { return enqueue({Write::Kind::Add, std::string(key), delta}); }

Status PreferenceStore::replaceAll(const std::vector<Entry>& entries) {
    Transaction transaction(*this);
    Status status = enqueue({Write::Kind::ClearAll, {}, 0});
    for (const Entry& entry : entries)
        if (status.ok())
            status = enqueue({Write::Kind::Set, entry.key, entry.value});
    Status committed = transaction.commit();
    return status.ok() ? committed : status;
}

std::string PreferenceStore::queuedKeys() const {
    std::string keys;
    int listed = 0;
    for (const Write& write : m_queue) {
        if (listed == 8) {
            keys += ", ...";
            break;
        }
        keys += (listed++ ? ", \"" : "\"") + (write.kind == Write::Kind::ClearAll ? std::string("(all keys)") : write.key) + "\"";
    }
    return (m_queue.size() == 1 ? "key " : "keys ") + keys;
}

Status PreferenceStore::enqueue(Write write) {
    settle();
    if (m_readOnly)
        return Status::failure(nameOf(m_path) + ": cannot write key \"" + write.key + "\": opened to read only");
    refreshMirror();
    apply(m_mirror, write);
    m_queue.push_back(std::move(write));
    if (m_transactionDepth > 0)
        return Status::success();
    return flushNow();
}

// Writes the queue as the mode says: at once and waiting (Wait), or with a frame's patience and only when
// the retry's time has come (Queue).
Status PreferenceStore::flushNow() {
    settle();
    if (m_queue.empty())
        return Status::success();
    if (m_mode == WriteMode::Queue) {
        if (m_failing && std::chrono::steady_clock::now() < m_nextRetry)
            return Status::failure(nameOf(m_path) + ": cannot write " + queuedKeys() + " yet (" + m_lastReason +
                                   "); kept and retried");
        Status written = writeQueue(frameBusyTimeout, m_commitMode);
        if (!written.ok())
            noteFailure(written.error());
        return written;
    }
    Status written = writeQueue(m_busyTimeout);
    if (!written.ok()) {
        // Nothing is kept in Wait mode: the next read asks the file again.
        m_queue.clear();
        m_mirrorFromFile = false;
        refreshMirror();
    }
    return written;
}

Status PreferenceStore::flush() {
    settle();
    Status written = writeQueue(m_busyTimeout);
    if (!written.ok())
        noteFailure(written.error());
    return written;
}

void PreferenceStore::service() {
    // A commit still running is left to run (the frame settles it before it is shown); one done is taken in.
    if (m_inFlight.valid() && m_inFlight.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    settle();
    if (!m_queue.empty() && m_transactionDepth == 0 && std::chrono::steady_clock::now() >= m_nextRetry) {
        if (Status written = writeQueue(frameBusyTimeout, m_commitMode); !written.ok())
            noteFailure(written.error());
    }
    if (m_queue.empty() && m_walPages >= walCheckpointPages)
        checkpoint(std::chrono::milliseconds(0), false);
}

// One transaction for the whole queue: it takes the write lock (waiting up to busyTimeout for another
// process), and COMMIT returns only after the commit has been synced. In Background commit mode the
// commit runs on a thread of its own and this returns at once (see settle()).
Status PreferenceStore::writeQueue(std::chrono::milliseconds busyTimeout, CommitMode mode) {
    if (m_queue.empty())
        return Status::success();
    auto fail = [&](const std::string& why) {
        m_lastReason = why;
        return Status::failure(nameOf(m_path) + ": cannot write " + queuedKeys() + ": " + why);
    };
    if (m_readOnly)
        return fail("opened to read only");
    if (!m_writable) {
        // The disk was full when this store opened or last tried: try to reach the file again.
        disconnect();
        if (Status connected = connect(true); !connected.ok()) {
            std::string error = connected.error();
            disconnect();
            if (fileSize(m_absolute) > 0 && !connect(true, true).ok())
                disconnect();
            return fail(error);
        }
    }
    if (mode == CommitMode::Background) {
        // NOTE: until settled, the queue, the connection and its statements are the commit's: every call
        // but a read settles first (service() returns instead while it runs), and reads keep to the mirror.
        try {
            m_inFlight = std::async(std::launch::async, [this, busyTimeout] { return commitQueue(busyTimeout); });
            return Status::success();
        } catch (const std::system_error&) {
            // No thread to be had: committed here instead.
        }
    }
    return takeCommitted(commitQueue(busyTimeout));
}

// The transaction itself: touches the connection, its statements and the queue (reading it only), and
// nothing a read uses, so that it may run on another thread while the caller reads the mirror.
PreferenceStore::Committed PreferenceStore::commitQueue(std::chrono::milliseconds busyTimeout) {
    // BEGIN and COMMIT are kept prepared: a write costs tens of microseconds of CPU, parsing them was a part.
    auto exec = [this](const char* sql) {
        sqlite3_stmt* stmt = std::strcmp(sql, "BEGIN IMMEDIATE") == 0 ? beginWrite : std::strcmp(sql, "COMMIT") == 0 ? commitWrite : nullptr;
        if (!stmt)
            return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE;
    };
    sqlite3_busy_timeout(db, static_cast<int>(busyTimeout.count()));
    struct TimeoutBack {
        sqlite3* db;
        int ms;
        ~TimeoutBack() { sqlite3_busy_timeout(db, ms); }
    } timeoutBack{db, static_cast<int>(m_busyTimeout.count())};

    Committed committed;
    if (!exec("BEGIN IMMEDIATE")) {
        committed.reason = errorOf(db);
        return committed;
    }
    std::string error;
    auto step = [&](sqlite3_stmt* stmt, int* returned) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW && returned) {
            *returned = sqlite3_column_int(stmt, 0);
            if (sqlite3_step(stmt) == SQLITE_DONE)
                return true;
        }
        if (rc == SQLITE_DONE)
            return true;
        error = errorOf(db);
        return false;
    };
    // The first commit into an empty WAL records which file the WAL starts from (see the top of this file).
    bool ok = true;
    if (m_needStamp || walHoldsNoFrame(m_absolute.string() + "-wal")) {
        StatementUse base(stampBase), token(stampToken);
        ok = step(stampBase, nullptr) && step(stampToken, nullptr);
    }
    std::unordered_map<std::string, int>& sums = committed.sums;
    for (const Write& write : m_queue) {
        if (!ok)
            break;
        switch (write.kind) {
        case Write::Kind::Set: {
            StatementUse use(upsertValue);
            int rc = bindText(upsertValue, 1, write.key);
            if (rc == SQLITE_OK)
                rc = std::holds_alternative<int>(write.value) ? sqlite3_bind_int(upsertValue, 2, std::get<int>(write.value))
                                                               : bindText(upsertValue, 2, std::get<std::string>(write.value));
            if (rc != SQLITE_OK) { // binding sets no message on the connection
                error = sqlite3_errstr(rc);
                ok = false;
                break;
            }
            ok = step(upsertValue, nullptr);
            sums.erase(write.key);
            break;
        }
        case Write::Kind::Add: {
            StatementUse use(addValue);
            bindText(addValue, 1, write.key);
            sqlite3_bind_int(addValue, 2, std::get<int>(write.value));
            int sum = 0;
            ok = step(addValue, &sum);
            sums[write.key] = sum;
            break;
        }
        case Write::Kind::ClearAll: {
            StatementUse use(deleteAll);
            ok = step(deleteAll, nullptr);
            sums.clear();
            break;
        }
        }
    }
    if (!ok || !exec("COMMIT")) {
        committed.reason = error.empty() ? errorOf(db) : error;
        exec("ROLLBACK");
        return committed;
    }
    m_needStamp = false;
    committed.ok = true;
    return committed;
}

// A commit's outcome taken in on the caller's thread: the mirror, the journal of acknowledgements, the
// failure state, and what this commit calls for after it (a stamp, a checkpoint).
Status PreferenceStore::takeCommitted(Committed committed) {
    if (!committed.ok) {
        m_lastReason = committed.reason;
        return Status::failure(nameOf(m_path) + ": cannot write " + queuedKeys() + ": " + committed.reason);
    }
    ++m_commits;
    for (auto& [key, sum] : committed.sums)
        m_mirror.insert_or_assign(key, Value(sum));
    if (m_ackLog >= 0)
        writeAcknowledgements();
    m_queue.clear();
    if (m_failing)
        std::fprintf(stderr, "[prefs] %s: the writes kept since the last failure are saved now\n", nameOf(m_path).c_str());
    m_failing = false;
    m_saveFailed = false;
    m_retryDelay = std::chrono::milliseconds(0);
    if (m_needStamp) // set by this very commit: SQLite started the WAL over
        writeStampAlone();
    if (m_walPages >= walCheckpointPages)
        checkpoint(std::chrono::milliseconds(0), false);
    return Status::success();
}

void PreferenceStore::settle() {
    if (!m_inFlight.valid())
        return;
    if (Status written = takeCommitted(m_inFlight.get()); !written.ok())
        noteFailure(written.error());
}

// One line a key, "KEY<TAB>VALUE", of what this commit left in the file; a commit's lines go in one write(2)
// after COMMIT has returned, so whatever is in the journal was durable before it got there.
void PreferenceStore::writeAcknowledgements() {
    std::string lines;
    for (const Write& write : m_queue) {
        if (write.kind == Write::Kind::ClearAll) {
            lines += "*\tcleared\n";
            continue;
        }
        auto it = m_mirror.find(write.key);
        if (it == m_mirror.end())
            continue;
        lines += write.key + "\t" +
                 (std::holds_alternative<int>(it->second) ? std::to_string(std::get<int>(it->second)) : "s:" + std::get<std::string>(it->second)) +
                 "\n";
    }
    for (std::size_t done = 0; done < lines.size();) {
        const ssize_t n = ::write(m_ackLog, lines.data() + done, lines.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
}

void PreferenceStore::writeStampAlone() {
    auto exec = [this](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    if (!exec("BEGIN IMMEDIATE"))
        return;
    bool ok;
    {
        StatementUse base(stampBase), token(stampToken);
        ok = sqlite3_step(stampBase) == SQLITE_DONE && sqlite3_step(stampToken) == SQLITE_DONE;
    }
    if (ok && exec("COMMIT")) {
        m_needStamp = false;
        ++m_commits;
    }
    else
        exec("ROLLBACK");
}

void PreferenceStore::noteFailure(const std::string& error) {
    const auto now = std::chrono::steady_clock::now();
    if (!m_failing) {
        m_failing = true;
        m_failingSince = now;
        m_retryDelay = std::chrono::milliseconds(50);
        std::fprintf(stderr, "[prefs] %s; kept and retried\n", error.c_str());
    } else {
        m_retryDelay = std::min<std::chrono::milliseconds>(m_retryDelay * 2, std::chrono::milliseconds(2000));
    }
    m_nextRetry = now + m_retryDelay;
    m_lastError = error;
    if (!m_saveFailed && now - m_failingSince >= m_giveUpAfter) {
        m_saveFailed = true;
        const std::string message = error + " (failing for " +
                                    std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now - m_failingSince).count()) +
                                    " s; still kept and retried)";
        std::fprintf(stderr, "[prefs] progress not saved: %s\n", message.c_str());
        if (!m_saveFailedReported && m_onSaveFailed) {
            m_saveFailedReported = true;
            m_onSaveFailed(message);
        }
    }
}

// TRUNCATE when closing, so that the file stands alone; RESTART otherwise, so that the next commits overwrite
// blocks the WAL already owns (an fdatasync() of an overwrite need not commit the file's size, which costs
// about as much again as the data on ext4).
bool PreferenceStore::checkpoint(std::chrono::milliseconds busyTimeout, bool truncate) {
    if (!db || !m_writable || m_readOnly)
        return false;
    sqlite3_busy_timeout(db, static_cast<int>(busyTimeout.count()));
    int log = 0, copied = 0;
    const bool done = sqlite3_wal_checkpoint_v2(db, "main", truncate ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_RESTART,
                                                &log, &copied) == SQLITE_OK;
    if (done) {
        m_walPages = 0;
        // Every frame is in the file now: the next commit starts the WAL over and must stamp it.
        m_needStamp = !truncate;
    }
    sqlite3_busy_timeout(db, static_cast<int>(m_busyTimeout.count()));
    return done;
}

// Extends the WAL with zeros to its working size (see the top of this file). It appends only: under the write
// lock no other process writes frames or truncates the WAL (a checkpoint that truncates waits for the writer),
// so everything past the file's end is ours to fill. The zeros need not be durable (a WAL cut short is
// just as empty); they are synced once here so that the first commits do not pay for the new size. Left out
// where the disk is short of room, to leave that room to the game's own writes, and on a connection that
// keeps the WAL index in memory (the disk was full).
void PreferenceStore::prepareWal() {
    if (!db || !m_writable || m_readOnly || !m_sharedMemory)
        return;
    int pageSize = 0;
    if (!queryInt(db, "PRAGMA page_size", pageSize) || pageSize <= 0)
        return;
    const long long target = walHeaderBytes + (walCheckpointPages + walSparePages) * (walFrameHeaderBytes + pageSize);
    const std::string wal = m_absolute.string() + "-wal";
    if (fileSize(wal) >= target)
        return;
    struct statvfs disk {};
    if (::statvfs(m_absolute.parent_path().c_str(), &disk) != 0 ||
        static_cast<long long>(disk.f_bavail) * static_cast<long long>(disk.f_frsize) < walRoomFactor * target)
        return;
    sqlite3_busy_timeout(db, 0);
    const bool locked = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(db, static_cast<int>(m_busyTimeout.count()));
    if (!locked)
        return; // another process is writing: it keeps the WAL in use, and the next close prepares it
    // NOTE: SQLite holds no POSIX lock on the WAL itself, so closing this descriptor releases none of its locks.
    if (const int fd = ::open(wal.c_str(), O_WRONLY | O_CLOEXEC); fd >= 0) {
        struct stat info {};
        bool ok = ::fstat(fd, &info) == 0;
        static const std::vector<char> zeros(64 * 1024, 0);
        for (long long at = ok ? info.st_size : target; ok && at < target;) {
            const ssize_t n = ::pwrite(fd, zeros.data(), static_cast<std::size_t>(std::min<long long>(target - at, zeros.size())), at);
            ok = n > 0;
            at += ok ? n : 0;
        }
        if (ok)
            (void)::fdatasync(fd);
        ::close(fd);
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Transactions
// ---------------------------------------------------------------------------------------------------------

PreferenceStore::Transaction::Transaction(PreferenceStore& store) : m_store(&store) { ++store.m_transactionDepth; }

PreferenceStore::Transaction::~Transaction() {
    if (m_store)
        (void)commit(); // a failure is logged or kept by the store itself
}

Status PreferenceStore::Transaction::commit() {
    if (!m_store)
        return Status::success();
    PreferenceStore& store = *m_store;
    m_store = nullptr;
    if (--store.m_transactionDepth > 0)
        return Status::success();
    return store.flushNow();
}

} // namespace spotdiff
