#pragma once
// Threads kept for work a frame waits for: a level's picture decoded in pieces side by side, the
// difference layer beside it. A thread made or woken for such work was placed by the kernel on the
// CPU of the thread that made or woke it, and on virtual CPUs it waited there until that thread
// blocked (about a millisecond for a band of a picture): so each worker keeps to a CPU of its own.
// A sleeping worker still takes a while to wake (a tenth of a millisecond or more on an idle virtual
// CPU): work is handed out as early as it is known, and the pieces of a picture are taken by whoever
// is free. Workers sleep when there is nothing to do: an idle game costs nothing here.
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

    // min(kMaxWorkers, CPUs - 1) workers (at least one), started here; as many as threads can be had
    // (with none, every task runs on the thread that posts it).
    FrameWorkers();
    explicit FrameWorkers(int workers);
    ~FrameWorkers();
    FrameWorkers(const FrameWorkers&) = delete;
    FrameWorkers& operator=(const FrameWorkers&) = delete;

    int size() const { return static_cast<int>(m_threads.size()); }

    // Runs the task on a worker (in the call when there is none); tasks start in the order they were
    // posted, an urgent one before every task not yet started.
    void post(std::function<void()> task, bool urgent = false);

    // Pieces [0, count) of one job, each run once by piece(i), on up to `helpers` workers from the
    // start and on the thread that finishes the run: each takes the next piece not yet taken.
    class Pieces {
    public:
        Pieces(Pieces&&) = default;
        Pieces& operator=(Pieces&&) = delete;
        ~Pieces() { finish(); }
        // Takes the pieces left on this thread, and returns when every piece has run. A worker that
        // only gets to the job after the last piece was taken does nothing, and is not waited for.
        void finish();

    private:
        friend class FrameWorkers;
        struct Shared;
        explicit Pieces(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
        std::shared_ptr<Shared> m_shared;
    };
    // piece (and what it refers to) must outlive finish().
    Pieces startPieces(int count, int helpers, std::function<void(int)> piece);
    void runPieces(int count, int helpers, std::function<void(int)> piece)
    {
        startPieces(count, helpers, std::move(piece)).finish();
    }

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace spotdiff
