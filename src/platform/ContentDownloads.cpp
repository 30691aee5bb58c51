#include "platform/ContentDownloads.h"

#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Reachability.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace spotdiff {

namespace {

bool endsWith(const std::string& s, std::string_view tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A checker is woken for a piece of body this large at least (or the body's end), not for every
// packet: waking it costs the frame thread more than handing it bytes.
constexpr size_t kWakeBytes = 32u << 10;
// What a checker reads of a body at a time.
constexpr size_t kReadBytes = 64u << 10;

} // namespace

ContentDownloads::ContentDownloads(std::unique_ptr<ContentSource> source, const Reachability& reachability,
                                   std::filesystem::path dataDir, Validator validator, unsigned checkThreads)
    : m_source(std::move(source)), m_reachability(reachability), m_dataDir(std::move(dataDir)),
      m_validator(std::move(validator)), m_queue(std::make_shared<Queue>())
{
    if (size_t removed = removeStaleFiles(m_dataDir))
        logInfo("removed " + std::to_string(removed) + " unfinished download(s) from " + m_dataDir.string());
    // Both run while the frame thread receives the bodies, and both slow it down: checkers take
    // cores, syncs make its writes wait for the journal. A quarter of the cores keeps up with a
    // chapter's pictures and files without making its frames longer.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    if (checkThreads == 0)
        checkThreads = std::clamp((cores + 3) / 4, 2u, 8u);
    const unsigned syncThreads = checkThreads;
    for (unsigned i = 0; i < checkThreads; ++i)
        m_workers.emplace_back([this] { checkLoop(); });
    for (unsigned i = 0; i < syncThreads; ++i)
        m_workers.emplace_back([this] { syncLoop(); });
}

ContentDownloads::Job::~Job()
{
    if (file >= 0)
        ::close(file);
}

ContentDownloads::~ContentDownloads()
{
    {
        std::lock_guard lock(m_queue->mutex);
        m_queue->stopping = true;
    }
    m_queue->checkWake.notify_all();
    m_queue->syncWake.notify_all();
    for (auto& t : m_workers)
        t.join();
    // Transfers still running are dropped with the source; what they leave behind is temporary.
    m_source.reset();
    for (auto& [id, f] : m_fetches) {
        std::error_code ec;
        std::filesystem::remove(f->m_staging, ec);
    }
}

bool ContentDownloads::isStaleName(const std::string& name)
{
    // NAME.ID.fetch, the built-in source's NAME.ID.fetch.part, the web client's NAME.ID.fetch.part-PID-N
    // and the web client's own NAME.part-PID-N.
    return endsWith(name, ".fetch") || endsWith(name, ".fetch.part") || HttpClient::isTemporaryName(name);
}

size_t ContentDownloads::removeStaleFiles(const std::filesystem::path& folder)
{
    size_t removed = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || !isStaleName(it->path().filename().string()))
            continue;
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError))
            ++removed;
    }
    return removed;
}

bool ContentDownloads::reachable() const { return m_source && m_reachability.reachable(); }

std::string ContentDownloads::address(const std::string& path) const
{
    return m_source ? m_source->address(path) : "(no content source):" + path;
}

std::shared_ptr<ContentFetch> ContentDownloads::fetch(const std::string& path, const std::string& fileName)
{
    auto f = std::make_shared<ContentFetch>();
    f->m_path = path;
    f->m_address = address(path);
    f->m_destination = m_dataDir / fileName;
    f->m_kind = contentKindOf(fileName);
    f->m_timeline.requested = std::chrono::steady_clock::now();
    if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string::npos ||
        fileName.find('\0') != std::string::npos) {
        finish(*f, false, "\"" + fileName + "\" is not a file name of the data folder");
        return f;
    }
    if (!m_source) {
        finish(*f, false, "there is no content source (offline)");
        return f;
    }
    if (!m_reachability.reachable()) {
        finish(*f, false, "the network is not reachable");
        return f;
    }
    f->m_staging = m_dataDir / (fileName + "." + std::to_string(++m_counter) + ".fetch");
    auto job = std::make_shared<Job>();
    job->staging = f->m_staging;
    job->destination = f->m_destination;
    job->kind = f->m_kind;
    std::uint64_t id = 0;
    if (job->check = m_bodyCheck ? m_bodyCheck(f->m_kind) : nullptr; job->check) {
        // The listener may outlive this service: it holds the queue, not the service.
        id = m_source->requestHeard(path, f->m_staging, f->m_kind,
                                    [job, queue = m_queue](const unsigned char*, size_t size, bool whole, int file) {
                                        // The checker reads the bytes back from the file: nothing is
                                        // copied or allocated here, on the frame thread.
                                        std::lock_guard lock(job->mutex);
                                        if (job->dropped)
                                            return;
                                        if (job->file < 0)
                                            job->file = ::fcntl(file, F_DUPFD_CLOEXEC, 0);
                                        job->arrived += size;
                                        job->whole = whole;
                                        if (whole || job->arrived - job->wokenAt >= kWakeBytes) {
                                            job->wokenAt = job->arrived;
                                            queueCheck(*queue, job);
                                        }
                                        // Every byte is in the file (which keeps its inode when it is
                                        // renamed to the staging name): sync it now.
                                        if (whole)
                                            queueSync(*queue, job);
                                    });
    } else {
        id = m_source->request(path, f->m_staging, f->m_kind);
    }
    job->id = id;
    m_fetches.emplace(id, f);
    m_jobs.emplace(id, std::move(job));
    return f;
}

void ContentDownloads::queueCheck(Queue& queue, const std::shared_ptr<Job>& job)
{
    if (job->checkQueued || job->checkDone)
        return;
    job->checkQueued = true;
    {
        std::lock_guard lock(queue.mutex);
        if (queue.stopping)
            return;
        queue.checks.push_back(job);
    }
    queue.checkWake.notify_one();
}

void ContentDownloads::queueSync(Queue& queue, const std::shared_ptr<Job>& job)
{
    if (job->syncQueued)
        return;
    job->syncQueued = true;
    {
        std::lock_guard lock(queue.mutex);
        if (queue.stopping)
            return;
        queue.syncs.push_back(job);
    }
    queue.syncWake.notify_one();
}

bool ContentDownloads::readyToFinish(Job& job)
{
    if (job.dropped || !job.landed || !job.checkDone || !job.syncDone || job.finishing)
        return false;
    job.finishing = true;
    return true;
}

void ContentDownloads::poll()
{
    if (const bool now = reachable(); now != m_wasReachable) {
        m_wasReachable = now;
        logInfo(std::string("the content source is ") + (now ? "reachable" : "not reachable"));
    }
    if (m_fetches.empty())
        return;
    for (const ContentSource::Done& done : m_source->takeFinished()) {
        auto it = m_fetches.find(done.id);
        if (it == m_fetches.end())
            continue;
        ContentFetch& f = *it->second;
        f.m_status = done.status;
        auto found = m_jobs.find(done.id);
        std::shared_ptr<Job> job = found != m_jobs.end() ? found->second : nullptr;
        if (!done.ok || !job) {
            if (job) {
                m_jobs.erase(found);
                std::lock_guard lock(job->mutex);
                job->dropped = true;
            }
            std::error_code ec;
            std::filesystem::remove(f.m_staging, ec);
            finish(f, false, done.error.empty() ? "the download failed" : done.error);
            m_fetches.erase(it);
            continue;
        }
        f.m_timeline.landed = std::chrono::steady_clock::now();
        std::lock_guard lock(job->mutex);
        job->landed = true;
        queueCheck(*m_queue, job);
        queueSync(*m_queue, job);
        if (readyToFinish(*job)) {
            std::lock_guard queueLock(m_queue->mutex);
            m_queue->syncs.push_back(job);
            m_queue->syncWake.notify_one();
        }
    }
    std::vector<Checked> checked;
    {
        std::lock_guard lock(m_queue->mutex);
        checked.swap(m_queue->checked);
    }
    for (Checked& c : checked) {
        m_jobs.erase(c.id);
        auto it = m_fetches.find(c.id);
        if (it == m_fetches.end())
            continue;
        ContentFetch::Timeline& t = it->second->m_timeline;
        t.checked = c.times.checked;
        t.synced = c.times.synced;
        t.renamed = c.times.renamed;
        t.folderSynced = c.times.folderSynced;
        finish(*it->second, c.status.ok(), c.status.ok() ? std::string() : c.status.error());
        m_fetches.erase(it);
    }
}

void ContentDownloads::waitForProgress(std::chrono::milliseconds limit)
{
    auto until = std::chrono::steady_clock::now() + limit;
    size_t before = m_fetches.size();
    while (!m_fetches.empty() && m_fetches.size() == before && std::chrono::steady_clock::now() < until) {
        if (m_source->inFlight() > 0) {
            m_source->waitForActivity(std::chrono::milliseconds(2));
        } else {
            // Only checks are left: wake when one ends rather than polling the network.
            std::unique_lock lock(m_queue->mutex);
            m_queue->checkedSignal.wait_for(lock, std::chrono::milliseconds(5),
                                            [this] { return !m_queue->checked.empty(); });
        }
        poll();
    }
}

void ContentDownloads::checkLoop()
{
    Queue& queue = *m_queue;
    std::unique_lock lock(queue.mutex);
    while (true) {
        queue.checkWake.wait(lock, [&] { return queue.stopping || !queue.checks.empty(); });
        if (queue.stopping)
            return;
        std::shared_ptr<Job> job = std::move(queue.checks.front());
        queue.checks.pop_front();
        lock.unlock();
        checkWork(job);
        job.reset();
        lock.lock();
    }
}

void ContentDownloads::syncLoop()
{
    Queue& queue = *m_queue;
    std::unique_lock lock(queue.mutex);
    while (true) {
        queue.syncWake.wait(lock, [&] { return queue.stopping || !queue.syncs.empty(); });
        if (queue.stopping)
            return;
        std::shared_ptr<Job> job = std::move(queue.syncs.front());
        queue.syncs.pop_front();
        lock.unlock();
        syncWork(*job);
        job.reset();
        lock.lock();
    }
}

void ContentDownloads::checkWork(const std::shared_ptr<Job>& job)
{
    using Clock = std::chrono::steady_clock;
    Job& j = *job;
    bool landed = false;
    while (true) {
        std::uint64_t arrived = 0;
        int file = -1;
        {
            std::lock_guard lock(j.mutex);
            if (j.dropped || j.checkDone) {
                j.checkQueued = false;
                return;
            }
            arrived = j.arrived;
            file = j.file;
            landed = j.landed;
            if (arrived == j.heard && !landed && !j.whole) {
                j.checkQueued = false; // the next piece or the landing queues it again
                return;
            }
        }
        if (!j.check || arrived == j.heard)
            break;
        j.buffer.resize(std::min<std::uint64_t>(arrived - j.heard, kReadBytes));
        const ssize_t got = ::pread(file, j.buffer.data(), j.buffer.size(), static_cast<off_t>(j.heard));
        if (got <= 0) {
            // Only the file can tell now.
            j.check.reset();
            j.heard = 0;
            break;
        }
        j.check->add(j.buffer.data(), static_cast<size_t>(got));
        j.heard += static_cast<std::uint64_t>(got);
    }
    j.buffer = {};
    // Every byte so far is read and the body is whole: judge it.
    if (j.check && j.heard > 0 && !j.verdict) {
        j.verdict = j.check->finish();
        j.judged = j.heard;
        j.judgedAt = Clock::now();
    }
    if (!j.verdict) {
        // Nothing heard (a source that makes its files whole), or only the file can tell.
        if (!landed) {
            std::lock_guard lock(j.mutex);
            j.checkQueued = false; // the landing queues it again
            return;
        }
        std::error_code ec;
        j.judged = std::filesystem::file_size(j.staging, ec);
        j.verdict = m_validator ? m_validator(j.staging, j.kind) : Status::success();
        j.judgedAt = Clock::now();
    }
    std::lock_guard lock(j.mutex);
    j.checkDone = true;
    j.checkQueued = false;
    if (readyToFinish(j)) {
        std::lock_guard queueLock(m_queue->mutex);
        m_queue->syncs.push_back(job);
        m_queue->syncWake.notify_one();
    }
}

void ContentDownloads::syncWork(Job& j)
{
    bool unsynced = false;
    {
        std::lock_guard lock(j.mutex);
        if (j.dropped)
            return;
        unsynced = !j.syncDone;
        if (unsynced && j.file < 0 && j.landed)
            j.file = ::open(j.staging.c_str(), O_RDONLY | O_CLOEXEC); // nothing was heard
    }
    if (unsynced) {
        struct stat before {};
        // What the file held when the sync began is what it covers.
        if (j.file >= 0 && ::fstat(j.file, &before) == 0 && sync(j.file)) {
            j.synced = static_cast<std::uint64_t>(before.st_size);
            j.syncedAt = std::chrono::steady_clock::now();
        }
        std::lock_guard lock(j.mutex);
        j.syncDone = true;
        if (!readyToFinish(j))
            return;
    }
    finishJob(j);
}

void ContentDownloads::report(std::vector<Checked> checked)
{
    std::lock_guard lock(m_queue->mutex);
    for (Checked& c : checked)
        m_queue->checked.push_back(std::move(c));
    m_queue->checkedSignal.notify_all();
}

bool ContentDownloads::syncFile(Job& j)
{
    if (j.file >= 0)
        ::close(j.file);
    j.file = ::open(j.staging.c_str(), O_RDONLY | O_CLOEXEC);
    return j.file >= 0 && sync(j.file);
}

bool ContentDownloads::sync(int fd) const { return m_fileSync ? m_fileSync(fd) : ::fsync(fd) == 0; }

void ContentDownloads::finishJob(Job& j)
{
    using Clock = std::chrono::steady_clock;
    ContentFetch::Timeline times;
    times.checked = j.judgedAt;
    times.synced = j.syncedAt;
    std::error_code sizeError;
    const std::uint64_t size = std::filesystem::file_size(j.staging, sizeError);
    // The verdict and the sync stand for the file only when they cover all of it; else they are
    // done again on the file as it is.
    Status result = Status::success();
    if (j.verdict && !sizeError && j.judged == size) {
        result = *j.verdict;
    } else {
        result = m_validator ? m_validator(j.staging, j.kind) : Status::success();
        times.checked = Clock::now();
    }
    std::error_code ec;
    if (!result) {
        result = Status::failure("the file is not what it claims to be: " + result.error());
    } else if (const bool covered = j.synced && !sizeError && *j.synced == size;
               !covered && !syncFile(j)) {
        result = Status::failure("cannot sync " + j.staging.string());
    } else {
        if (!covered)
            times.synced = Clock::now();
        std::filesystem::rename(j.staging, j.destination, ec);
        times.renamed = Clock::now();
        if (!ec) {
            syncRenamed({j.id, std::move(result), times});
            return;
        }
        result = Status::failure("cannot put " + j.destination.string() + " in place: " + ec.message());
    }
    std::filesystem::remove(j.staging, ec);
    std::vector<Checked> failed;
    failed.push_back({j.id, std::move(result), times});
    report(std::move(failed));
}

void ContentDownloads::syncRenamed(Checked renamed)
{
    // Group commit: a folder sync that starts after a rename covers it. One syncer at a time syncs
    // the folder for every rename that came before it started, then again for those that came while
    // it ran; the others go back to their files instead of waiting their turn.
    {
        std::lock_guard lock(m_folderMutex);
        m_awaitingFolderSync.push_back(std::move(renamed));
        if (m_folderSyncing)
            return;
        m_folderSyncing = true;
    }
    while (true) {
        std::vector<Checked> batch;
        {
            std::lock_guard lock(m_folderMutex);
            batch.swap(m_awaitingFolderSync);
            if (batch.empty()) {
                m_folderSyncing = false;
                return;
            }
        }
        syncFolder(m_dataDir);
        const auto now = std::chrono::steady_clock::now();
        for (Checked& c : batch)
            c.times.folderSynced = now;
        report(std::move(batch));
    }
}

void ContentDownloads::finish(ContentFetch& f, bool ok, std::string error)
{
    f.m_state = ok ? ContentFetch::State::Succeeded : ContentFetch::State::Failed;
    f.m_timeline.finished = std::chrono::steady_clock::now();
    f.m_error = std::move(error);
    if (!ok)
        logInfo("fetch " + f.m_address + ": " + f.m_error);
}

} // namespace spotdiff
