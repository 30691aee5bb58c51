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
