// Opening a level where the player sees it: the game in a real window (run it under Xvfb, e.g.
// `xvfb-run -a ./build/bench/play/bench_open_window`), SDL's software renderer, each open timed from
// the start of the frame whose event poll brings the release of the tap on the level's button to the
// end of that frame's present.
//   cold: the first open in a fresh process (fonts, texts and textures of the game screen still to
//         make); every sample is a process of its own.
//   warm: reopening the level from the level list in the same process.
// Against the decode floor, measured in the same processes right after each open: the level's JPEG
// and difference layer read and decoded into 32-bit pixels on two threads side by side, one thread a
// file, each by the fastest decoder here for the file the level really has. Every candidate is timed
// alone first: for the JPEG libjpeg-turbo and the game's own decoder on one thread; for a file
// level's PNG libpng, a libdeflate inflate and the game's own decoder (the file read and decoded into
// pixels already mapped, as the game decodes into a kept texture); a built-in level ships a region
// layer, which only the game's decoder reads ("game png" is then that decode, and the PNG decoders
// are timed on the same layer as PNG, for comparison). x_floor = open / floor, for the built-in level
// and for the same files as a downloaded level. Beside it the floor of outside decoders alone ("ext
// floor": libjpeg-turbo and the faster of libpng and libdeflate on the layer as PNG), x_ext = open /
// that floor.
//
// Usage: bench_open_window [--processes N] [--reopens N]
//        bench_open_window --layers [LEVELS...]   the layer decoders alone on built-in levels (no window)
#include "ReferenceDecoders.h"
#include "support/GameHarness.h"

#include "app/Game.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Picture.h"
#include "platform/ScrollArea.h"
#include "platform/sdl/PictureDecoder.h"
#include "platform/sdl/RegionLayerDecoder.h"
#include "play/InternalLevels.h"
#include "progress/GameManager.h"
#include "progress/ThumbnailLoader.h"
#include "support/BuiltInLayerPng.h"

#include <jpeglib.h>
#include <libdeflate.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace spotdiff {
namespace {

using bench::decodeJpeg;
using bench::decodePngLibpng;
using bench::decodeRegionLayer;
using bench::readBytes;

constexpr int kLevel = 2;
constexpr int kFileLevel = 101;

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }


// =============================================================================================
// The floor
// =============================================================================================





std::uint32_t bigEndian32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

int paeth(int a, int b, int c)
{
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// An 8-bit RGBA, non-interlaced PNG inflated by libdeflate in one call (CRCs not checked: this is
// the floor, not a decoder to trust). False for any other kind of PNG.
bool decodePngLibdeflate(const std::filesystem::path& file, std::vector<std::uint32_t>& pixels)
{
    std::vector<unsigned char> bytes = readBytes(file);
    if (bytes.size() < 33 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return false;
    const std::uint32_t width = bigEndian32(&bytes[16]), height = bigEndian32(&bytes[20]);
    if (bytes[24] != 8 || bytes[25] != 6 || bytes[28] != 0 || width == 0 || height == 0 || width > 16384 || height > 16384)
        return false;
    std::vector<unsigned char> compressed;
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint32_t length = bigEndian32(&bytes[at]);
        if (at + 12 + length > bytes.size())
            return false;
        if (std::memcmp(&bytes[at + 4], "IDAT", 4) == 0)
            compressed.insert(compressed.end(), bytes.begin() + at + 8, bytes.begin() + at + 8 + length);
        at += 12 + length;
    }
    const size_t stride = size_t(width) * 4;
    std::vector<unsigned char> raw((stride + 1) * height);
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    size_t got = 0;
    const bool ok = libdeflate_zlib_decompress(inflater, compressed.data(), compressed.size(), raw.data(), raw.size(), &got) ==
                        LIBDEFLATE_SUCCESS && got == raw.size();
    libdeflate_free_decompressor(inflater);
    if (!ok)
        return false;
    pixels.resize(size_t(width) * height);
    auto* out = reinterpret_cast<unsigned char*>(pixels.data());
    for (std::uint32_t y = 0; y < height; ++y) {
        const unsigned char filter = raw[y * (stride + 1)];
        unsigned char* row = &raw[y * (stride + 1) + 1];
        const unsigned char* up = y > 0 ? &raw[(y - 1) * (stride + 1) + 1] : nullptr;
        switch (filter) {
        case 1:
            for (size_t x = 4; x < stride; ++x)
                row[x] = static_cast<unsigned char>(row[x] + row[x - 4]);
            break;
        case 2:
            if (up)
                for (size_t x = 0; x < stride; ++x)
                    row[x] = static_cast<unsigned char>(row[x] + up[x]);
            break;
        case 3:
            for (size_t x = 0; x < stride; ++x)
                row[x] = static_cast<unsigned char>(row[x] + ((x >= 4 ? row[x - 4] : 0) + (up ? up[x] : 0)) / 2);
            break;
        case 4:
            for (size_t x = 0; x < stride; ++x) {
                const int a = x >= 4 ? row[x - 4] : 0, b = up ? up[x] : 0, c = up && x >= 4 ? up[x - 4] : 0;
                row[x] = static_cast<unsigned char>(row[x] + paeth(a, b, c));
            }
            break;
        default:
            break;
        }
        unsigned char* dst = out + y * stride;
        for (size_t x = 0; x < stride; x += 4) { // RGBA to the BGRA of a 32-bit ARGB pixel
            dst[x] = row[x + 2];
            dst[x + 1] = row[x + 1];
            dst[x + 2] = row[x];
            dst[x + 3] = row[x + 3];
        }
    }
    return true;
}


struct LevelFiles {
    std::filesystem::path picture, differences, positions;
    std::filesystem::path differencesPng; // the layer as PNG; the same file as `differences` for a file level
};

struct Floor {
    double strict = 0;   // the fastest decoder of each file, both side by side, until the later has finished
    double external = 0; // the same with libjpeg-turbo and the faster of libpng and libdeflate
    double jpeg = 0, gameJpeg = 0;                 // libjpeg-turbo, PictureDecoder (one thread), alone
    double pngLibpng = 0, pngLibdeflate = 0, gamePng = 0; // libpng, libdeflate, PictureDecoder, alone
};

// The game's decoder on one thread: the file read and decoded whole into pixels already mapped.
bool decodeGame(const std::filesystem::path& file, std::vector<std::uint32_t>& pixels)
{
    auto read = PictureDecoder::readFile(file);
    if (!read.ok() || read.value().width <= 0)
        return false;
    const size_t size = static_cast<size_t>(read.value().width) * static_cast<size_t>(read.value().height);
    if (pixels.size() < size)
        pixels.resize(size);
    return PictureDecoder::decodeInto(read.value(), pixels.data(), read.value().width * 4).ok();
}

template <typename DecodeFirst, typename DecodeSecond>
double sideBySide(DecodeFirst first, DecodeSecond second)
{
    const auto start = Clock::now();
    std::thread other(second);
    first();
    other.join();
    return msSince(start);
}

// Each decoder timed once alone, then the floors: for each file the fastest decoder of the set, both
// side by side. All into buffers already in memory, with the files in the page cache.
Floor measureFloor(const LevelFiles& files)
{
    Floor floor;
    std::vector<std::uint32_t> picture, differences;
    const bool regions = RegionLayerDecoder::isRegionLayer(readBytes(files.differences));
    decodeJpeg(files.picture, picture); // every buffer mapped and the files cached before timing
    decodePngLibpng(files.differencesPng, differences);
    auto timed = [](auto decode) {
        const auto start = Clock::now();
        return decode() ? msSince(start) : 0.0;
    };
    floor.jpeg = timed([&] { return decodeJpeg(files.picture, picture); });
    floor.gameJpeg = timed([&] { return decodeGame(files.picture, picture); });
    floor.pngLibpng = timed([&] { return decodePngLibpng(files.differencesPng, differences); });
    floor.pngLibdeflate = timed([&] { return decodePngLibdeflate(files.differencesPng, differences); });
    floor.gamePng = timed([&] { return decodeGame(files.differences, differences); });

    // A decoder that failed (0) is never the fastest.
    auto faster = [](double a, double b) { return a > 0 && (b <= 0 || a < b); };
    const bool deflateOverLibpng = faster(floor.pngLibdeflate, floor.pngLibpng);
    auto externalPng = [&] {
        if (deflateOverLibpng)
            decodePngLibdeflate(files.differencesPng, differences);
        else
            decodePngLibpng(files.differencesPng, differences);
    };
    auto externalJpeg = [&] { decodeJpeg(files.picture, picture); };
    floor.external = sideBySide(externalJpeg, externalPng);

    const double bestExternalPng = deflateOverLibpng ? floor.pngLibdeflate : floor.pngLibpng;
    // A region layer has one decoder, the game's; a PNG the fastest of three.
    const bool gamePngFastest = regions || faster(floor.gamePng, bestExternalPng);
    const bool gameJpegFastest = faster(floor.gameJpeg, floor.jpeg);
    floor.strict = sideBySide(
        [&] {
            if (gameJpegFastest)
                decodeGame(files.picture, picture);
            else
                externalJpeg();
        },
        [&] {
            if (gamePngFastest)
                decodeGame(files.differences, differences);
            else
                externalPng();
        });
    return floor;
}

// =============================================================================================
// One process: one cold open and some reopens
// =============================================================================================

bool levelIsUp(GameManager& gm)
{
    auto hasPicture = [](GameObject* o) { return o && o->image() && o->image()->picture; };
    return gm.GameplayPanel && gm.GameplayPanel->isShown() && gm.DiffCount > 0 && hasPicture(gm.Picture1Content) &&
           hasPicture(gm.Picture2DiffImage);
}

void settleThumbnails(test::GameHarness& h)
{
    for (int i = 0; i < 600 && ThumbnailLoader::Instance && ThumbnailLoader::Instance->pendingNearView() > 0; ++i)
        h.frames(1);
    h.frames(2);
}

// On the level list, settled and shown, with the finger down on the level's button.
GameObject* pressOnLevelButton(test::GameHarness& h, const std::string& button)
{
    settleThumbnails(h);
    GameObject* target = h.shown(button);
    if (!target)
        return nullptr;
    if (auto* scroll = target->parent() ? target->parent()->getComponentInParent<ScrollArea>() : nullptr)
        scroll->scrollIntoView(*target);
    h.frames(2);
    settleThumbnails(h);
    InputEvent press;
    press.position = target->worldBounds().center();
    press.type = InputEvent::Type::PointerDown;
    h.engine().inject(press);
    h.frames(1);
    return target;
}

int runProcess(bool fileLevel, int reopens)
{
    test::HarnessOptions options;
    options.windowed = true;
    options.prefs = {{"FT", 5}, {"FTS", 5}, {"LevelLocked_" + std::to_string(kFileLevel), 5}};
    test::GameHarness h(options);
    auto* table = InternalLevels::Instance;
    if (!table || table->levels.size() < kLevel || table->levels[kLevel - 1].ImageOrg.empty()) {
        std::fprintf(stderr, "the built-in levels are not generated in this build\n");
        return 1;
    }
    const auto& level = table->levels[kLevel - 1];
    const std::filesystem::path data = h.dataDir();
    const std::string n = std::to_string(kFileLevel);
    // The layer as PNG under a name the game never looks for, or as the file level's own layer.
    LevelFiles files {level.ImageOrg, level.ImageDifference, level.ImageOrg.parent_path() / (std::to_string(kLevel) + ".json"),
                      data / (fileLevel ? "d" + n + ".png" : "bench-layer.png")};
    test::writeBuiltInLayerPng(level.ImageOrg.parent_path(), files.differencesPng);
    if (fileLevel) {
        std::filesystem::copy_file(files.picture, data / (n + ".jpg"));
        std::filesystem::copy_file(files.positions, data / (n + ".json"));
        files = LevelFiles {data / (n + ".jpg"), files.differencesPng, data / (n + ".json"), files.differencesPng};
    }
    const std::string button = "btnLevel" + std::to_string(fileLevel ? kFileLevel : kLevel);
    GameManager& gm = *GameManager::Instance;
    h.tap("btnPlay");
    for (int i = 0; i <= reopens; ++i) {
        if (i > 0) {
            gm.backToLevelGrid();
            h.frames(2);
        }
        GameObject* target = pressOnLevelButton(h, button);
        if (!target) {
            std::fprintf(stderr, "no %s shown on the level list\n", button.c_str());
            return 1;
        }
        InputEvent release;
        release.position = target->worldBounds().center();
        release.type = InputEvent::Type::PointerUp;
        h.engine().inject(release); // joins the machine's events in the frame's poll
        auto start = Clock::now();
        h.engine().frame(); // poll, step, draw, present
        const double open = msSince(start);
        if (!levelIsUp(gm)) {
            std::fprintf(stderr, "the tap did not open the level\n");
            return 1;
        }
        h.frames(30); // the opening's settling, as a player would see it, before the floor is timed
        const Floor floor = measureFloor(files);
        std::printf("%s %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f\n", i == 0 ? "cold" : "warm", open, floor.strict,
                    floor.external, floor.jpeg, floor.gameJpeg, floor.pngLibpng, floor.pngLibdeflate, floor.gamePng);
    }
    std::fflush(stdout);
    return 0;
}

// =============================================================================================
// The report
// =============================================================================================

struct Sample {
    double open, floor, external, jpeg, gameJpeg, libpng, libdeflate, gamePng;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void report(const char* name, const std::vector<Sample>& samples)
{
    auto medianOf = [&](auto field) {
        std::vector<double> v;
        for (const Sample& s : samples)
            v.push_back(field(s));
        return median(v);
    };
    std::vector<double> open;
    for (const Sample& s : samples)
        open.push_back(s.open);
    const auto [lo, hi] = std::minmax_element(open.begin(), open.end());
    std::printf("%-14s %3zu  open %6.2f ms (%5.2f..%5.2f)  floor %5.2f ms  x_floor %4.2f   ext floor %5.2f ms  x_ext %4.2f"
                "   jpeg %4.2f game %4.2f  png libpng %5.2f libdeflate %4.2f game %4.2f\n",
                name, samples.size(), median(open), samples.empty() ? 0 : *lo, samples.empty() ? 0 : *hi,
                medianOf([](const Sample& s) { return s.floor; }), medianOf([](const Sample& s) { return s.open / s.floor; }),
                medianOf([](const Sample& s) { return s.external; }),
                medianOf([](const Sample& s) { return s.open / s.external; }), medianOf([](const Sample& s) { return s.jpeg; }),
                medianOf([](const Sample& s) { return s.gameJpeg; }), medianOf([](const Sample& s) { return s.libpng; }),
                medianOf([](const Sample& s) { return s.libdeflate; }), medianOf([](const Sample& s) { return s.gamePng; }));
}

int runAll(const char* self, int processes, int reopens)
{
    for (bool fileLevel : {false, true}) {
        std::vector<Sample> cold, warm;
        for (int p = 0; p < processes; ++p) {
            int fds[2];
            if (pipe(fds) != 0)
                return 1;
            pid_t child = fork();
            if (child == 0) {
                dup2(fds[1], STDOUT_FILENO);
                close(fds[0]);
                close(fds[1]);
                const std::string n = std::to_string(reopens);
                execl(self, self, "--one", fileLevel ? "file" : "built-in", n.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            close(fds[1]);
            FILE* in = fdopen(fds[0], "r");
            char kind[8];
            Sample s {};
            while (std::fscanf(in, "%7s %lf %lf %lf %lf %lf %lf %lf %lf", kind, &s.open, &s.floor, &s.external, &s.jpeg,
                               &s.gameJpeg, &s.libpng, &s.libdeflate, &s.gamePng) == 9)
                (std::strcmp(kind, "cold") == 0 ? cold : warm).push_back(s);
            std::fclose(in);
            int status = 0;
            waitpid(child, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::fprintf(stderr, "a measuring process failed\n");
                return 1;
            }
        }
        std::printf("%s level (median over samples; open min..max)\n", fileLevel ? "file" : "built-in");
        report("  cold open", cold);
        report("  warm reopen", warm);
    }
    return 0;
}

// The layer decoders alone, each the median of 21 decodes, on the built-in levels' shipped layers and
// the same layers as PNG: libpng and a libdeflate inflate as above, and the game's own picture decoder
// (whichever path the file's format takes) for both files.
int runLayers(const std::vector<int>& levels)
{
    const std::filesystem::path root = Game::defaultResourceDir() / "Levels_Internal";
    const std::filesystem::path temp = std::filesystem::temp_directory_path() / ("bench-layers-" + std::to_string(getpid()));
    std::filesystem::create_directories(temp);
    std::printf("level  region layer  bytes   game decoder   |  PNG  bytes   libpng  libdeflate  game decoder   (ms)\n");
    for (int n : levels) {
        const std::filesystem::path dir = root / std::to_string(n), layer = dir / "Diff.layer", png = temp / "Diff.png";
        if (!std::filesystem::exists(layer)) {
            std::fprintf(stderr, "no %s\n", layer.c_str());
            return 1;
        }
        test::writeBuiltInLayerPng(dir, png);
        std::vector<std::uint32_t> pixels;
        auto time = [&](auto decode) {
            std::vector<double> ms;
            for (int i = 0; i < 22; ++i) {
                auto start = Clock::now();
                if (!decode())
                    return -1.0;
                if (i > 0) // the first maps the buffers
                    ms.push_back(msSince(start));
            }
            return median(ms);
        };
        auto game = [&](const std::filesystem::path& file) {
            return [&pixels, file] {
                auto read = PictureDecoder::readFile(file);
                if (!read)
                    return false;
                pixels.resize(size_t(read.value().width) * read.value().height);
                return PictureDecoder::decodeInto(read.value(), pixels.data(), read.value().width * 4).ok();
            };
        };
        const double regions = time([&] { return decodeRegionLayer(layer, pixels); });
        const double gameRegions = time(game(layer));
        const double libpng = time([&] { return decodePngLibpng(png, pixels); });
        const double libdeflate = time([&] { return decodePngLibdeflate(png, pixels); });
        const double gamePng = time(game(png));
        std::printf("%5d  %12.3f  %6ju  %12.3f   |  %6ju  %7.3f  %10.3f  %12.3f\n", n, regions,
                    static_cast<std::uintmax_t>(std::filesystem::file_size(layer)), gameRegions,
                    static_cast<std::uintmax_t>(std::filesystem::file_size(png)), libpng, libdeflate, gamePng);
    }
    std::filesystem::remove_all(temp);
    return 0;
}


} // namespace
} // namespace spotdiff

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--one") == 0)
        return spotdiff::runProcess(std::strcmp(argv[2], "file") == 0, std::atoi(argv[3]));
    if (argc >= 2 && std::strcmp(argv[1], "--layers") == 0) {
        std::vector<int> levels;
        for (int i = 2; i < argc; ++i)
            levels.push_back(std::atoi(argv[i]));
        if (levels.empty())
            levels = {2, 25, 50, 75, 100};
        return spotdiff::runLayers(levels);
    }
    int processes = 10, reopens = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--processes") == 0)
            processes = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--reopens") == 0)
            reopens = std::max(1, std::atoi(argv[i + 1]));
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_open_window needs a display: run it under xvfb-run -a\n");
        return 2;
    }
    return spotdiff::runAll("/proc/self/exe", processes, reopens);
}
