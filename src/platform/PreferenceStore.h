#pragma once
// The preference store: every lasting value of the game (progress, coins, settings, counters) as an int or
// a string under a string key, in one SQLite file in the data folder.
//
// What must stay true:
// - A write is committed and on stable storage before set*() returns; a killed process or a power cut
//   loses nothing that was acknowledged. There is no flush and no batching.
// - Ints and strings share one key space: writing one kind under a key replaces the other kind. A read of
//   the other kind sees the default (0 or ""), never a conversion ("42" stays a string).
// - Several processes may use one file at once (two game windows, `spotdiff prefs set` while the game
//   runs): every write is its own transaction. Reads come from an in-memory mirror of the table, which holds
//   this object's own writes at once and is checked against the file (SQLite's data_version, which moves
//   when another connection commits) whenever the last check is more than `mirrorCheckInterval` old; so a
//   read sees another process's commit at most that long after it. A level grid reads a few thousand keys
//   per refresh, and a mirror read costs tens of nanoseconds against microseconds for a query.
// - One object is used from one thread (the frame thread); it is not safe to share between threads.
// - Nothing throws. A failed write says which file and which key; a read that fails gives the default and
//   logs a line.
#include "Result.h"

#include <chrono>
#include <filesystem>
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
    // How long a write (or, rarely, a read) waits for another process that holds the lock before failing.
    static constexpr std::chrono::milliseconds defaultBusyTimeout{5000};
    static constexpr std::chrono::milliseconds mirrorCheckInterval{2};

    // Opens (creating if absent) the store file. A file that cannot be opened, is corrupt or not a
    // preference store, is unreadable, or lives in a read-only folder gives a failure naming the file; such
    // a file is never written, truncated or deleted. The folder itself must exist.
    static Result<std::unique_ptr<PreferenceStore>> open(const std::filesystem::path& file,
                                                         std::chrono::milliseconds busyTimeout = defaultBusyTimeout);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The int under key; 0 when the key is missing or holds a string.
    int getInt(std::string_view key) const;
    // The string under key; "" when the key is missing or holds an int.
    std::string getString(std::string_view key) const;
    // Whether the key holds a value of either kind.
    bool hasKey(std::string_view key) const;

    // Stores value under key, replacing a value of either kind; durable when it returns success.
    Status setInt(std::string_view key, int value);
    Status setString(std::string_view key, std::string_view value);

    struct Entry {
        std::string key;
        std::variant<int, std::string> value;
    };
    // Every entry, sorted by key (byte order of the UTF-8 text).
    std::vector<Entry> all() const;

    // The file as it was given to open().
    const std::filesystem::path& path() const { return m_path; }

private:
    PreferenceStore(std::filesystem::path file, sqlite3* connection);
    Status configureAndPrepare();
    Status write(std::string_view key, const std::variant<int, std::string_view>& value);
    void logReadFailure(std::string_view key) const;
    // The mirror, checked and reloaded when stale; nullptr when the file cannot be read (reads fall back
    // to queries then).
    using Value = std::variant<int, std::string>;
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k); }
    };
    using Mirror = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    const Mirror* mirror() const;
    const Value* lookUpMirrored(std::string_view key, bool& fromMirror) const;

    std::filesystem::path m_path;
    sqlite3* db = nullptr;
    sqlite3_stmt* selectValue = nullptr;
    sqlite3_stmt* upsertValue = nullptr;
    sqlite3_stmt* selectAll = nullptr;
    sqlite3_stmt* selectDataVersion = nullptr;
    mutable Mirror m_mirror;
    mutable bool m_mirrorLoaded = false;
    mutable long long m_dataVersion = -1;
    mutable std::chrono::steady_clock::time_point m_lastCheck;
};

} // namespace spotdiff
