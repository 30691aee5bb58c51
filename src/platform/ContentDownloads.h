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
// decodes, a positions or description file that parses) and, on other threads, sync it; once both
// are done it is renamed into place and the folder synced (one folder sync covers every rename that
// came before it started, so files landing together share it; a fetch succeeds only once a sync
// covering its own rename ended). A file that fails the check is removed, so junk is never cached: a
// cached file is never fetched again. Temporary files left by a killed run are removed when the
// service starts.
// With a BodyCheck (setBodyCheck), a body a source hands over while it arrives is read back from its
// file by a checker piece by piece, and synced as soon as its announced length is in, so the verdict
// and the sync are mostly done when the transfer reports. Either stands for the file only when it
// covers every byte the file holds as it landed; else it is done again on the file.
#include "platform/ContentSource.h"
#include "platform/Result.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace spotdiff {

class Reachability;

class ContentFetch {
public:
    enum class State { Running, Succeeded, Failed };
    // When each step of the fetch ended (steady clock), to see where its time goes; a step that did
    // not run keeps the clock's zero.
    struct Timeline {
        std::chrono::steady_clock::time_point requested, landed, checked, synced, renamed, folderSynced, finished;
    };
    bool finished() const { return m_state != State::Running; }
    bool succeeded() const { return m_state == State::Succeeded; }
    const std::string& path() const { return m_path; }           // in the content tree
    const std::string& address() const { return m_address; }     // where it came from, for the log
    const std::filesystem::path& destination() const { return m_destination; }
    int status() const { return m_status; }                      // HTTP-like status, 0 when no answer
    const std::string& error() const { return m_error; }         // a sentence for the log when it failed
    const Timeline& timeline() const { return m_timeline; }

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
    Timeline m_timeline;
};

// Reads a body piece by piece as it arrives, for the verdict the Validator would give on the file it
// makes. Pieces come in order, on one worker thread at a time.
class BodyCheck {
public:
    virtual ~BodyCheck() = default;
    virtual void add(const unsigned char* data, size_t size) = 0;
    // The body ended after the pieces added: the verdict, or nothing when only the Validator on the
    // file can tell.
    virtual std::optional<Status> finish() = 0;
};

class ContentDownloads {
public:
    // Checks a fetched file before it counts; runs on a worker thread.
    using Validator = std::function<Status(const std::filesystem::path& file, ContentKind kind)>;
    // Makes the check that reads a body of that kind as it arrives; null: the file is checked after.
    using BodyCheckMaker = std::function<std::unique_ptr<BodyCheck>(ContentKind kind)>;

    // source may be null: no source at all (--offline), every fetch fails at once. checkThreads 0:
    // one for four cores, 2 to 8 (they decode while the frame thread receives the bodies); as many
    // threads sync files.
    ContentDownloads(std::unique_ptr<ContentSource> source, const Reachability& reachability,
                     std::filesystem::path dataDir, Validator validator, unsigned checkThreads = 0);
    ~ContentDownloads();
    ContentDownloads(const ContentDownloads&) = delete;
    ContentDownloads& operator=(const ContentDownloads&) = delete;

    // Bodies that a source hands over as they arrive are checked by these as they come (before the
    // first fetch).
    void setBodyCheck(BodyCheckMaker maker) { m_bodyCheck = std::move(maker); }
    // How a file is synced before its rename (fsync; a test puts a failing disk in its place). True
    // when its data and size are on the disk. Worker threads.
    using FileSync = std::function<bool(int fd)>;
    void setFileSync(FileSync sync) { m_fileSync = std::move(sync); }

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
    // One fetch's work off the frame thread, from its first piece of body to its rename. Checkers
    // read the body and judge it, syncers sync the file, and whoever ends the last of the two after
    // the transfer landed has it renamed.
    struct Job {
        Job() = default;
        Job(const Job&) = delete;
        Job& operator=(const Job&) = delete;
        ~Job();
        std::uint64_t id = 0;
        std::filesystem::path staging;
        std::filesystem::path destination;
        ContentKind kind = ContentKind::Picture;

        // Between the threads, under mutex.
        std::mutex mutex;
        int file = -1;                      // the file the body goes to (its inode), for reading and syncing
        std::uint64_t arrived = 0;          // bytes of the body in the file
        std::uint64_t wokenAt = 0;          // arrived when a checker was last asked for
        bool whole = false;                 // the announced length is in
        bool landed = false;                // the transfer ended well; the file is closed
        bool dropped = false;               // the transfer failed; nothing more to do
        bool checkQueued = false;           // waiting for a checker or with one
        bool checkDone = false;             // a verdict is in (or only the file can tell)
        bool syncQueued = false;            // a sync is asked for, running or done
        bool syncDone = false;
        bool finishing = false;             // the rename is asked for

        // A checker's (one at a time).
        std::unique_ptr<BodyCheck> check;
        std::uint64_t heard = 0;             // bytes the check read
        std::vector<unsigned char> buffer;
        std::optional<Status> verdict;       // on the first `judged` bytes
        std::uint64_t judged = 0;
        std::chrono::steady_clock::time_point judgedAt;
        // A syncer's.
        std::optional<std::uint64_t> synced; // bytes the file held when a sync of it began
        std::chrono::steady_clock::time_point syncedAt;
    };
    struct Checked {
        std::uint64_t id;
        Status status;
        ContentFetch::Timeline times; // the steps the workers ran
    };
    // The workers' queues; shared with the listeners of bodies still arriving, which may outlive the
    // service (a web client's transfer can end after it).
    struct Queue {
        std::mutex mutex;
        std::condition_variable checkWake;
        std::condition_variable syncWake;
        std::condition_variable checkedSignal;
        std::deque<std::shared_ptr<Job>> checks;
        std::deque<std::shared_ptr<Job>> syncs; // a sync, or the rename once everything is in
        std::vector<Checked> checked;
        bool stopping = false;
    };
    // Hand a job to a checker or a syncer unless one has it already. The caller holds job.mutex.
    static void queueCheck(Queue& queue, const std::shared_ptr<Job>& job);
    static void queueSync(Queue& queue, const std::shared_ptr<Job>& job);
    // Whether the job may be renamed now: landed, judged and synced, and nobody asked for it yet.
    // The caller holds job.mutex.
    static bool readyToFinish(Job& job);
    void checkLoop();
    void syncLoop();
    // Reads what arrived of a job's body and judges it once it is whole. Checker threads.
    void checkWork(const std::shared_ptr<Job>& job);
    // Syncs a job's file, or renames it once everything is in. Syncer threads.
    void syncWork(Job& job);
    // Judges and syncs again what the early steps did not cover, renames the file and reports.
    void finishJob(Job& job);
    void report(std::vector<Checked> checked);
    // Syncs the file under its staging name.
    bool syncFile(Job& job);
    bool sync(int fd) const;
    // Syncs the folder after a rename into it, once for all renames that land together, and reports
    // them. Syncer threads.
    void syncRenamed(Checked renamed);
    void finish(ContentFetch& f, bool ok, std::string error);

    std::unique_ptr<ContentSource> m_source;
    const Reachability& m_reachability;
    std::filesystem::path m_dataDir;
    Validator m_validator;
    BodyCheckMaker m_bodyCheck;
    FileSync m_fileSync;
    std::uint64_t m_counter = 0;
    bool m_wasReachable = true; // for logging changes
    std::map<std::uint64_t, std::shared_ptr<ContentFetch>> m_fetches; // by source request id
    std::map<std::uint64_t, std::shared_ptr<Job>> m_jobs;              // by source request id

    std::shared_ptr<Queue> m_queue;
    std::vector<std::thread> m_workers;

    std::mutex m_folderMutex;
    std::vector<Checked> m_awaitingFolderSync; // renamed, not covered by a folder sync yet
    bool m_folderSyncing = false;              // a syncer is syncing the folder
};

} // namespace spotdiff
