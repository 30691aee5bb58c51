// Each figure beside its physical limit, measured in the same run:
//   OpenBuiltInLevel / OpenFileLevel  (press to the first drawn frame of the game screen)
//       against RawDecode (libjpeg-turbo + libpng of the level's two files, nothing else);
//   PlayFrame (one step and draw with a level up) against BarePictureDraw (the two pictures and the
//       difference layer handed to the back end on their own).
#include "support/GameHarness.h"

#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/PreferenceStore.h"
#include "platform/Services.h"
#include "platform/sdl/PictureDecoder.h"
#include "play/InternalLevels.h"
#include "progress/GameManager.h"

#include <benchmark/benchmark.h>

namespace spotdiff {
namespace {

constexpr int kLevel = 2;

test::HarnessOptions returning()
{
    test::HarnessOptions o;
    o.prefs = {{"FT", 5}, {"FTS", 5}};
    return o;
}

const InternalLevels::LevelsData* levelFiles(benchmark::State& state)
{
    auto* table = InternalLevels::Instance;
    if (!table || table->levels.size() < kLevel || table->levels[kLevel - 1].ImageOrg.empty()) {
        state.SkipWithError("the built-in levels are not generated in this build");
        return nullptr;
    }
    return &table->levels[kLevel - 1];
}

void RawDecode(benchmark::State& state)
{
    test::GameHarness h(returning());
    const auto* level = levelFiles(state);
    if (!level)
        return;
    for (auto _ : state) {
        auto org = PictureDecoder::decodeFile(level->ImageOrg);
        auto diff = PictureDecoder::decodeFile(level->ImageDifference);
        benchmark::DoNotOptimize(org.ok() && diff.ok());
    }
}
BENCHMARK(RawDecode)->Unit(benchmark::kMillisecond);

void openAndDraw(benchmark::State& state, bool fileLevel)
{
    test::GameHarness h(returning());
    const auto* level = levelFiles(state);
    if (!level)
        return;
    GameManager& gm = *GameManager::Instance;
    if (fileLevel) {
        const std::filesystem::path data = h.dataDir();
        std::filesystem::copy_file(level->ImageOrg, data / "101.jpg");
        std::filesystem::copy_file(level->ImageDifference, data / "d101.png");
        std::filesystem::copy_file(level->ImageOrg.parent_path() / (std::to_string(kLevel) + ".json"), data / "101.json");
        (void)h.prefs().setInt("LevelLocked_101", 5);
    }
    for (auto _ : state) {
        state.PauseTiming();
        gm.ResetGameplay();
        h.frames(1);
        state.ResumeTiming();
        if (fileLevel)
            gm.OpenLevel(101);
        else
            gm.openInternalLevel(kLevel);
        h.engine().frame();
        h.engine().render();
    }
    if (!gm.GameplayPanel->isShown() || gm.DiffCount == 0)
        state.SkipWithError("the level did not open");
}

void OpenBuiltInLevel(benchmark::State& state) { openAndDraw(state, false); }
void OpenFileLevel(benchmark::State& state) { openAndDraw(state, true); }
BENCHMARK(OpenBuiltInLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenFileLevel)->Unit(benchmark::kMillisecond);

void PlayFrame(benchmark::State& state)
{
    test::GameHarness h(returning());
    if (!levelFiles(state))
        return;
    GameManager::Instance->openInternalLevel(kLevel);
    h.seconds(2);
    for (auto _ : state) {
        h.engine().frame();
        h.engine().render();
    }
}
BENCHMARK(PlayFrame)->Unit(benchmark::kMicrosecond);

void BarePictureDraw(benchmark::State& state)
{
    test::GameHarness h(returning());
    if (!levelFiles(state))
        return;
    GameManager& gm = *GameManager::Instance;
    gm.openInternalLevel(kLevel);
    h.seconds(2);
    std::vector<DrawCommand> commands;
    for (GameObject* o : {gm.Picture1Content, gm.Picture2Content, gm.Picture2DiffImage}) {
        DrawCommand c;
        c.kind = DrawKind::Texture;
        c.transform = o->worldTransform();
        c.local = o->localRect();
        c.texture = o->image()->picture->texture();
        commands.push_back(c);
    }
    RenderBackend* backend = Services::get().render;
    for (auto _ : state)
        backend->drawFrame(commands, Color::rgb8(24, 24, 32));
}
BENCHMARK(BarePictureDraw)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace spotdiff
// TEMP-DUMP
#include "platform/SceneRenderer.h"
#include "platform/TreeWalk.h"
#include <cstdio>
#include <chrono>
namespace spotdiff { namespace {
void DumpFrame(benchmark::State& state)
{
    test::GameHarness h(returning());
    if (!levelFiles(state))
        return;
    GameManager::Instance->openInternalLevel(kLevel);
    h.seconds(2);
    std::vector<DrawCommand> cmds;
    SceneRenderer r;
    r.build(h.scene(), *Services::get().render, cmds);
    double total = 0;
    for (auto& c : cmds) {
        Rect b = boundsOf(c.transform, c.local);
        total += b.w * b.h;
        std::printf("%d tex=%u a=%.2f [%.0f %.0f %.0f %.0f] clip=%d\n", int(c.kind), c.texture, c.color.a, b.x, b.y, b.w, b.h, c.clipped);
    }
    std::printf("commands %zu area %.0f (canvas %.0f)\n", cmds.size(), total, 1080.0 * 1920);
    RenderBackend* backend = Services::get().render;
    auto timeIt = [&](const char* what, const std::vector<DrawCommand>& list) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 50; ++i) backend->drawFrame(list, Color::rgb8(24, 24, 32));
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / 50;
        std::printf("%-30s %.2f ms\n", what, ms);
    };
    timeIt("all", cmds);
    auto without = [&](auto pred) { std::vector<DrawCommand> v; for (size_t i = 0; i < cmds.size(); ++i) if (!pred(i, cmds[i])) v.push_back(cmds[i]); return v; };
    timeIt("none", {});
    timeIt("no full solids", without([](size_t i, const DrawCommand&) { return i < 2; }));
    timeIt("only pictures", without([](size_t, const DrawCommand& c) { return !(c.texture == 1 || c.texture == 2); }));
    timeIt("no pictures", without([](size_t, const DrawCommand& c) { return c.texture == 1 || c.texture == 2; }));
    timeIt("no solids", without([](size_t, const DrawCommand& c) { return c.kind == DrawKind::Solid; }));
    timeIt("no rounded", without([](size_t, const DrawCommand& c) { return c.kind == DrawKind::RoundedRect; }));
    timeIt("no ellipse", without([](size_t, const DrawCommand& c) { return c.kind == DrawKind::Ellipse; }));
    timeIt("no text", without([](size_t, const DrawCommand& c) { return c.kind == DrawKind::Texture && c.texture > 2; }));
    timeIt("pic1 only", without([](size_t, const DrawCommand& c) { return !(c.texture == 1); }));
    timeIt("diff only", without([](size_t, const DrawCommand& c) { return !(c.texture == 2); }));
    for (auto _ : state) {}
}
BENCHMARK(DumpFrame)->Iterations(1);
}}

namespace spotdiff { namespace {
void OpenSplit(benchmark::State& state)
{
    test::GameHarness h(returning());
    const auto* level = levelFiles(state);
    if (!level) return;
    GameManager& gm = *GameManager::Instance;
    double a = 0, b = 0, c = 0, d = 0, e = 0; int n = 0;
    for (auto _ : state) {
        gm.ResetGameplay();
        h.frames(1);
        auto t0 = std::chrono::steady_clock::now();
        gm.showLevelPictures(level->ImageOrg, level->ImageDifference);
        auto t1 = std::chrono::steady_clock::now();
        gm.openInternalLevel(kLevel);
        auto t2 = std::chrono::steady_clock::now();
        h.engine().frame();
        auto t3 = std::chrono::steady_clock::now();
        h.engine().render();
        auto t4 = std::chrono::steady_clock::now();
        h.engine().render();
        e += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t4).count();
        using ms = std::chrono::duration<double, std::milli>;
        a += ms(t1 - t0).count(); b += ms(t2 - t1).count(); c += ms(t3 - t2).count(); d += ms(t4 - t3).count(); ++n;
    }
    {
        using ms = std::chrono::duration<double, std::milli>;
        double j = 0, q = 0, both = 0;
        for (int i = 0; i < 10; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            auto x = PictureDecoder::decodeFile(level->ImageOrg);
            auto t1 = std::chrono::steady_clock::now();
            auto y = PictureDecoder::decodeFile(level->ImageDifference);
            auto t2 = std::chrono::steady_clock::now();
            auto z = Services::get().render->loadPictures({level->ImageOrg, level->ImageDifference});
            auto t3 = std::chrono::steady_clock::now();
            for (auto& r : z) Services::get().render->releaseTexture(r.value().id);
            j += ms(t1 - t0).count(); q += ms(t2 - t1).count(); both += ms(t3 - t2).count();
        }
        std::printf("jpeg %.2f png %.2f loadPictures %.2f\n", j / 10, q / 10, both / 10);
    }
    std::printf("pictures %.2f  open(again) %.2f  frame %.2f  render %.2f second render %.2f\n", a / n, b / n, c / n, d / n, e / n);
}
BENCHMARK(OpenSplit)->Unit(benchmark::kMillisecond);
}}
