#include "PreferenceStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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
// The WAL is kept between runs (SQLITE_FCNTL_PERSIST_WAL) and never truncated (journal_size_limit -1): after
// a checkpoint the next commits overwrite blocks the WAL already owns, and fdatasync() of an overwrite need
// not commit file-size metadata, which costs about as much again as the data itself on ext4.

namespace {

constexpr int storeApplicationId = 0x53504446; // "SPDF" in the database header: this file is one of ours
constexpr int storeSchemaVersion = 1;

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

// Steps the lookup statement for key: SQLITE_ROW with the value in column 0, SQLITE_DONE, or an error.
int lookUp(sqlite3_stmt* stmt, std::string_view key) {
    if (int rc = bindText(stmt, 1, key); rc != SQLITE_OK)
        return rc;
    return sqlite3_step(stmt);
}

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

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------------------------------------

PreferenceStore::PreferenceStore(fs::path file, sqlite3* connection) : m_path(std::move(file)), db(connection) {}

PreferenceStore::~PreferenceStore() {
    sqlite3_finalize(selectDataVersion);
    sqlite3_finalize(selectValue);
    sqlite3_finalize(upsertValue);
    sqlite3_finalize(selectAll);
    sqlite3_close_v2(db);
}

Result<std::unique_ptr<PreferenceStore>> PreferenceStore::open(const fs::path& file,
                                                               std::chrono::milliseconds busyTimeout) {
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
    fs::path absolute = fs::absolute(file, ec); // also keeps SQLite from reading a name as a "file:" URI
    if (ec)
        return fail("cannot resolve the path: " + ec.message());
    const fs::path folder = absolute.parent_path();
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return fail(errno == ENOENT ? "its folder " + folder.string() + " does not exist"
                                    : "its folder " + folder.string() + " is not writable (" + std::strerror(errno) + ")");
    if (exists && ::access(absolute.c_str(), R_OK) != 0)
        return fail("cannot be read (" + std::string(std::strerror(errno)) + ")");
    if (exists && ::access(absolute.c_str(), W_OK) != 0)
        return fail("cannot be written (" + std::string(std::strerror(errno)) + ")");

    sqlite3* connection = nullptr;
    const int rc = sqlite3_open_v2(absolute.c_str(), &connection,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
                                       SQLITE_OPEN_EXRESCODE,
                                   nullptr);
    // Owns the connection from here on, so every early return below closes it.
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(file, connection));
    if (rc != SQLITE_OK)
        return fail("cannot open: " + errorOf(connection));
    sqlite3_busy_timeout(connection, static_cast<int>(busyTimeout.count()));
    if (sqlite3_db_readonly(connection, "main") == 1)
        return fail("can only be opened read-only");

    // NOTE: everything up to the schema check only reads. A file that turns out not to be ours, or to be
    // damaged, must leave open() byte for byte as it came in; journal_mode=WAL alone would rewrite its header.
    int applicationId = 0;
    int schemaObjects = 0;
    std::string check;
    if (!queryInt(connection, "PRAGMA application_id", applicationId) ||
        !queryInt(connection, "SELECT count(*) FROM sqlite_schema", schemaObjects) ||
        !queryText(connection, "PRAGMA quick_check(1)", check))
        return fail("is not a usable database: " + errorOf(connection));
    if (check != "ok")
        return fail("is damaged: " + check);
    if (applicationId != storeApplicationId && (applicationId != 0 || schemaObjects != 0))
        return fail("is a database of something else, not a preference store");

    if (Status configured = store->configureAndPrepare(); !configured.ok())
        return fail(configured.error());
    return OpenResult::success(std::move(store));
}

Status PreferenceStore::configureAndPrepare() {
    auto exec = [this](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };

    std::string journalMode;
    if (!queryText(db, "PRAGMA journal_mode=WAL", journalMode) || journalMode != "wal")
        return Status::failure("cannot switch to WAL journaling (" + journalMode + "): " + errorOf(db));
    if (!exec("PRAGMA synchronous=FULL; PRAGMA fullfsync=ON; PRAGMA checkpoint_fullfsync=ON;"
              "PRAGMA journal_size_limit=-1"))
        return Status::failure("cannot configure: " + errorOf(db));
    int persistWal = 1;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);

    // IF NOT EXISTS: another process may be creating the same fresh store at this moment.
    static const std::string createSchema =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
        "PRAGMA application_id=" + std::to_string(storeApplicationId) + ";"
        "PRAGMA user_version=" + std::to_string(storeSchemaVersion) + ";"
        "COMMIT;";
    if (!exec(createSchema.c_str())) {
        std::string error = errorOf(db);
        exec("ROLLBACK");
        return Status::failure("cannot create the table: " + error);
    }

    // NOTE: `value` has no declared type on purpose: a typed column would convert the string "42" to the
    // int 42 (type affinity), and the two kinds must stay apart.
    auto prepare = [this](const char* sql, sqlite3_stmt** stmt) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK;
    };
    if (!prepare("SELECT value FROM prefs WHERE key = ?1", &selectValue) ||
        !prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                 &upsertValue) ||
        !prepare("SELECT key, value FROM prefs ORDER BY key", &selectAll) ||
        !prepare("PRAGMA data_version", &selectDataVersion))
        return Status::failure("cannot prepare statements: " + errorOf(db));
    return Status::success();
}

// ---------------------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------------------

void PreferenceStore::logReadFailure(std::string_view key) const {
    std::fprintf(stderr, "[prefs] %s: cannot read key \"%.*s\": %s\n", nameOf(m_path).c_str(),
                 static_cast<int>(key.size()), key.data(), errorOf(db).c_str());
}

const PreferenceStore::Mirror* PreferenceStore::mirror() const {
    const auto now = std::chrono::steady_clock::now();
    if (m_mirrorLoaded && now - m_lastCheck < mirrorCheckInterval)
        return &m_mirror;
    long long version = -1;
    {
        StatementUse use(selectDataVersion);
        if (sqlite3_step(selectDataVersion) != SQLITE_ROW) {
            m_mirrorLoaded = false;
            return nullptr;
        }
        version = sqlite3_column_int64(selectDataVersion, 0);
    }
    m_lastCheck = now;
    if (m_mirrorLoaded && version == m_dataVersion)
        return &m_mirror;
    // Another connection committed (or this is the first read): load the table again.
    Mirror fresh;
    {
        StatementUse use(selectAll);
        int rc;
        while ((rc = sqlite3_step(selectAll)) == SQLITE_ROW) {
            switch (sqlite3_column_type(selectAll, 1)) {
            case SQLITE_INTEGER: fresh.emplace(columnText(selectAll, 0), sqlite3_column_int(selectAll, 1)); break;
            case SQLITE_TEXT: fresh.emplace(columnText(selectAll, 0), columnText(selectAll, 1)); break;
            default: break; // only ints and strings are ever written
            }
        }
        if (rc != SQLITE_DONE) {
            m_mirrorLoaded = false;
            return nullptr;
        }
    }
    m_mirror = std::move(fresh);
    m_mirrorLoaded = true;
    m_dataVersion = version;
    return &m_mirror;
}

const PreferenceStore::Value* PreferenceStore::lookUpMirrored(std::string_view key, bool& fromMirror) const {
    const Mirror* m = mirror();
    fromMirror = m != nullptr;
    if (!m)
        return nullptr;
    auto it = m->find(key);
    return it == m->end() ? nullptr : &it->second;
}

int PreferenceStore::getInt(std::string_view key) const {
    bool mirrored = false;
    if (const Value* v = lookUpMirrored(key, mirrored); mirrored)
        return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : 0;
    StatementUse use(selectValue);
    const int rc = lookUp(selectValue, key);
    if (rc == SQLITE_ROW)
        return sqlite3_column_type(selectValue, 0) == SQLITE_INTEGER ? sqlite3_column_int(selectValue, 0) : 0;
    if (rc != SQLITE_DONE)
        logReadFailure(key);
    return 0;
}

std::string PreferenceStore::getString(std::string_view key) const {
    bool mirrored = false;
    if (const Value* v = lookUpMirrored(key, mirrored); mirrored)
        return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string();
    StatementUse use(selectValue);
    const int rc = lookUp(selectValue, key);
    if (rc == SQLITE_ROW)
        return sqlite3_column_type(selectValue, 0) == SQLITE_TEXT ? columnText(selectValue, 0) : std::string();
    if (rc != SQLITE_DONE)
        logReadFailure(key);
    return {};
}

bool PreferenceStore::hasKey(std::string_view key) const {
    bool mirrored = false;
    if (const Value* v = lookUpMirrored(key, mirrored); mirrored)
        return v != nullptr;
    StatementUse use(selectValue);
    const int rc = lookUp(selectValue, key);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        logReadFailure(key);
    return rc == SQLITE_ROW;
}

std::vector<PreferenceStore::Entry> PreferenceStore::all() const {
    std::vector<Entry> entries;
    StatementUse use(selectAll);
    int rc;
    while ((rc = sqlite3_step(selectAll)) == SQLITE_ROW) {
        Entry entry{columnText(selectAll, 0), 0};
        // Only ints and strings are ever written; anything else came from another tool and is left out.
        switch (sqlite3_column_type(selectAll, 1)) {
        case SQLITE_INTEGER: entry.value = sqlite3_column_int(selectAll, 1); break;
        case SQLITE_TEXT: entry.value = columnText(selectAll, 1); break;
        default: continue;
        }
        entries.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE)
        logReadFailure("(all keys)");
    return entries;
}

// ---------------------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------------------

Status PreferenceStore::setInt(std::string_view key, int value) { return write(key, value); }

Status PreferenceStore::setString(std::string_view key, std::string_view value) { return write(key, value); }

// One autocommit statement is one transaction: it takes the write lock (waiting up to the busy timeout for
// another process), and sqlite3_step() returns only after the commit has been synced.
Status PreferenceStore::write(std::string_view key, const std::variant<int, std::string_view>& value) {
    auto fail = [&](const std::string& why) {
        return Status::failure(nameOf(m_path) + ": cannot write key \"" + std::string(key) + "\": " + why);
    };
    StatementUse use(upsertValue);
    int rc = bindText(upsertValue, 1, key);
    if (rc == SQLITE_OK)
        rc = std::holds_alternative<int>(value) ? sqlite3_bind_int(upsertValue, 2, std::get<int>(value))
                                                : bindText(upsertValue, 2, std::get<std::string_view>(value));
    if (rc != SQLITE_OK) // binding sets no message on the connection
        return fail(sqlite3_errstr(rc));
    if (sqlite3_step(upsertValue) != SQLITE_DONE) {
        m_mirrorLoaded = false; // whatever happened, the next read asks the file
        return fail(errorOf(db));
    }
    // Our own commit does not move data_version, so the mirror takes the value here.
    if (m_mirrorLoaded) {
        Value stored = std::holds_alternative<int>(value) ? Value(std::get<int>(value))
                                                          : Value(std::string(std::get<std::string_view>(value)));
        m_mirror.insert_or_assign(std::string(key), std::move(stored));
    }
    return Status::success();
}

} // namespace spotdiff
