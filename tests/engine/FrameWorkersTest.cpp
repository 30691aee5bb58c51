#include "platform/sdl/FrameWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace spotdiff {
namespace {

using namespace std::chrono_literals;

// Every piece runs exactly once, whether the workers are free, fewer than asked for, or all busy.
TEST(FrameWorkers, EveryPieceRunsOnceWhateverTheWorkersAreDoing)
{
    struct Case {
        const char* name;
        int workers;
        int busy; // workers kept busy by an earlier task while the pieces run
        int pieces;
        int helpers;
    };
    const Case cases[] = {{"free workers", 4, 0, 37, 3},
                          {"more helpers asked for than there are workers", 2, 0, 20, 8},
                          {"every worker busy: this thread does it all", 2, 2, 9, 2},
                          {"a single piece", 3, 0, 1, 3},
                          {"no workers at all (no thread to be had)", 0, 0, 7, 3},
                          {"no pieces", 3, 0, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameWorkers workers(c.workers);
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        for (int b = 0; b < c.busy; ++b)
            workers.post([released] { released.wait(); });
        std::vector<std::atomic<int>> runs(static_cast<size_t>(c.pieces));
        const auto caller = std::this_thread::get_id();
        std::atomic<int> onCaller {0};
        workers.runPieces(c.pieces, c.helpers, [&](int i) {
            if (c.pieces > 1)
                std::this_thread::sleep_for(100us); // long enough for a free worker to join in
            runs[static_cast<size_t>(i)].fetch_add(1);
            if (std::this_thread::get_id() == caller)
                onCaller.fetch_add(1);
        });
        for (int i = 0; i < c.pieces; ++i)
            EXPECT_EQ(runs[static_cast<size_t>(i)].load(), 1) << "piece " << i;
        if (c.busy == c.workers)
            EXPECT_EQ(onCaller.load(), c.pieces) << "runPieces returned without waiting for a busy worker, or left work to none";
        release.set_value();
    }
}

// Posted tasks all run, in order on a single worker (an urgent one ahead of those not started yet),
// and the last ones still run when the workers are stopped with tasks waiting.
TEST(FrameWorkers, PostedTasksRunInOrderAndBeforeTheWorkersStop)
{
    std::vector<int> order;
    {
        FrameWorkers workers(1);
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        workers.post([released] { released.wait(); }); // holds the worker while the rest are queued
        for (int i = 1; i <= 50; ++i)
            workers.post([&order, i] { order.push_back(i); });
        workers.post([&order] { order.push_back(0); }, true);
        release.set_value();
    }
    ASSERT_EQ(order.size(), 51u);
    for (int i = 0; i <= 50; ++i)
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
}

// With no worker, a posted task runs in the call: a decode waited for later is never left unrun.
TEST(FrameWorkers, WithoutWorkersAPostedTaskRunsInTheCall)
{
    FrameWorkers none(0);
    EXPECT_EQ(none.size(), 0);
    bool ran = false;
    none.post([&ran] { ran = true; });
    EXPECT_TRUE(ran);
}

// Pieces handed out before this thread does other work are under way meanwhile, and finishing
// waits for every one of them.
TEST(FrameWorkers, PiecesStartedAheadAreAllDoneWhenFinished)
{
    FrameWorkers workers(3);
    std::vector<std::atomic<int>> runs(24);
    std::atomic<int> done {0};
    auto pieces = workers.startPieces(24, 3, [&](int i) {
        std::this_thread::sleep_for(200us);
        runs[static_cast<size_t>(i)].fetch_add(1);
        done.fetch_add(1);
    });
    const auto until = std::chrono::steady_clock::now() + 2s;
    while (done.load() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(100us);
    EXPECT_GT(done.load(), 0) << "no worker took a piece before finish";
    pieces.finish();
    EXPECT_EQ(done.load(), 24);
    for (auto& r : runs)
        EXPECT_EQ(r.load(), 1);
}

} // namespace
} // namespace spotdiff
