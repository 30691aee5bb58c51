#pragma once
// Threads kept for work a frame waits for: a level's picture decoded in pieces side by side, the
// difference layer beside it. A thread made or woken for such work is placed by the kernel on the
// CPU of the thread that made or woke it, and on this machine's virtual CPUs it waited there until
// that thread blocked (about a millisecond for a band of a picture), so each worker keeps to a CPU of
// its own. Workers sleep when there is nothing to do: an idle game costs nothing here.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace spotdiff {

class FrameWorkers {
public:
    static constexpr int kMaxWorkers = 8;

    // min(kMaxWorkers, CPUs - 1) workers (at least one), started here.
    FrameWorkers();
    explicit FrameWorkers(int workers);
    ~FrameWorkers();
    FrameWorkers(const FrameWorkers&) = delete;
    FrameWorkers& operator=(const FrameWorkers&) = delete;

    int size() const { return static_cast<int>(m_threads.size()); }

    // Runs the task on a worker; tasks start in the order they were posted.
    void post(std::function<void()> task);

    // Runs piece(i) for every i in [0, count), each once, on this thread and on up to `helpers` workers,
    // each taking the next piece not yet taken; returns when every piece has run. A worker that only
    // gets to the work after the last piece was taken does nothing, and is not waited for.
    void runPieces(int count, int helpers, const std::function<void(int)>& piece);

private:
    void work(int index);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace spotdiff
