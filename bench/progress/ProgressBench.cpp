// What the level thumbnails and the level grids cost. The game runs on the build's own resources
// (layout, sounds, music and the 100 built-in levels); when the built-in levels were not made,
// 100 levels of 1300x912 cartoon-like JPEGs and their 216x152 thumbnails are written into a
// temporary folder in their place.
//   StartupToMainMenu     boot a returning player's game to the first drawn frame of the main menu:
//                         everything the launch does, the end of the splash included, but not the
//                         splash's five seconds of waiting (arg 1: a player who completed all 100);
//   DecodeThumbnailSized  what the level grid does for a built-in level: decode the 100 shipped
//                         thumbnails (Thumb.jpg, 216x152) at the grid's shown size, one after the other;
//   DecodeScaledPictures  what it does for a file level (and did for every level before thumbnails
//                         shipped): decode the 100 full pictures scaled down to the same shown size;
//   DecodeFullPictures    decode the 100 full pictures (what a naive thumbnail costs);
//   LevelListFirstFrame   Play pressed to the first drawn frame of the level list;
//   LevelListScroll       Play pressed, then the list flicked down through every built-in chapter
//                         and on, frame by frame, by a player who completed all 100 levels (so every
//                         built-in thumbnail is decoded on the way); the time is the longest frame
//                         (logic and drawing), the hitch a player would feel;
//   DecodeAllThumbnails   every built-in thumbnail of the five built-in chapters, the game's own way;
//   UpdateLevelData       one refresh of all 27 chapter grids.
// The Decode* cases report ms_per_picture.
#include "support/GameHarness.h"

#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "progress/GameManager.h"
#include "progress/LevelUnlockChecker.h"
#include "progress/ThumbnailLoader.h"
#include "services/AdsManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <jpeglib.h>
#include <random>
#include <vector>

namespace spotdiff::test {
namespace {

struct Rgb {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
};

void writeJpeg(const std::filesystem::path& file, const Rgb& picture)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 88, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(&picture.pixels[static_cast<size_t>(info.next_scanline) * picture.width * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(out);
}

// The picture reduced to width x height, each pixel the mean of the source block it covers.
Rgb reduced(const Rgb& from, int width, int height)
{
    Rgb out {width, height, std::vector<unsigned char>(static_cast<size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int x0 = x * from.width / width, x1 = std::max(x0 + 1, (x + 1) * from.width / width);
            int y0 = y * from.height / height, y1 = std::max(y0 + 1, (y + 1) * from.height / height);
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int sy = y0; sy < y1; ++sy)
                    for (int sx = x0; sx < x1; ++sx)
                        sum += from.pixels[(static_cast<size_t>(sy) * from.width + sx) * 3 + c];
                out.pixels[(static_cast<size_t>(y) * width + x) * 3 + c] = static_cast<unsigned char>(sum / ((x1 - x0) * (y1 - y0)));
            }
        }
    return out;
}

// A cartoon-like picture: soft gradients, a few blobs of colour, a little grain.
Rgb cartoon(int width, int height, unsigned seed)
{
    Rgb picture {width, height, std::vector<unsigned char>(static_cast<size_t>(width) * height * 3)};
    std::mt19937 random(seed);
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
            unsigned char* p = &picture.pixels[(static_cast<size_t>(y) * width + x) * 3];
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
    return picture;
}

struct Folder {
    std::filesystem::path dir = makeTempDir("spotdiff-bench-progress");
    std::filesystem::path resources; // the game's resource folder
    std::filesystem::path data = dir / "data";         // a returning player
    std::filesystem::path dataDone = dir / "data-done"; // one who completed every built-in level
    bool builtInLevels = false;

    std::filesystem::path picture(int n) const { return resources / "Levels_Internal" / std::to_string(n) / "Org.jpg"; }
    std::filesystem::path thumbnail(int n) const { return resources / "Levels_Internal" / std::to_string(n) / "Thumb.jpg"; }

    Folder()
    {
        setLogQuiet(true);
        std::filesystem::path built = Game::defaultResourceDir();
        builtInLevels = std::filesystem::exists(built / "Levels_Internal" / "100" / "Thumb.jpg");
        if (builtInLevels) {
            resources = built;
        } else {
            resources = dir / "resources";
            std::filesystem::create_directories(resources);
            for (const char* part : {"layout", "music", "sounds"})
                if (std::filesystem::exists(built / part))
                    std::filesystem::create_directory_symlink(std::filesystem::absolute(built / part), resources / part);
            for (int n = 1; n <= 100; ++n) {
                std::filesystem::create_directories(picture(n).parent_path());
                Rgb drawn = cartoon(1300, 912, static_cast<unsigned>(n));
                writeJpeg(picture(n), drawn);
                writeJpeg(thumbnail(n), reduced(drawn, 216, 152));
            }
        }
        std::filesystem::create_directories(dataDone);
        auto store = PreferenceStore::open(Game::storeFile(dataDone));
        if (!store.ok())
            throw std::runtime_error(store.error());
        for (int n = 1; n <= 100; ++n) {
            (void)store.value()->setInt("LevelCompleted_" + std::to_string(n), 5);
            (void)store.value()->setInt("LevelLocked_" + std::to_string(n), 5);
        }
    }
    ~Folder() { std::filesystem::remove_all(dir); }
};

Folder& folder()
{
    static Folder f;
    return f;
}

std::unique_ptr<Game> boot(const std::filesystem::path& data)
{
    GameOptions o;
    o.dataDir = data;
    o.configDir = data / "config";
    o.resourceDir = folder().resources;
    o.headless = true;
    o.fixedStep = true;
    o.offline = true; // no content server in a benchmark
    auto game = Game::boot(o);
    if (!game.ok())
        throw std::runtime_error(game.error());
    return std::move(game.value());
}

// What the end of the splash does, without its wait.
void endSplash(Game& game)
{
    if (AdsManager::Instance)
        AdsManager::Instance->InitAds();
    game.scene().findIncludingInactive("SplashScene")->setActive(false);
}

void StartupToMainMenu(benchmark::State& state)
{
    const std::filesystem::path& data = state.range(0) ? folder().dataDone : folder().data;
    boot(data).reset(); // the first launch's one-off seeding is not start-up
    for (auto _ : state) {
        auto game = boot(data);
        endSplash(*game);
        game->engine().frame();
        game->engine().render();
        state.PauseTiming();
        if (!game->scene().find("MainMenu") || game->scene().find("SplashScene"))
            state.SkipWithError("the main menu is not what is shown");
        game.reset();
        state.ResumeTiming();
    }
}

// The grid's thumbnail as the game lays it out, in pixels of the benchmark's (headless) window.
PictureHint gridThumbnailSize(Game& game)
{
    GameObject* button = game.scene().findIncludingInactive("btnLevel1");
    return LevelUnlockChecker::shownSize(*LevelUnlockChecker::thumbnailImage(*button));
}

enum class Source { Thumbnail, ScaledPicture, FullPicture };

void decodeFolder(benchmark::State& state, Source source)
{
    auto game = boot(folder().data);
    RenderBackend* render = game->backend();
    PictureHint hint = source == Source::FullPicture ? PictureHint {} : gridThumbnailSize(*game);
    int width = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (int n = 1; n <= 100; ++n) {
            std::filesystem::path file = source == Source::Thumbnail ? folder().thumbnail(n) : folder().picture(n);
            auto t = render->loadPicture(file, hint);
            if (!t.ok()) {
                state.SkipWithError(t.error().c_str());
                return;
            }
            width = t.value().width;
            render->releaseTexture(t.value().id);
        }
    state.counters["builtin_levels"] = folder().builtInLevels ? 1 : 0;
    state.counters["decoded_px"] = width;
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["ms_per_picture"] = state.iterations() ? ms / (state.iterations() * 100.0) : 0;
}

void DecodeThumbnailSized(benchmark::State& state) { decodeFolder(state, Source::Thumbnail); }
void DecodeScaledPictures(benchmark::State& state) { decodeFolder(state, Source::ScaledPicture); }
void DecodeFullPictures(benchmark::State& state) { decodeFolder(state, Source::FullPicture); }

void LevelListFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto game = boot(folder().data);
        endSplash(*game);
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

InputEvent pointer(InputEvent::Type type, Vec2 at)
{
    InputEvent e;
    e.type = type;
    e.position = at;
    return e;
}

void LevelListScroll(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> all;
    double longestOverall = 0, opening = 0;
    int decoded = 0, iterations = 0;
    for (auto _ : state) {
        auto game = boot(folder().dataDone);
        endSplash(*game);
        Engine& engine = game->engine();
        engine.frame();
        engine.render();
        double longest = 0;
        auto timedFrame = [&] {
            auto start = Clock::now();
            engine.frame();
            engine.render();
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            longest = std::max(longest, ms);
            all.push_back(ms);
            return ms;
        };
        GameManager::Instance->btnPlay();
        opening = std::max(opening, timedFrame());
        for (int i = 0; i < 30; ++i) // the list settles for half a second
            timedFrame();
        // Eight flicks upwards, a fifth of a second each, then the list coasts for 0.75 s.
        for (int flick = 0; flick < 8; ++flick) {
            Vec2 from {540, 500}, to {540, 1500};
            engine.inject(pointer(InputEvent::Type::PointerDown, from));
            timedFrame();
            for (int step = 1; step <= 12; ++step) {
                engine.inject(pointer(InputEvent::Type::PointerMove, from + (to - from) * (step / 12.f)));
                timedFrame();
            }
            engine.inject(pointer(InputEvent::Type::PointerUp, to));
            timedFrame();
            for (int i = 0; i < 45; ++i)
                timedFrame();
        }
        decoded += ThumbnailLoader::Instance ? ThumbnailLoader::Instance->decodedTotal : 0;
        ++iterations;
        longestOverall = std::max(longestOverall, longest);
        state.SetIterationTime(longest / 1000);
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    std::sort(all.begin(), all.end());
    auto at = [&](double q) { return all.empty() ? 0 : all[static_cast<size_t>(q * (all.size() - 1))]; };
    state.counters["longest_frame_ms"] = longestOverall;
    state.counters["open_frame_ms"] = opening;
    state.counters["median_frame_ms"] = at(0.5);
    state.counters["p95_frame_ms"] = at(0.95);
    state.counters["thumbnails_decoded"] = iterations ? static_cast<double>(decoded) / iterations : 0;
}

void DecodeAllThumbnails(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto game = boot(folder().data);
        std::vector<LevelUnlockChecker*> chapters;
        for (int k = 1; k <= 5; ++k)
            chapters.push_back(game->scene().findIncludingInactive("Chapter" + std::to_string(k))->getComponent<LevelUnlockChecker>());
        state.ResumeTiming();
        for (auto* c : chapters)
            c->loadThumbnails();
        state.PauseTiming();
        const Image* thumb = chapters[0]->LevelButtons[0]->child(0)->child(0)->image();
        state.counters["thumbnail_px"] = thumb && thumb->picture ? thumb->picture->width() : 0;
        game.reset();
        state.ResumeTiming();
    }
}

void UpdateLevelData(benchmark::State& state)
{
    auto game = boot(folder().data);
    for (auto _ : state)
        GameManager::Instance->UpdateLevelData(false);
}

BENCHMARK(StartupToMainMenu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(DecodeThumbnailSized)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeScaledPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeFullPictures)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LevelListFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LevelListScroll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(DecodeAllThumbnails)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(UpdateLevelData)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace spotdiff::test

BENCHMARK_MAIN();
