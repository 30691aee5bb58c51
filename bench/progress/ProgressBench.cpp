// What the level thumbnails cost. A folder of 100 built-in levels with 1300x912 JPEG pictures is
// made once; then:
//   StartupToMainMenu     boot a returning player's game to the first drawn frame of the main menu
//                         (the splash's five seconds are not waited for);
//   DecodeThumbnailSized  the yardstick: decode 100 pre-made 325x228 JPEGs;
//   DecodeFullPictures    decode the 100 full pictures (what a naive thumbnail costs);
//   LevelListFirstFrame   Play pressed to the first drawn frame of the level list (the thumbnails
//                         of the chapters in view are decoded here, at their shown size);
//   DecodeAllThumbnails   every built-in thumbnail of the five built-in chapters, at shown size;
//   UpdateLevelData       one refresh of all 27 chapter grids.
#include "support/GameHarness.h"

#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "progress/GameManager.h"
#include "progress/LevelUnlockChecker.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <jpeglib.h>
#include <random>
#include <vector>

namespace spotdiff::test {
namespace {

void writeJpeg(const std::filesystem::path& file, int width, int height, unsigned seed)
{
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    std::mt19937 random(seed);
    // A cartoon-like picture: soft gradients, a few blobs of colour, a little grain.
    std::uniform_real_distribution<float> unit(0, 1);
    float cx[6], cy[6], cr[6];
    unsigned char col[6][3];
    for (int i = 0; i < 6; ++i) {
        cx[i] = unit(random) * width;
        cy[i] = unit(random) * height;
        cr[i] = (0.08f + 0.2f * unit(random)) * width;
        for (int c = 0; c < 3; ++c)
            col[i][c] = static_cast<unsigned char>(40 + 200 * unit(random));
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<unsigned char>(120 + 100 * y / height);
            p[1] = static_cast<unsigned char>(170 + 60 * x / width);
            p[2] = 230;
            for (int i = 0; i < 6; ++i) {
                float dx = x - cx[i], dy = y - cy[i];
                if (dx * dx + dy * dy < cr[i] * cr[i])
                    for (int c = 0; c < 3; ++c)
                        p[c] = col[i][c];
            }
            int grain = static_cast<int>(random() % 9) - 4;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<unsigned char>(std::clamp(p[c] + grain, 0, 255));
        }
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    FILE* out = std::fopen(file.c_str(), "wb");
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 88, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgb[static_cast<size_t>(info.next_scanline) * width * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(out);
}

struct Folder {
    std::filesystem::path dir = makeTempDir("spotdiff-bench-progress");
    std::filesystem::path small = dir / "small";
    std::filesystem::path data = dir / "data";
    Folder()
    {
        setLogQuiet(true);
        std::filesystem::path built = Game::defaultResourceDir();
        for (const char* part : {"layout", "music"})
            std::filesystem::create_directory_symlink(std::filesystem::absolute(built / part), dir / part);
        std::filesystem::create_directories(small);
        for (int n = 1; n <= 100; ++n) {
            std::filesystem::path level = dir / "Levels_Internal" / std::to_string(n);
            std::filesystem::create_directories(level);
            writeJpeg(level / "Org.jpg", 1300, 912, static_cast<unsigned>(n));
            writeJpeg(small / (std::to_string(n) + ".jpg"), 325, 228, static_cast<unsigned>(n));
        }
    }
    ~Folder() { std::filesystem::remove_all(dir); }
};

Folder& folder()
{
    static Folder f;
    return f;
}

// A returning player's game (the first launch's one-off seeding is not start-up).
std::unique_ptr<Game> boot()
{
    GameOptions o;
    o.dataDir = folder().data;
    o.configDir = folder().data / "config";
    o.resourceDir = folder().dir;
    o.headless = true;
    o.fixedStep = true;
    auto game = Game::boot(o);
    if (!game.ok())
        throw std::runtime_error(game.error());
    return std::move(game.value());
}

void StartupToMainMenu(benchmark::State& state)
{
    boot().reset(); // seeds the store once
    for (auto _ : state) {
        auto game = boot();
        game->scene().findIncludingInactive("SplashScene")->setActive(false);
        game->engine().frame();
        game->engine().render();
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}

void decodeFolder(benchmark::State& state, bool full)
{
    auto game = boot();
    RenderBackend* render = game->backend();
    for (auto _ : state)
        for (int n = 1; n <= 100; ++n) {
            std::filesystem::path file = full ? folder().dir / "Levels_Internal" / std::to_string(n) / "Org.jpg"
                                              : folder().small / (std::to_string(n) + ".jpg");
            auto t = render->loadPicture(file);
            if (t.ok())
                render->releaseTexture(t.value().id);
        }
}

void DecodeThumbnailSized(benchmark::State& state) { decodeFolder(state, false); }
void DecodeFullPictures(benchmark::State& state) { decodeFolder(state, true); }

void LevelListFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto game = boot();
        game->scene().findIncludingInactive("SplashScene")->setActive(false);
        game->engine().frame();
        state.ResumeTiming();
        GameManager::Instance->btnPlay();
        game->engine().frame();
        game->engine().render();
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}

void DecodeAllThumbnails(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto game = boot();
        std::vector<LevelUnlockChecker*> chapters;
        for (int k = 1; k <= 5; ++k)
            chapters.push_back(game->scene().findIncludingInactive("Chapter" + std::to_string(k))->getComponent<LevelUnlockChecker>());
        state.ResumeTiming();
        for (auto* c : chapters)
            c->loadThumbnails();
        state.PauseTiming();
        int width = chapters[0]->LevelButtons[0]->child(0)->child(0)->image()->picture->width();
        state.counters["thumbnail_px"] = width;
        game.reset();
        state.ResumeTiming();
    }
}

void UpdateLevelData(benchmark::State& state)
{
    auto game = boot();
    for (auto _ : state)
        GameManager::Instance->UpdateLevelData(false);
}

BENCHMARK(StartupToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DecodeThumbnailSized)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeFullPictures)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LevelListFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DecodeAllThumbnails)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(UpdateLevelData)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace spotdiff::test

BENCHMARK_MAIN();
