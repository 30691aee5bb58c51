#pragma once
// The preference store: every lasting value of the game (progress, coins, settings, counters) as an int or
// a string under a string key, in one SQLite file in the data folder.
//
// What must stay true:
// - A write that returns success is committed and on stable storage; a killed process or a power cut loses
//   nothing that was acknowledged. With CommitMode::Background that holds once settle() has returned (the
//   frame loop settles before it shows a frame); the write itself returns while its commit syncs.
// - Ints and strings share one key space: writing one kind under a key replaces the other kind. A read of
//   the other kind sees the default (0 or ""), never a conversion ("42" stays a string).
// - Several processes may use one file at once (the game, `spotdiff prefs set` while it runs): every write
//   is its own transaction, or one with the others of its Transaction. addInt() adds inside the file, so two
//   processes adding to one counter lose nothing.
// - Reads come from an in-memory mirror of the table. It holds this object's own writes at once (also those
//   still queued) and is checked against the file (SQLite's data_version) whenever the last check is more
//   than `mirrorCheckInterval` old; so a read sees another process's commit at most that long after it.
// - Two ways to write (WriteMode). Wait: a write waits up to the busy timeout for another process's lock and
//   fails if it cannot be made; nothing is kept. Queue (the game): a write never waits longer than
//   `frameBusyTimeout`; one that cannot be made now stays queued, reads see it, and service() retries it on
//   later frames. Writes that still fail after `defaultGiveUpAfter` are logged with their keys and the error, and
//   the save-failed callback runs once; they stay queued and are still retried (a freed lock or disk saves
//   them after all). The game plays on either way.
// - Opening writes nothing to an existing store. On a full disk the store opens from what is stored and
//   every write is queued as above. A clean close writes what is queued and checkpoints, leaving a WAL
//   that holds no frame (zeros at its working size), so the file stands alone and can be copied as a backup.
// - A WAL that does not belong to the file beside it (a backup copied over the file, another store's WAL)
//   is never replayed: it is moved aside as "<file>-wal.refused" and the file opens as it is. The file and
//   its WAL carry a token that each new WAL records from the file it starts on (see the .cpp).
// - One object is used from one thread (the frame thread); it is not safe to share between threads. A
//   background commit runs on a thread of its own while the caller goes on; every call but a read and
//   service() waits for it first, and reads meanwhile come from the mirror without asking the file.
// - Nothing throws. A failed write says which file and which keys.
// - With SPOTDIFF_PREFS_ACK_LOG set to a file, every commit appends "KEY<TAB>VALUE" lines (strings as "s:TEXT")
//   of what it made durable, once it is durable: what a kill test checks the store against.
#include "Result.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace spotdiff {

class PreferenceStore {
public:
    // How long a Wait-mode write (or the open) waits for another process that holds the lock.
    static constexpr std::chrono::milliseconds defaultBusyTimeout{5000};
    // How long a Queue-mode write waits before it is queued: well inside a frame.
    static constexpr std::chrono::milliseconds frameBusyTimeout{2};
    static constexpr std::chrono::milliseconds mirrorCheckInterval{2};
    // How long queued writes may keep failing before the failure is reported (setGiveUpAfter changes it).
    static constexpr std::chrono::milliseconds defaultGiveUpAfter{3000};
    // The WAL is checkpointed once it holds this many pages.
    static constexpr int walCheckpointPages = 256;

    enum class WriteMode { Wait, Queue };
    // Where a Queue-mode write is committed: in the call (Inline), or on a thread of its own that the
    // call starts and does not wait for (Background), so that what the caller does next runs while the
    // commit syncs. A background commit's outcome is taken in by settle() or the next call that is not
    // a read: a failure is then queued and retried as any Queue-mode failure.
    enum class CommitMode { Inline, Background };

    // Opens (creating if absent) the store file for reading and writing. A file that cannot be opened, is
    // corrupt or not a preference store, is unreadable, or lives in a read-only folder gives a failure naming
    // the file; such a file is never written, truncated or deleted. The folder itself must exist. A full disk
    // is no failure: the store opens with what is stored (or empty) and queues its writes.
    static Result<std::unique_ptr<PreferenceStore>> open(const std::filesystem::path& file,
                                                         std::chrono::milliseconds busyTimeout = defaultBusyTimeout);
    // Opens an existing store only to read it; every write fails. A WAL that does not belong to the file is
    // a failure here (it is left where it is).
    static Result<std::unique_ptr<PreferenceStore>> openReadOnly(const std::filesystem::path& file);
    // Writes what is queued (waiting up to the busy timeout), checkpoints and empties the WAL.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The int under key; 0 when the key is missing or holds a string.
    int getInt(std::string_view key) const;
    // The string under key; "" when the key is missing or holds an int.
    std::string getString(std::string_view key) const;
    // Whether the key holds a value of either kind.
    bool hasKey(std::string_view key) const;

    // Stores value under key, replacing a value of either kind; durable when it returns success. In Queue
    // mode a failure means the write is queued (see above).
    Status setInt(std::string_view key, int value);
    Status setString(std::string_view key, std::string_view value);
    // Adds delta to the int under key (a missing key or a string counts as 0) in one statement, so that
    // another process's add in between is not lost; the sum is held within the range of int.
    Status addInt(std::string_view key, int delta);

    struct Entry {
        std::string key;
        std::variant<int, std::string> value;
    };
    // Every entry, sorted by key (byte order of the UTF-8 text).
    std::vector<Entry> all() const;
    // Replaces the whole store with entries, in one transaction (a restore).
    Status replaceAll(const std::vector<Entry>& entries);

    // Groups writes: every write made while one is open goes to the file in one transaction when the
    // outermost one commits (or ends), so a kill leaves all or none of them. Nests.
    class Transaction {
    public:
        explicit Transaction(PreferenceStore& store);
        ~Transaction(); // commits when commit() was not called
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // Writes the group (for an inner one: nothing yet); the result is the write's.
        Status commit();

    private:
        PreferenceStore* m_store;
    };

    void setWriteMode(WriteMode mode) { m_mode = mode; }
    void setCommitMode(CommitMode mode) { m_commitMode = mode; }
    // Waits for a commit running in the background and takes in its outcome; afterwards every write made
    // so far is durable, or queued. Costs nothing when none runs.
    void settle();
    // Whether a background commit has been started and not yet settled.
    bool committing() const { return m_inFlight.valid(); }
    void setGiveUpAfter(std::chrono::milliseconds after) { m_giveUpAfter = after; }
    WriteMode writeMode() const { return m_mode; }
    // Queue mode, once a frame: retries queued writes when their time has come and checkpoints a long WAL.
    // While a background commit still runs it does nothing (and does not wait for it).
    void service();
    // Writes what is queued now, waiting up to the busy timeout.
    Status flush();
    std::size_t queuedWrites() const { return m_queue.size(); }
    // How many write transactions this object has committed (each one a synced commit), as of the last settle.
    int commits() const { return m_commits; }
    // Whether queued writes have failed for longer than the give-up time and are not saved yet.
    bool saveFailed() const { return m_saveFailed; }
    // Runs once, the first time saveFailed() turns true, with the log's description of the failure.
    void setSaveFailedCallback(std::function<void(const std::string&)> callback) { m_onSaveFailed = std::move(callback); }

    // The file as it was given to open().
    const std::filesystem::path& path() const { return m_path; }

private:
    using Value = std::variant<int, std::string>;
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k); }
    };
    using Mirror = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    struct Write {
        enum class Kind { Set, Add, ClearAll } kind;
        std::string key;
        Value value; // Add: the int to add
    };

    PreferenceStore(std::filesystem::path file, std::chrono::milliseconds busyTimeout, bool readOnly);
    static Result<std::unique_ptr<PreferenceStore>> openWith(const std::filesystem::path& file,
                                                             std::chrono::milliseconds busyTimeout, bool readOnly);
    Status connect(bool writable, bool withoutSharedMemory = false);
    void disconnect();
    Status configureAndPrepare(bool writable, bool& created);
    Status checkWal(bool& refused);
    // What one commit of the queue came to; made on whichever thread committed, taken in on the caller's.
    struct Committed {
        bool ok = false;
        std::string reason; // what SQLite said, on failure
        std::unordered_map<std::string, int> sums; // what the adds left in the file
    };
    Status enqueue(Write write);
    Committed commitQueue(std::chrono::milliseconds busyTimeout);
    Status takeCommitted(Committed committed);
    Status flushNow();
    void writeStampAlone();
    void writeAcknowledgements();
    Status writeQueue(std::chrono::milliseconds busyTimeout, CommitMode mode = CommitMode::Inline);
    void noteFailure(const std::string& error);
    bool checkpoint(std::chrono::milliseconds busyTimeout, bool truncate);
    void prepareWal();
    static void apply(Mirror& mirror, const Write& write);
    void refreshMirror() const;
    std::string queuedKeys() const;
    static int onWalCommit(void* self, sqlite3*, const char*, int pages);

    std::filesystem::path m_path;
    std::filesystem::path m_absolute;
    std::chrono::milliseconds m_busyTimeout;
    bool m_readOnly;
    WriteMode m_mode = WriteMode::Wait;
    CommitMode m_commitMode = CommitMode::Inline;
    std::future<Committed> m_inFlight; // a background commit of m_queue, which stays as it is until settled
    sqlite3* db = nullptr;
    sqlite3_stmt* upsertValue = nullptr;
    sqlite3_stmt* addValue = nullptr;
    sqlite3_stmt* deleteAll = nullptr;
    sqlite3_stmt* selectAll = nullptr;
    sqlite3_stmt* selectDataVersion = nullptr;
    sqlite3_stmt* stampBase = nullptr;
    sqlite3_stmt* stampToken = nullptr;
    sqlite3_stmt* beginWrite = nullptr;
    sqlite3_stmt* commitWrite = nullptr;

    mutable Mirror m_mirror;
    mutable long long m_dataVersion = -1;
    mutable bool m_mirrorFromFile = false;
    mutable bool m_readFailureLogged = false;
    mutable std::chrono::steady_clock::time_point m_lastCheck;

    std::vector<Write> m_queue;
    int m_transactionDepth = 0;
    int m_walPages = 0;
    int m_commits = 0;
    bool m_needStamp = false;
    bool m_writable = false;
    bool m_sharedMemory = true; // false while the WAL index is kept in memory (exclusive locking, a full disk)
    std::string m_lastError;  // the whole message of the last failed write
    std::string m_lastReason; // what SQLite said
    std::chrono::steady_clock::time_point m_failingSince;
    std::chrono::steady_clock::time_point m_nextRetry;
    std::chrono::milliseconds m_retryDelay{0};
    std::chrono::milliseconds m_giveUpAfter = defaultGiveUpAfter;
    bool m_failing = false;
    bool m_saveFailed = false;
    bool m_saveFailedReported = false;
    std::function<void(const std::string&)> m_onSaveFailed;
    int m_ackLog = -1; // SPOTDIFF_PREFS_ACK_LOG: a journal of committed values, for kill tests
};

} // namespace spotdiff
