// Time to make one level, and where it goes.
#include "FairnessChecker.h"
#include "ImageCodec.h"
#include "LevelGenerator.h"
#include "SceneComposer.h"
#include "SceneRenderer.h"

#include <benchmark/benchmark.h>

namespace levelgen {
namespace {

// A whole level: compose, draw, find and measure the differences, check, encode.
void BM_GenerateLevel(benchmark::State& state)
{
    // The level number stays the same through a run, so each Arg below times repeated making of
    // one level.
    const int n = static_cast<int>(state.range(0));
    LevelGenerator generator { GeneratorOptions {} };
    int scenes = 0;
    for (auto _ : state) {
        auto level = generator.generate(n);
        if (!level) {
            state.SkipWithError("the level could not be made");
            return;
        }
        scenes += level->attempts;
        benchmark::DoNotOptimize(level->pictureJpeg.data());
    }
    // The attempts are summed over the run and divided by the iterations: 24 attempts in 16
    // iterations show as 1.5.
    state.counters["scenes"] = benchmark::Counter(scenes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GenerateLevel)->Arg(1)->Arg(11)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_RenderScene(benchmark::State& state)
{
    // Composed once before the loop, so only the drawing is timed.
    Scene s = SceneComposer::compose(static_cast<Theme>(state.range(0)), 1.5, 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(SceneRenderer::render(s).data().data());
    state.SetLabel(themeName(s.theme));
}
// DenseRange includes both ends, hence the last theme is ThemeCount - 1.
BENCHMARK(BM_RenderScene)->DenseRange(0, ThemeCount - 1)->Unit(benchmark::kMillisecond);

void BM_CheckLevel(benchmark::State& state)
{
    // The level is made once, outside the timing. Without the return on failure, the loop would
    // dereference an empty result.
    auto level = LevelGenerator(GeneratorOptions {}).generate(50);
    if (!level) {
        state.SkipWithError("the level could not be made");
        return;
    }
    FairnessChecker checker(ContentArea {}, FairnessRules {});
    for (auto _ : state)
        benchmark::DoNotOptimize(checker.check(level->picture, level->layer, level->positions).ok());
}
BENCHMARK(BM_CheckLevel)->Unit(benchmark::kMillisecond);

void BM_EncodeFiles(benchmark::State& state)
{
    auto level = LevelGenerator(GeneratorOptions {}).generate(50);
    if (!level) {
        state.SkipWithError("the level could not be made");
        return;
    }
    for (auto _ : state) {
        // One iteration encodes both files, so the reported time is the JPEG and PNG cost
        // together.
        benchmark::DoNotOptimize(ImageCodec::encodeJpeg(level->original, 92).data());
        benchmark::DoNotOptimize(ImageCodec::encodePng(level->layer).data());
    }
}
BENCHMARK(BM_EncodeFiles)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace levelgen

// Expands to main, so it has to stay outside the namespaces.
BENCHMARK_MAIN();
