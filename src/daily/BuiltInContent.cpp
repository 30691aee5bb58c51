#include "daily/BuiltInContent.h"

#include "ContentGenerator.h"
#include "DurableFile.h"
#include "platform/Clock.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace spotdiff {

namespace {

using content::ContentItem;
using content::LevelBytes;

// Levels kept after they were made, for the sibling files still to come. A daily challenge
// needs one, an event chapter's 28 requests a few at a time.
constexpr std::size_t KeptLevels = 8;
constexpr int WorkerNiceness = 5;

struct Job {
    uint64_t id = 0;
    std::string path;
    std::filesystem::path destination;
    content::Date date;
};

// A level being made or made: who waits for it, and its files once there.
struct LevelEntry {
    bool ready = false;
    std::shared_ptr<const LevelBytes> files;
    std::vector<std::pair<Job, content::LevelFileRole>> waiting;
};

} // namespace

struct BuiltInContent::Impl {
    content::ContentGenerator generator;
    mutable std::mutex lock;
    std::condition_variable wake;
    std::deque<Job> queue;
    std::vector<Done> finished;
    std::map<std::string, LevelEntry> levels; // by the level's name
    std::set<std::filesystem::path> writing; // destinations a worker is writing now
    std::condition_variable written;
    std::list<std::string> readyOrder; // made levels, oldest first
    std::optional<content::Date> fixedDate;
    uint64_t nextId = 1;
    std::atomic<size_t> inFlight { 0 };
    bool stopping = false;
    std::vector<std::thread> workers;

    void run();
    void serve(Job job);
    void finish(uint64_t id, bool ok, int status, std::string error);
    void write(const Job& job, const std::vector<std::uint8_t>& bytes);
};

void BuiltInContent::Impl::finish(uint64_t id, bool ok, int status, std::string error)
{
    std::lock_guard guard(lock);
    finished.push_back({ id, ok, status, std::move(error) });
    --inFlight;
}

void BuiltInContent::Impl::write(const Job& job, const std::vector<std::uint8_t>& bytes)
{
    // NOTE: two requests for one destination share its ".part" name; the second waits for
    // the first, or the two would write into each other's file.
    {
        std::unique_lock guard(lock);
        written.wait(guard, [&] { return !writing.contains(job.destination); });
        writing.insert(job.destination);
    }
    std::string error;
    bool ok = content::writeDurably(job.destination, bytes, &error);
    {
        std::lock_guard guard(lock);
        writing.erase(job.destination);
    }
    written.notify_all();
    finish(job.id, ok, 200, std::move(error));
}

void BuiltInContent::Impl::run()
{
    // Making levels is heavy; the frame thread comes first when cores are few.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), WorkerNiceness);
    while (true) {
        Job job;
        {
            std::unique_lock guard(lock);
            wake.wait(guard, [&] { return stopping || !queue.empty(); });
            if (stopping)
                return;
            job = std::move(queue.front());
            queue.pop_front();
        }
        serve(std::move(job));
    }
}

void BuiltInContent::Impl::serve(Job job)
{
    auto item = content::ContentTree::resolve(job.path, job.date);
    if (!item) {
        finish(job.id, false, 404, "no such file in the built-in content: " + job.path);
        return;
    }
    if (item->kind != ContentItem::Kind::LevelFile) {
        content::ContentFile f = generator.make(*item);
        if (f.status != 200) {
            finish(job.id, false, f.status, std::move(f.error));
            return;
        }
        write(job, f.bytes);
        return;
    }

    const std::string& name = item->level.name;
    {
        std::unique_lock guard(lock);
        auto it = levels.find(name);
        if (it != levels.end()) {
            if (!it->second.ready) {
                // Its maker writes this file too when the level is there.
                it->second.waiting.emplace_back(std::move(job), item->role);
                return;
            }
            readyOrder.remove(name);
            readyOrder.push_back(name);
            auto files = it->second.files;
            guard.unlock();
            write(job, files->file(item->role));
            return;
        }
        levels[name]; // being made
    }

    std::string error;
    auto made = generator.makeLevel(item->level, &error);
    std::vector<std::pair<Job, content::LevelFileRole>> waiting;
    std::shared_ptr<const LevelBytes> files;
    {
        std::lock_guard guard(lock);
        LevelEntry& entry = levels[name];
        waiting = std::move(entry.waiting);
        if (!made || stopping) {
            levels.erase(name); // a later request tries again
        }
        else {
            files = std::make_shared<const LevelBytes>(std::move(*made));
            entry.ready = true;
            entry.files = files;
            entry.waiting.clear();
            readyOrder.push_back(name);
            while (readyOrder.size() > KeptLevels) {
                levels.erase(readyOrder.front());
                readyOrder.pop_front();
            }
        }
        if (stopping)
            return;
    }
    waiting.emplace(waiting.begin(), std::move(job), item->role);
    for (auto& [j, role] : waiting) {
        if (!files)
            finish(j.id, false, 500, error);
        else
            write(j, files->file(role));
    }
}

BuiltInContent::BuiltInContent(unsigned threads) : m(std::make_unique<Impl>())
{
    for (unsigned t = 0; t < std::max(1u, threads); ++t)
        m->workers.emplace_back([this] { m->run(); });
}

BuiltInContent::~BuiltInContent()
{
    {
        std::lock_guard guard(m->lock);
        m->stopping = true;
    }
    m->wake.notify_all();
    for (std::thread& t : m->workers)
        t.join();
}

uint64_t BuiltInContent::request(std::string path, std::filesystem::path destination)
{
    std::optional<content::Date> fixed;
    {
        std::lock_guard guard(m->lock);
        fixed = m->fixedDate;
    }
    content::Date date;
    if (fixed) {
        date = *fixed;
    }
    else {
        // The clock is the frame thread's; it is read here, never on a worker.
        LocalDateTime now = Clock::now();
        date = content::Date { std::chrono::year { now.year }, std::chrono::month { static_cast<unsigned>(now.month) },
            std::chrono::day { static_cast<unsigned>(now.day) } };
    }
    uint64_t id;
    {
        std::lock_guard guard(m->lock);
        id = m->nextId++;
        ++m->inFlight;
        m->queue.push_back({ id, std::move(path), std::move(destination), date });
    }
    m->wake.notify_one();
    return id;
}

std::vector<BuiltInContent::Done> BuiltInContent::takeFinished()
{
    std::lock_guard guard(m->lock);
    std::vector<Done> done;
    done.swap(m->finished);
    return done;
}

size_t BuiltInContent::inFlight() const { return m->inFlight.load(); }

void BuiltInContent::setDate(std::optional<std::chrono::year_month_day> date)
{
    std::lock_guard guard(m->lock);
    m->fixedDate = date;
}

} // namespace spotdiff
