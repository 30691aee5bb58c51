// The frame-thread costs of the analytics sink, its upload and the desktop notifications.
#include "platform/Log.h"
#include "platform/services/AnalyticsUpload.h"
#include "platform/services/DesktopNotifications.h"
#include "platform/services/JsonLinesAnalytics.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace spotdiff;
using namespace std::chrono_literals;

// A fresh folder for the run, removed at exit.
struct BenchDir {
    BenchDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "spotdiff-bench-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~BenchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

const std::filesystem::path& benchDir()
{
    static BenchDir dir;
    return dir.path;
}

// One progression event into the buffer (no write).
void BM_ProgressionEvent(benchmark::State& state)
{
    setLogQuiet(true);
    JsonLinesAnalytics sink(benchDir() / "events.jsonl", "bench", 1h);
    for (auto _ : state) {
        sink.progression(ProgressionStatus::Complete, "DifficultLevel_101_Completed", "Server");
        if (state.iterations() % 4096 == 0)
            sink.flush();
    }
}
BENCHMARK(BM_ProgressionEvent);

// The sink's poll on a frame where the second has not passed.
void BM_IdleSinkPoll(benchmark::State& state)
{
    JsonLinesAnalytics sink(benchDir() / "idle.jsonl", "bench", 1h);
    for (auto _ : state)
        sink.poll();
}
BENCHMARK(BM_IdleSinkPoll);

// The once-a-second append of a second's events (range: events in that second).
void BM_AppendASecondOfEvents(benchmark::State& state)
{
    auto file = benchDir() / "append.jsonl";
    JsonLinesAnalytics sink(file, "bench", 1h);
    std::error_code ec;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < state.range(0); ++i)
            sink.progression(ProgressionStatus::Start, "Level_42_Started", "Internal");
        if (std::filesystem::file_size(file, ec) > (64u << 20) && !ec)
            std::filesystem::remove(file);
        state.ResumeTiming();
        sink.flush();
    }
}
BENCHMARK(BM_AppendASecondOfEvents)->Arg(1)->Arg(20);

// The upload's poll with nothing new in the file (the check a frame makes every two seconds).
void BM_IdleUploadPoll(benchmark::State& state)
{
    auto file = benchDir() / "upload.jsonl";
    std::ofstream(file) << "";
    AnalyticsUpload upload(file, "http://127.0.0.1:9/collect");
    upload.checkInterval = 0s;
    for (auto _ : state)
        upload.pollAt(AnalyticsUpload::Clock::now());
}
BENCHMARK(BM_IdleUploadPoll);

// The notification layer's poll with a reminder waiting for its hour.
void BM_IdleNotificationsPoll(benchmark::State& state)
{
    DesktopNotifications notifications;
    notifications.schedule({"nightly-reminder", "Title", "Message", 3600});
    for (auto _ : state)
        notifications.poll();
}
BENCHMARK(BM_IdleNotificationsPoll);

} // namespace
