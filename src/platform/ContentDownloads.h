#pragma once
// The one download path of the game's content: a file of the content tree fetched into the data
// folder from whichever source is configured (a web server or the built-in generator), checked to be
// what it claims to be, and only then put under its name.
//
//     auto f = Services::get().content->fetch("DailyChallenges/Original/7_Mar_2027.jpg", "7_Mar_2027.jpg");
//     WaitUntil arrived {[f] { return f->finished(); }};
//     co_await arrived;
//     if (f->succeeded()) ...
//
// NOTE: a body lands under a temporary name ("NAME.ID.fetch"); worker threads check it (a picture that
// decodes, a positions or description file that parses), sync it, rename it into place and sync the
// folder. A file that fails the check is removed, so junk is never cached: a cached file is never
// fetched again. Temporary files left by a killed run are removed when the service starts.
#include "platform/ContentSource.h"
#include "platform/Result.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace spotdiff {

class Reachability;

class ContentFetch {
public:
    enum class State { Running, Succeeded, Failed };
    bool finished() const { return m_state != State::Running; }
    bool succeeded() const { return m_state == State::Succeeded; }
    const std::string& path() const { return m_path; }           // in the content tree
    const std::string& address() const { return m_address; }     // where it came from, for the log
    const std::filesystem::path& destination() const { return m_destination; }
    int status() const { return m_status; }                      // HTTP-like status, 0 when no answer
    const std::string& error() const { return m_error; }         // a sentence for the log when it failed

private:
    friend class ContentDownloads;
    std::string m_path;
    std::string m_address;
    std::filesystem::path m_destination;
    std::filesystem::path m_staging;
    ContentKind m_kind = ContentKind::Picture;
    State m_state = State::Running;
    int m_status = 0;
    std::string m_error;
};

class ContentDownloads {
public:
    // Checks a fetched file before it counts; runs on a worker thread.
    using Validator = std::function<Status(const std::filesystem::path& file, ContentKind kind)>;

    // source may be null: no source at all (--offline), every fetch fails at once. checkThreads 0:
    // one per core, at most 8 (a chapter's 40 pictures are checked as they land).
    ContentDownloads(std::unique_ptr<ContentSource> source, const Reachability& reachability,
                     std::filesystem::path dataDir, Validator validator, unsigned checkThreads = 0);
    ~ContentDownloads();
    ContentDownloads(const ContentDownloads&) = delete;
    ContentDownloads& operator=(const ContentDownloads&) = delete;

    // Starts fetching the content path into dataDir / fileName, replacing what is there once the new
    // file is whole and checked. Fails at once (a finished fetch) when unreachable, without a source, or
    // when fileName is not a plain name inside the folder ("a/b", "..").
    std::shared_ptr<ContentFetch> fetch(const std::string& path, const std::string& fileName);
    // Moves fetches on: hands ended transfers to the checkers, finishes checked ones. Frame thread;
    // never blocks.
    void poll();
    // Fetches not finished yet (transferring or being checked).
    size_t inFlight() const { return m_fetches.size(); }
    // Blocks (real time, up to limit) until at least one fetch finishes or none is in flight, polling
    // as it goes. For scripts and tests: fixed-step game time does not wait for the network.
    void waitForProgress(std::chrono::milliseconds limit);

    bool reachable() const;
    bool hasSource() const { return m_source != nullptr; }
    ContentSource* source() { return m_source.get(); }
    const std::filesystem::path& dataDir() const { return m_dataDir; }
    // The address a content path is fetched from, for the log.
    std::string address(const std::string& path) const;

    // Removes the temporary files of downloads a killed run left in the folder; nothing else.
    // Returns how many were removed.
    static size_t removeStaleFiles(const std::filesystem::path& folder);
    static bool isStaleName(const std::string& fileName);

private:
    struct Check {
        std::uint64_t id;
        std::filesystem::path staging;
        std::filesystem::path destination;
        ContentKind kind;
    };
    struct Checked {
        std::uint64_t id;
        Status status;
    };
    void checkLoop();
    void finish(ContentFetch& f, bool ok, std::string error);

    std::unique_ptr<ContentSource> m_source;
    const Reachability& m_reachability;
    std::filesystem::path m_dataDir;
    Validator m_validator;
    std::uint64_t m_counter = 0;
    bool m_wasReachable = true; // for logging changes
    std::map<std::uint64_t, std::shared_ptr<ContentFetch>> m_fetches; // by source request id

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_checkedSignal;
    std::deque<Check> m_checks;
    std::vector<Checked> m_checked;
    bool m_stopping = false;
    std::vector<std::thread> m_checkers;
};

} // namespace spotdiff
