#include "platform/sdl/FrameWorkers.h"

#include <algorithm>
#include <system_error>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

namespace spotdiff {

namespace {

int defaultWorkers()
{
    const int cpus = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cpus - 1, 1, FrameWorkers::kMaxWorkers);
}

// Worker `index` onto the index-th CPU this process may use after the first, so that the workers
// spread over CPUs other than the one the game's own thread usually starts on. (Letting the kernel
// choose among all CPUs but the poster's, set at each post, was slower: it put workers together.)
void keepToOwnCpu([[maybe_unused]] std::thread& thread, [[maybe_unused]] int index)
{
#ifdef __linux__
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    const int count = CPU_COUNT(&allowed);
    if (count < 2)
        return;
    const int wanted = 1 + index % (count - 1);
    for (int cpu = 0, seen = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed))
            continue;
        if (seen++ == wanted) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            (void)pthread_setaffinity_np(thread.native_handle(), sizeof one, &one);
            return;
        }
    }
#endif
}

} // namespace

// What a job's helpers share with the thread that finishes it; it outlives the job for a helper
// that starts late.
struct FrameWorkers::Pieces::Shared {
    int count = 0;
    std::function<void(int)> piece;
    std::atomic<int> next {0};
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;     // helpers inside the job right now
    bool closed = false; // finished: a helper starting from now on does nothing
    bool finished = false;

    void takePieces()
    {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1))
            piece(i);
    }
};

FrameWorkers::FrameWorkers() : FrameWorkers(defaultWorkers()) {}

FrameWorkers::FrameWorkers(int workers)
{
    for (int i = 0; i < workers; ++i) {
        try {
            m_threads.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break; // no more threads to be had: the work runs on fewer, or on the caller's
        }
        keepToOwnCpu(m_threads.back(), i);
    }
}

FrameWorkers::~FrameWorkers()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void FrameWorkers::post(std::function<void()> task, bool urgent)
{
    if (m_threads.empty()) {
        task();
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        if (urgent)
            m_tasks.push_front(std::move(task));
        else
            m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void FrameWorkers::work()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_tasks.empty())
                return; // stopping, and nothing left to do
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}

FrameWorkers::Pieces FrameWorkers::startPieces(int count, int helpers, std::function<void(int)> piece)
{
    auto shared = std::make_shared<Pieces::Shared>();
    shared->count = std::max(0, count);
    shared->piece = std::move(piece);
    helpers = std::clamp(helpers, 0, std::max(0, std::min(size(), count - 1)));
    if (helpers == 0)
        return Pieces(std::move(shared));
    {
        // All at once: one lock, one wake-up call.
        std::lock_guard lock(m_mutex);
        for (int h = 0; h < helpers; ++h)
            m_tasks.push_back([shared] {
                {
                    std::lock_guard lock(shared->mutex);
                    if (shared->closed)
                        return;
                    ++shared->running;
                }
                shared->takePieces();
                std::lock_guard lock(shared->mutex);
                if (--shared->running == 0)
                    shared->done.notify_all();
            });
    }
    if (helpers == 1)
        m_wake.notify_one();
    else
        m_wake.notify_all();
    return Pieces(std::move(shared));
}

void FrameWorkers::Pieces::finish()
{
    if (!m_shared || m_shared->finished)
        return;
    Shared& shared = *m_shared;
    shared.takePieces();
    std::unique_lock lock(shared.mutex);
    shared.closed = true;
    shared.done.wait(lock, [&] { return shared.running == 0; });
    shared.finished = true;
}

} // namespace spotdiff
