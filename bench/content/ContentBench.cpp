// A daily challenge from the built-in source (three requests, one level made, three files
// written and flushed) against the generator alone making the same level. Both walk the same
// eight dates in turn, so each compares like with like; every built-in iteration starts a
// fresh source, so nothing comes from a previous iteration's memory.
#include "ContentGenerator.h"
#include "daily/BuiltInContent.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <thread>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int Dates = 8;
constexpr int Rounds = 2;

content::Date dateOf(int k)
{
    return content::ContentDate::addDays(content::Date { std::chrono::year { 2027 } / 3 / 1 }, k % Dates);
}

void BM_GeneratorAlone(benchmark::State& state)
{
    const content::ContentGenerator generator;
    int k = 0;
    for (auto _ : state) {
        auto level = generator.makeLevel(content::ContentTree::dailyChallenge(dateOf(k++)));
        if (!level) {
            state.SkipWithError("the level could not be made");
            return;
        }
        benchmark::DoNotOptimize(level->picture.data());
    }
}
BENCHMARK(BM_GeneratorAlone)->Iterations(Dates * Rounds)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuiltInDailyChallenge(benchmark::State& state)
{
    const fs::path dir = fs::temp_directory_path() / ("bench-content-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto source = std::make_unique<spotdiff::BuiltInContent>(static_cast<unsigned>(state.range(0)));
        const std::string key = content::ContentDate::key(dateOf(k++));
        state.ResumeTiming();
        source->request("DailyChallenges/Original/" + key + ".jpg", dir / (key + ".jpg"));
        source->request("DailyChallenges/Differences/" + key + ".png", dir / (key + ".png"));
        source->request("DailyChallenges/Positions/" + key + ".json", dir / (key + ".json"));
        std::size_t finished = 0;
        while (finished < 3) {
            for (const auto& done : source->takeFinished()) {
                if (!done.ok) {
                    state.SkipWithError(done.error.c_str());
                    return;
                }
                ++finished;
            }
            if (finished < 3)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        state.PauseTiming();
        source.reset();
        for (const char* ext : { ".jpg", ".png", ".json" })
            fs::remove(dir / (key + ext));
        state.ResumeTiming();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_BuiltInDailyChallenge)->Arg(2)->Arg(1)->Iterations(Dates * Rounds)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
