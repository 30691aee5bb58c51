// Each figure beside its physical limit, measured in the same run and, for the ratios, in the same
// iterations (the limit is timed between the timed steps, so a noisy machine slows both alike):
//   OpenBuiltInLevel / OpenFileLevel: from the release of a tap on the level's button in the level
//       list to the end of the first drawn frame of the game screen (the click, the level's set-up
//       with both pictures decoded from their files, one step and the whole draw), against
//       RawDecode: the same two files read and decoded by libjpeg-turbo and libpng (a built-in
//       level's region layer by its own decoder) straight into 32-bit pixels, one after the other,
//       nothing else. x_raw = open / raw; png_ms is the layer's share alone (the floor when the two
//       decode side by side).
//   PlayFrame: one step and one draw with a level up, against BarePictureDraw: the two pictures and
//       the difference layer handed to the back end on their own. x_bare = frame / bare.
//   PlayFrameNoCulling / PlayFrameDirectStretch: PlayFrame with occlusion culling, or the shared
//       stretching of big pictures, turned off, for what each saves.
#include "ReferenceDecoders.h"
#include "support/BuiltInLayerPng.h"
#include "support/GameHarness.h"

#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Picture.h"
#include "platform/ScrollArea.h"
#include "platform/Services.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "play/InternalLevels.h"
#include "progress/GameManager.h"
#include "progress/ThumbnailLoader.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace spotdiff {
namespace {

constexpr int kLevel = 2;
constexpr int kFileLevel = 101;

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// =============================================================================================
// The limit: the raw decode of the level's two files
// =============================================================================================






struct LevelFiles {
    std::filesystem::path picture, differences, positions;
};

struct RawTimes {
    double jpeg = 0, png = 0;
    double total() const { return jpeg + png; }
};

RawTimes rawDecode(const LevelFiles& files)
{
    std::vector<std::uint32_t> picture, differences;
    RawTimes times;
    auto start = Clock::now();
    bool ok = bench::decodeJpeg(files.picture, picture);
    times.jpeg = msSince(start);
    start = Clock::now();
    ok = bench::decodeLayer(files.differences, differences) && ok;
    times.png = msSince(start);
    if (!ok)
        std::fprintf(stderr, "raw decode of the level's files failed\n");
    benchmark::DoNotOptimize(picture.data());
    benchmark::DoNotOptimize(differences.data());
    return times;
}

// =============================================================================================
// The game
// =============================================================================================

test::HarnessOptions returning()
{
    test::HarnessOptions o;
    o.prefs = {{"FT", 5}, {"FTS", 5}, {"LevelLocked_" + std::to_string(kFileLevel), 5}};
    return o;
}

std::optional<LevelFiles> levelFiles(benchmark::State& state)
{
    auto* table = InternalLevels::Instance;
    if (!table || table->levels.size() < kLevel || table->levels[kLevel - 1].ImageOrg.empty()) {
        state.SkipWithError("the built-in levels are not generated in this build");
        return std::nullopt;
    }
    const auto& level = table->levels[kLevel - 1];
    return LevelFiles {level.ImageOrg, level.ImageDifference, level.ImageOrg.parent_path() / (std::to_string(kLevel) + ".json")};
}

RenderBackend& backend() { return *Services::get().render; }

SdlRenderBackend& sdlBackend() { return dynamic_cast<SdlRenderBackend&>(backend()); }

bool levelIsUp(GameManager& gm)
{
    auto hasPicture = [](GameObject* o) { return o && o->image() && o->image()->picture; };
    return gm.GameplayPanel && gm.GameplayPanel->isShown() && gm.DiffCount > 0 && hasPicture(gm.Picture1Content) &&
           hasPicture(gm.Picture2DiffImage);
}

// Back on the level list, settled (thumbnails in view decoded) and drawn, with the finger down on the
// level's button: everything before the release that completes the tap.
GameObject* pressOnLevelButton(test::GameHarness& h, const std::string& button)
{
    GameManager& gm = *GameManager::Instance;
    gm.backToLevelGrid();
    h.frames(2);
    for (int i = 0; i < 600 && ThumbnailLoader::Instance && ThumbnailLoader::Instance->pendingNearView() > 0; ++i)
        h.frames(1);
    GameObject* target = h.shown(button);
    if (!target)
        return nullptr;
    if (auto* scroll = target->parent() ? target->parent()->getComponentInParent<ScrollArea>() : nullptr)
        scroll->scrollIntoView(*target);
    h.frames(2);
    for (int i = 0; i < 600 && ThumbnailLoader::Instance && ThumbnailLoader::Instance->pendingNearView() > 0; ++i)
        h.frames(1);
    h.engine().render();
    InputEvent press;
    press.position = target->worldBounds().center();
    press.type = InputEvent::Type::PointerDown;
    h.engine().inject(press);
    h.engine().frame();
    h.engine().render();
    return target;
}

void openByTap(benchmark::State& state, bool fileLevel)
{
    test::GameHarness h(returning());
    auto files = levelFiles(state);
    if (!files)
        return;
    if (fileLevel) {
        const std::filesystem::path data = h.dataDir();
        const std::string n = std::to_string(kFileLevel);
        std::filesystem::copy_file(files->picture, data / (n + ".jpg"));
        test::writeBuiltInLayerPng(files->picture.parent_path(), data / ("d" + n + ".png")); // a file level's layer is a PNG
        std::filesystem::copy_file(files->positions, data / (n + ".json"));
        files = LevelFiles {data / (n + ".jpg"), data / ("d" + n + ".png"), data / (n + ".json")};
    }
    const std::string button = "btnLevel" + std::to_string(fileLevel ? kFileLevel : kLevel);
    GameManager& gm = *GameManager::Instance;
    h.tap("btnPlay");
    double openTotal = 0, rawTotal = 0, pngTotal = 0;
    for (auto _ : state) {
        GameObject* target = pressOnLevelButton(h, button);
        if (!target) {
            state.SkipWithError(("no " + button + " shown on the level list").c_str());
            return;
        }
        InputEvent release;
        release.position = target->worldBounds().center();
        release.type = InputEvent::Type::PointerUp;
        auto start = Clock::now();
        h.engine().inject(release);
        h.engine().frame();
        h.engine().render();
        double ms = msSince(start);
        state.SetIterationTime(ms / 1000);
        if (!levelIsUp(gm)) {
            state.SkipWithError("the tap did not open the level");
            return;
        }
        openTotal += ms;
        RawTimes raw = rawDecode(*files);
        rawTotal += raw.total();
        pngTotal += raw.png;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["raw_ms"] = rawTotal / n;
    state.counters["png_ms"] = pngTotal / n;
    state.counters["x_raw"] = openTotal / rawTotal;
}

void RawDecode(benchmark::State& state)
{
    test::GameHarness h(returning());
    auto files = levelFiles(state);
    if (!files)
        return;
    for (auto _ : state)
        state.SetIterationTime(rawDecode(*files).total() / 1000);
}

void OpenBuiltInLevel(benchmark::State& state) { openByTap(state, false); }
void OpenFileLevel(benchmark::State& state) { openByTap(state, true); }

// The difference layer and the two pictures as the game screen has them, nothing else.
std::vector<DrawCommand> barePictures(GameManager& gm)
{
    std::vector<DrawCommand> commands;
    for (GameObject* o : {gm.Picture1Content, gm.Picture2Content, gm.Picture2DiffImage}) {
        DrawCommand c;
        c.kind = DrawKind::Texture;
        c.transform = o->worldTransform();
        c.local = o->localRect();
        c.texture = o->image()->picture->texture();
        commands.push_back(c);
    }
    return commands;
}

void playFrames(benchmark::State& state, SdlRenderBackend::Occlusion occlusion, SdlRenderBackend::Stretching stretching)
{
    test::GameHarness h(returning());
    if (!levelFiles(state))
        return;
    GameManager& gm = *GameManager::Instance;
    gm.openInternalLevel(kLevel);
    h.seconds(2);
    if (!levelIsUp(gm)) {
        state.SkipWithError("the level did not open");
        return;
    }
    sdlBackend().setOcclusion(occlusion);
    sdlBackend().setStretching(stretching);
    const std::vector<DrawCommand> bare = barePictures(gm);
    double frameTotal = 0, bareTotal = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        h.engine().frame();
        h.engine().render();
        double ms = msSince(start);
        state.SetIterationTime(ms / 1000);
        frameTotal += ms;
        start = Clock::now();
        backend().drawFrame(bare, Color::rgb8(24, 24, 32));
        bareTotal += msSince(start);
    }
    sdlBackend().setOcclusion(SdlRenderBackend::Occlusion::Cull);
    sdlBackend().setStretching(SdlRenderBackend::Stretching::Shared);
    state.counters["bare_ms"] = bareTotal / static_cast<double>(state.iterations());
    state.counters["x_bare"] = frameTotal / bareTotal;
}

using Occlusion = SdlRenderBackend::Occlusion;
using Stretching = SdlRenderBackend::Stretching;
void PlayFrame(benchmark::State& state) { playFrames(state, Occlusion::Cull, Stretching::Shared); }
void PlayFrameNoCulling(benchmark::State& state) { playFrames(state, Occlusion::DrawAll, Stretching::Shared); }
void PlayFrameDirectStretch(benchmark::State& state) { playFrames(state, Occlusion::Cull, Stretching::Direct); }

void BarePictureDraw(benchmark::State& state)
{
    test::GameHarness h(returning());
    if (!levelFiles(state))
        return;
    GameManager& gm = *GameManager::Instance;
    gm.openInternalLevel(kLevel);
    h.seconds(2);
    const std::vector<DrawCommand> bare = barePictures(gm);
    for (auto _ : state)
        backend().drawFrame(bare, Color::rgb8(24, 24, 32));
}

BENCHMARK(RawDecode)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OpenBuiltInLevel)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OpenFileLevel)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PlayFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PlayFrameNoCulling)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PlayFrameDirectStretch)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BarePictureDraw)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace spotdiff
