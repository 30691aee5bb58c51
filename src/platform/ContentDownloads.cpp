#include "platform/ContentDownloads.h"

#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Reachability.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace spotdiff {

namespace {

bool endsWith(const std::string& s, std::string_view tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool syncFile(const std::filesystem::path& file)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

ContentDownloads::ContentDownloads(std::unique_ptr<ContentSource> source, const Reachability& reachability,
                                   std::filesystem::path dataDir, Validator validator, unsigned checkThreads)
    : m_source(std::move(source)), m_reachability(reachability), m_dataDir(std::move(dataDir)),
      m_validator(std::move(validator))
{
    if (size_t removed = removeStaleFiles(m_dataDir))
        logInfo("removed " + std::to_string(removed) + " unfinished download(s) from " + m_dataDir.string());
    if (checkThreads == 0)
        checkThreads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    for (unsigned i = 0; i < checkThreads; ++i)
        m_checkers.emplace_back([this] { checkLoop(); });
}

ContentDownloads::~ContentDownloads()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& t : m_checkers)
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
    std::uint64_t id = m_source->request(path, f->m_staging, f->m_kind);
    m_fetches.emplace(id, f);
    return f;
}

void ContentDownloads::poll()
{
    if (const bool now = reachable(); now != m_wasReachable) {
        m_wasReachable = now;
        logInfo(std::string("the content source is ") + (now ? "reachable" : "not reachable"));
    }
    if (m_fetches.empty())
        return;
    std::vector<Check> toCheck;
    for (const ContentSource::Done& done : m_source->takeFinished()) {
        auto it = m_fetches.find(done.id);
        if (it == m_fetches.end())
            continue;
        ContentFetch& f = *it->second;
        f.m_status = done.status;
        if (!done.ok) {
            std::error_code ec;
            std::filesystem::remove(f.m_staging, ec);
            finish(f, false, done.error.empty() ? "the download failed" : done.error);
            m_fetches.erase(it);
            continue;
        }
        toCheck.push_back({done.id, f.m_staging, f.m_destination, f.m_kind});
    }
    std::vector<Checked> checked;
    {
        std::lock_guard lock(m_mutex);
        for (Check& c : toCheck)
            m_checks.push_back(std::move(c));
        checked.swap(m_checked);
    }
    if (!toCheck.empty())
        m_wake.notify_all();
    for (Checked& c : checked) {
        auto it = m_fetches.find(c.id);
        if (it == m_fetches.end())
            continue;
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
            std::unique_lock lock(m_mutex);
            m_checkedSignal.wait_for(lock, std::chrono::milliseconds(5), [this] { return !m_checked.empty(); });
        }
        poll();
    }
}

void ContentDownloads::checkLoop()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_stopping || !m_checks.empty(); });
        if (m_stopping)
            return;
        Check c = std::move(m_checks.front());
        m_checks.pop_front();
        lock.unlock();
        Status result = m_validator ? m_validator(c.staging, c.kind) : Status::success();
        std::error_code ec;
        if (!result) {
            result = Status::failure("the file is not what it claims to be: " + result.error());
        } else if (!syncFile(c.staging)) {
            result = Status::failure("cannot sync " + c.staging.string());
        } else {
            std::filesystem::rename(c.staging, c.destination, ec);
            if (ec)
                result = Status::failure("cannot put " + c.destination.string() + " in place: " + ec.message());
            else
                syncFolder(c.destination.parent_path());
        }
        if (!result)
            std::filesystem::remove(c.staging, ec);
        lock.lock();
        m_checked.push_back({c.id, std::move(result)});
        m_checkedSignal.notify_all();
    }
}

void ContentDownloads::finish(ContentFetch& f, bool ok, std::string error)
{
    f.m_state = ok ? ContentFetch::State::Succeeded : ContentFetch::State::Failed;
    f.m_error = std::move(error);
    if (!ok)
        logInfo("fetch " + f.m_address + ": " + f.m_error);
}

} // namespace spotdiff
