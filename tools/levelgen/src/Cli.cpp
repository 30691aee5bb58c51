/*
 * Runs the command line: run picks a subcommand by name and hands the remaining arguments, wrapped
 * in an Args, to its function. Args removes what it reads, so the subcommands with flags keep one
 * order: take the flags with values, then the plain ones, report a leftover flag, and read the
 * rest as operands. Usage errors give 2, failures in the work give 1 and success gives 0. generate
 * spreads its levels over threads that share an atomic index and a print mutex; the other
 * subcommands stay on the calling thread.
 */
#include "Cli.h"

#include "ContactSheet.h"
#include "ContentArea.h"
#include "FairnessChecker.h"
#include "ImageCodec.h"
#include "LevelFiles.h"
#include "LevelGenerator.h"
#include "PropCatalog.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <array>
#include <cstdio>
#include <mutex>
#include <ostream>
#include <thread>

namespace levelgen {

namespace fs = std::filesystem;

namespace {

const char* Usage = "usage:\n"
                    "  spotdiff-levelgen generate [--out DIR | --files JPG PNG JSON] [--seed N] [--content-area FILE]\n"
                    "                             [--jobs N] [--theme NAME] [--differences N] [--timed yes|no]\n"
                    "                             [--quiet | --verbose] LEVELS\n"
                    "  spotdiff-levelgen check [--content-area FILE] DIR | JPG PNG JSON\n"
                    "  spotdiff-levelgen sheet [--columns N] [--width PX] [--levels LEVELS] [--content-area FILE]\n"
                    "                          OUT.png DIR\n"
                    "  spotdiff-levelgen second [--content-area FILE] [--crop X Y W H] [--zoom N] OUT.png DIR | JPG PNG\n"
                    "  spotdiff-levelgen png LAYER OUT.png\n"
                    "  spotdiff-levelgen themes\n"
                    "LEVELS: level numbers such as 1-100, 7 or 1,5,9-12\n";

// Reads the whole of s as a number, or gives nullopt. from_chars reports missing digits and
// overflow through ec and leaves ptr at the first character it did not use, so "12x" fails the ptr
// test. Leading spaces and a plus sign are refused too, and so is a minus sign when T is unsigned,
// as it is for the seed.
template<typename T>
std::optional<T> number(std::string_view s)
{
    T v {};
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return std::nullopt;
    return v;
}

// A small argument reader: flags with values, in any order, and the rest as operands.
class Args {
public:
    // from is the index of the first argument to keep. It must not be larger than a.size(), or the
    // iterator range is invalid.
    Args(const std::vector<std::string>& a, std::size_t from)
        : m_args(a.begin() + static_cast<std::ptrdiff_t>(from), a.end())
    {
    }

    // Takes "--name VALUE" (count values); false if the flag is there without them.
    bool take(const char* name, std::vector<std::string>& values, std::size_t count = 1)
    {
        // An absent flag also ends in true and leaves values untouched, so callers recognise it by
        // values being empty.
        for (std::size_t i = 0; i < m_args.size(); ++i) {
            if (m_args[i] != name)
                continue;
            // The last value sits at i + count, which must be a valid index: {"--seed", "7"}
            // passes with 1 < 2, while {"--seed"} alone fails with 1 >= 1.
            if (i + count >= m_args.size())
                return false;
            values.assign(m_args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                m_args.begin() + static_cast<std::ptrdiff_t>(i + count) + 1);
            // The flag leaves the list together with its values, so they are not mistaken for
            // operands later. A second use of the same flag stays behind and is reported by
            // unknownFlag.
            m_args.erase(m_args.begin() + static_cast<std::ptrdiff_t>(i),
                m_args.begin() + static_cast<std::ptrdiff_t>(i + count) + 1);
            return true;
        }
        return true;
    }
    // Removes the flag it finds, as take does; left in the list it would be reported as unknown.
    bool flag(const char* name)
    {
        auto it = std::find(m_args.begin(), m_args.end(), name);
        if (it == m_args.end())
            return false;
        m_args.erase(it);
        return true;
    }
    const std::vector<std::string>& rest() const { return m_args; }
    // Call this after the known flags have been taken, since it gives the first remaining argument
    // that starts with two dashes. A bare "--" and a single-dash word such as "-5" count as
    // operands.
    std::optional<std::string> unknownFlag() const
    {
        for (const auto& a : m_args)
            if (a.size() > 2 && a.rfind("--", 0) == 0)
                return a;
        return std::nullopt;
    }

private:
    std::vector<std::string> m_args;
};

// nullopt has two meanings, told apart by usageError. If that is set, the flag had no value and
// the caller still has to print the usage; if not, the file could not be loaded and the reason is
// already written. Callers therefore test usageError first.
std::optional<ContentArea> contentArea(Args& args, std::ostream& err, bool& usageError)
{
    std::vector<std::string> v;
    if (!args.take("--content-area", v)) {
        usageError = true;
        return std::nullopt;
    }
    if (v.empty())
        return ContentArea {};
    std::string why;
    auto area = ContentArea::load(v.front(), &why);
    if (!area)
        err << "spotdiff-levelgen: " << why << "\n";
    return area;
}

std::string seconds(double s)
{
    // snprintf stops at the buffer's size, so an extreme value is cut short instead of running
    // past the end.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", s);
    return buf;
}

// Validates its options before the work starts, so a usage error writes no level. Workers then
// make the levels; one that fails does not stop the others but turns the exit status into 1.
int generate(Args& args, std::ostream& out, std::ostream& err)
{
    bool usageError = false;
    auto area = contentArea(args, err, usageError);
    std::vector<std::string> outDir, files, seed, jobs, theme, diffs, timed;
    if (usageError || !args.take("--out", outDir) || !args.take("--files", files, 3) || !args.take("--seed", seed)
        || !args.take("--jobs", jobs) || !args.take("--theme", theme) || !args.take("--differences", diffs)
        || !args.take("--timed", timed)) {
        err << "spotdiff-levelgen generate: a flag is missing its value\n" << Usage;
        return 2;
    }
    // Tested after the flags, so a missing flag value gives 2 even if the content area could not
    // be loaded either.
    if (!area)
        return 1;
    const bool quiet = args.flag("--quiet");
    const bool verbose = args.flag("--verbose");
    if (auto f = args.unknownFlag()) {
        err << "spotdiff-levelgen generate: unknown flag " << *f << "\n" << Usage;
        return 2;
    }
    if (args.rest().size() != 1) {
        err << "spotdiff-levelgen generate: give the level numbers once\n" << Usage;
        return 2;
    }
    auto levels = Cli::parseLevels(args.rest().front());
    if (!levels || levels->empty()) {
        err << "spotdiff-levelgen generate: cannot read the level numbers \"" << args.rest().front() << "\"\n";
        return 2;
    }
    // The three paths are fixed, so a second level would overwrite the first. Entries are counted,
    // not distinct numbers, so "7,7" is refused as well.
    if (!files.empty() && levels->size() != 1) {
        err << "spotdiff-levelgen generate: --files writes one level; give one level number\n";
        return 2;
    }
    GeneratorOptions opt;
    opt.area = *area;
    opt.thumbnail = files.empty(); // the built-in layout ships one
    // From here on, an option that was not given keeps the default it has in GeneratorOptions.
    if (!seed.empty()) {
        auto s = number<std::uint64_t>(seed.front());
        if (!s) {
            err << "spotdiff-levelgen generate: --seed takes a whole number\n";
            return 2;
        }
        opt.seed = *s;
    }
    if (!theme.empty()) {
        opt.theme = themeFromName(theme.front());
        if (!opt.theme) {
            err << "spotdiff-levelgen generate: no theme \"" << theme.front() << "\" (see: spotdiff-levelgen themes)\n";
            return 2;
        }
    }
    if (!diffs.empty()) {
        auto d = number<int>(diffs.front());
        if (!d || *d < 1 || *d > 12) {
            err << "spotdiff-levelgen generate: --differences takes 1 to 12\n";
            return 2;
        }
        opt.differences = *d;
    }
    if (!timed.empty()) {
        if (timed.front() != "yes" && timed.front() != "no") {
            err << "spotdiff-levelgen generate: --timed takes yes or no\n";
            return 2;
        }
        opt.timed = timed.front() == "yes";
    }
    int jobCount = 1;
    if (!jobs.empty()) {
        auto j = number<int>(jobs.front());
        if (!j || *j < 1 || *j > 64) {
            err << "spotdiff-levelgen generate: --jobs takes 1 to 64\n";
            return 2;
        }
        jobCount = *j;
    }
    const fs::path root = outDir.empty() ? fs::path(".") : fs::path(outDir.front());

    // The threads share this one const generator; what belongs to a single level (why, stats,
    // level) lives inside the loop.
    const LevelGenerator generator(opt);
    std::atomic<std::size_t> next { 0 };
    std::atomic<int> failures { 0 };
    std::mutex print;
    const auto start = std::chrono::steady_clock::now();
    auto worker = [&] {
        // The atomic next++ hands out an index once: two workers starting together get 0 and 1,
        // and a worker ends when its index reaches levels->size(). Lines are therefore printed in
        // the order levels finish, not in the order of their numbers.
        for (std::size_t i = next++; i < levels->size(); i = next++) {
            const int n = (*levels)[i];
            const auto t0 = std::chrono::steady_clock::now();
            std::string why;
            GenerationStats stats;
            auto level = generator.generate(n, &why, verbose ? &stats : nullptr);
            LevelTriple where = files.empty() ? LevelFiles::builtIn(root, n)
                                              : LevelTriple { files[0], files[1], files[2], "level " + std::to_string(n) };
            // A level that was made but could not be written is dropped here, so it takes the same
            // failure path as one that could not be made, with why holding the reason.
            if (level && !LevelFiles::write(*level, where, &why))
                level.reset();
            // Measured before the lock is taken, so waiting for another worker's output does not
            // count as time spent on the level.
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            // Held to the end of the iteration, so the lines of one level stay together and two
            // threads do not write to the streams at once. The slow work is already done by now,
            // so workers hardly wait for one another.
            std::lock_guard lock(print);
            // Comes before the failure test, so the counts are also shown for a level that could
            // not be made.
            if (verbose) {
                out << "level " << n << ": " << stats.scenes << " scenes; proposed";
                for (const auto& [k, v] : stats.proposed)
                    out << " " << k << " " << v;
                out << "\n  turned down:";
                for (const auto& [k, v] : stats.rejected)
                    out << " " << k << " " << v << ";";
                out << "\n";
            }
            if (!level) {
                ++failures;
                err << "spotdiff-levelgen: " << why << "\n";
                continue;
            }
            if (quiet)
                continue;
            out << "level " << n << ": " << themeName(level->plan.theme) << ", " << level->scene.props.size()
                << " objects, " << level->differences.size() << " differences (";
            for (std::size_t d = 0; d < level->differences.size(); ++d)
                out << (d ? ", " : "") << changeKindName(level->differences[d].kind) << " "
                    << PropCatalog::name(level->differences[d].object);
            out << ")";
            if (level->positions.istimer)
                out << ", timed " << formatFloat(level->positions.time) << " s";
            out << ", " << level->attempts << (level->attempts == 1 ? " scene, " : " scenes, ") << seconds(took)
                << "\n";
        }
    };
    std::vector<std::thread> pool;
    // The calling thread works too, so counting starts at 1: --jobs 4 with 3 levels starts 2
    // threads, and --jobs 1 starts none.
    for (int j = 1; j < std::min<int>(jobCount, static_cast<int>(levels->size())); ++j)
        pool.emplace_back(worker);
    worker();
    // The workers use this function's locals by reference, so they must have ended before it
    // returns. The failure count is also final only after this.
    for (auto& t : pool)
        t.join();
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Even with --quiet the summary appears when a level failed.
    if (!quiet || failures > 0)
        out << levels->size() - static_cast<std::size_t>(failures.load()) << " of " << levels->size()
            << " levels written in " << seconds(total) << "\n";
    return failures > 0 ? 1 : 0;
}

// What is wrong with a level's thumbnail: the game draws it in place of the picture on the
// level grid, so it must have the grid's size and show the level's own picture.
std::vector<std::string> thumbnailProblems(const LevelTriple& t, const LoadedLevel& level, const ContentArea& area)
{
    std::vector<std::string> problems;
    // A level without a thumbnail is accepted as it is.
    if (!level.thumbnail)
        return problems;
    const Image& thumb = *level.thumbnail;
    const std::string name = t.thumbnail.filename().string();
    if (thumb.width() != area.thumbnailWidth || thumb.height() != area.thumbnailHeight) {
        problems.push_back(name + ": " + std::to_string(thumb.width()) + " x " + std::to_string(thumb.height())
            + " pixels, the level grid draws " + std::to_string(area.thumbnailWidth) + " x "
            + std::to_string(area.thumbnailHeight));
        // The size message is enough for this thumbnail; the pixels are compared only when the
        // size is right.
        return problems;
    }
    // JPEG's loss on a picture this small stays well under this mean difference; another
    // picture, or this one shifted or flipped, is far above it.
    constexpr double MaxMeanDifference = 8;
    // The level's picture is shrunk to the thumbnail's size, so the two can be compared pixel by
    // pixel.
    const Image expected = level.picture.averaged(thumb.width(), thumb.height());
    double total = 0;
    for (int y = 0; y < thumb.height(); ++y)
        for (int x = 0; x < thumb.width(); ++x)
            for (int k = 0; k < 3; ++k)
                total += std::abs(thumb.pixel(x, y)[k] - expected.pixel(x, y)[k]);
    // Three channels per pixel went into the total. A 2 x 1 thumbnail that is off by 10 in each of
    // them has a total of 60 and a mean of 60 / 6 = 10, which is reported; a mean of exactly 8
    // passes.
    double mean = total / (3.0 * thumb.width() * thumb.height());
    if (mean > MaxMeanDifference)
        problems.push_back(name + ": does not show the level's picture (mean difference " + formatFloat(mean)
            + " per channel, at most " + formatFloat(MaxMeanDifference) + ")");
    return problems;
}

// Goes through the whole list of levels even after a failure, and gathers a level's failures from
// several sources before printing them, so one run shows more than the first fault.
int check(Args& args, std::ostream& out, std::ostream& err)
{
    bool usageError = false;
    auto area = contentArea(args, err, usageError);
    if (usageError) {
        err << Usage;
        return 2;
    }
    if (!area)
        return 1;
    if (auto f = args.unknownFlag()) {
        err << "spotdiff-levelgen check: unknown flag " << *f << "\n" << Usage;
        return 2;
    }
    std::vector<LevelTriple> triples;
    const auto& rest = args.rest();
    if (rest.size() == 3) {
        // The level takes its name from the folder of its picture: levels/7/Org.jpg gives "7".
        triples.push_back({ rest[0], rest[1], rest[2], fs::path(rest[0]).parent_path().filename().string() });
    } else if (rest.size() == 1) {
        std::string why;
        if (!fs::is_directory(rest[0])) {
            err << "spotdiff-levelgen check: " << rest[0] << " is not a folder\n";
            return 1;
        }
        triples = LevelFiles::findAll(rest[0]);
        if (triples.empty()) {
            // findAll gives no reason for an empty result, so findIn is run on the same folder
            // just to fill why for the message.
            LevelFiles::findIn(rest[0], &why);
            err << "spotdiff-levelgen check: no level found in " << rest[0] << " (" << why << ")\n";
            return 1;
        }
    } else {
        err << "spotdiff-levelgen check: give a folder, or the picture, layer and positions files\n" << Usage;
        return 2;
    }
    const FairnessChecker checker(*area, FairnessRules {});
    int bad = 0;
    for (const LevelTriple& t : triples) {
        std::string why;
        auto loaded = LevelFiles::load(t, &why);
        std::vector<std::string> failures;
        if (!loaded) {
            failures.push_back(why);
        } else {
            // A level can load and still carry problems. They are listed with the position file's
            // name, and the other checks run all the same.
            for (const auto& p : loaded->problems)
                failures.push_back(t.positions.filename().string() + ": " + p);
            CheckReport r = checker.check(loaded->picture, loaded->layer, loaded->positions);
            failures.insert(failures.end(), r.failures.begin(), r.failures.end());
            for (auto& p : thumbnailProblems(t, *loaded, *area))
                failures.push_back(std::move(p));
        }
        // No failures means that loaded holds a value, because a failed load has put its reason in
        // the list. The dereferences below depend on that.
        if (failures.empty()) {
            out << t.name << ": ok (" << loaded->positions.levelsData.size() << " differences"
                << (loaded->positions.istimer ? ", timed " + formatFloat(loaded->positions.time) + " s" : "") << ")\n";
            continue;
        }
        ++bad;
        out << t.name << ": FAILED\n";
        for (const auto& f : failures)
            out << "  " << f << "\n";
    }
    out << triples.size() - static_cast<std::size_t>(bad) << " of " << triples.size() << " levels pass\n";
    return bad ? 1 : 0;
}

// Gathers the readable levels of a folder and draws them on one image. A level that cannot be
// loaded is reported and skipped, and the exit status stays 0 as long as one entry is left and the
// image can be written.
int sheet(Args& args, std::ostream& out, std::ostream& err)
{
    bool usageError = false;
    auto area = contentArea(args, err, usageError);
    std::vector<std::string> columns, width, levels;
    if (usageError || !args.take("--columns", columns) || !args.take("--width", width) || !args.take("--levels", levels)) {
        err << Usage;
        return 2;
    }
    if (!area)
        return 1;
    if (auto f = args.unknownFlag()) {
        err << "spotdiff-levelgen sheet: unknown flag " << *f << "\n" << Usage;
        return 2;
    }
    if (args.rest().size() != 2) {
        err << "spotdiff-levelgen sheet: give the output PNG and the folder of levels\n" << Usage;
        return 2;
    }
    ContactSheet::Options o;
    if (!columns.empty()) {
        auto c = number<int>(columns.front());
        if (!c || *c < 1 || *c > 20) {
            err << "spotdiff-levelgen sheet: --columns takes 1 to 20\n";
            return 2;
        }
        o.columns = *c;
    }
    if (!width.empty()) {
        auto w = number<int>(width.front());
        if (!w || *w < 80 || *w > 1300) {
            err << "spotdiff-levelgen sheet: --width takes 80 to 1300\n";
            return 2;
        }
        o.thumbWidth = *w;
    }
    // Unset means that no filter was asked for, so the levels found in the folder are all
    // considered.
    std::optional<std::vector<int>> only;
    if (!levels.empty()) {
        only = Cli::parseLevels(levels.front());
        if (!only) {
            err << "spotdiff-levelgen sheet: cannot read the level numbers \"" << levels.front() << "\"\n";
            return 2;
        }
    }
    const fs::path target = args.rest()[0];
    std::vector<SheetEntry> entries;
    for (const LevelTriple& t : LevelFiles::findAll(args.rest()[1])) {
        if (only) {
            // With a filter, a level whose name is not a whole number cannot match and is left
            // out.
            auto n = number<int>(t.name);
            if (!n || std::find(only->begin(), only->end(), *n) == only->end())
                continue;
        }
        std::string why;
        auto loaded = LevelFiles::load(t, &why);
        if (!loaded) {
            err << "spotdiff-levelgen sheet: skipping " << t.name << ": " << why << "\n";
            continue;
        }
        // A numeric name gets a prefix, as in "Level 7 - 5 differences"; another name stands
        // alone, as in "bonus - 5 differences".
        std::string title = (number<int>(t.name) ? "Level " : "") + t.name + " - "
            + std::to_string(loaded->positions.levelsData.size()) + " differences";
        if (loaded->positions.istimer)
            title += ", timed " + formatFloat(loaded->positions.time) + " s";
        // The two images are moved to spare copying their pixels; loaded is not used after this
        // and ends with the iteration.
        entries.push_back({ title, std::move(loaded->picture), std::move(loaded->layer), loaded->positions });
    }
    // Also reached when levels were found but the filter or failed loads left none of them.
    if (entries.empty()) {
        err << "spotdiff-levelgen sheet: no levels found in " << args.rest()[1] << "\n";
        return 1;
    }
    Image img = ContactSheet::render(entries, *area, o);
    if (!ImageCodec::writeFile(target, ImageCodec::encodePng(img))) {
        err << "spotdiff-levelgen sheet: cannot write " << target.string() << "\n";
        return 1;
    }
    out << "wrote " << target.string() << " (" << entries.size() << " levels, " << img.width() << "x" << img.height()
        << ")\n";
    return 0;
}

// The second picture as the game draws it: the picture and the layer scaled apart to the
// content area's size and blended; optionally a part of it (picture pixels), enlarged.
int second(Args& args, std::ostream& out, std::ostream& err)
{
    bool usageError = false;
    auto area = contentArea(args, err, usageError);
    std::vector<std::string> crop, zoom;
    if (usageError || !args.take("--crop", crop, 4) || !args.take("--zoom", zoom)) {
        err << Usage;
        return 2;
    }
    if (!area)
        return 1;
    if (auto f = args.unknownFlag()) {
        err << "spotdiff-levelgen second: unknown flag " << *f << "\n" << Usage;
        return 2;
    }
    const auto& rest = args.rest();
    // The output is the first operand in both forms. Three operands name the picture and the layer
    // directly, and the positions path stays empty because it is not read here; with two, the
    // folder is searched.
    std::optional<LevelTriple> triple;
    std::string why;
    if (rest.size() == 3)
        triple = LevelTriple { rest[1], rest[2], {}, fs::path(rest[1]).parent_path().filename().string() };
    else if (rest.size() == 2)
        triple = LevelFiles::findIn(rest[1], &why);
    else {
        err << "spotdiff-levelgen second: give the output PNG and a level folder, or its picture and layer\n" << Usage;
        return 2;
    }
    if (!triple) {
        err << "spotdiff-levelgen second: no level found in " << rest[1] << " (" << why << ")\n";
        return 1;
    }
    auto pictureBytes = ImageCodec::readFile(triple->picture);
    std::optional<Image> picture = pictureBytes ? ImageCodec::decodeJpeg(*pictureBytes, &why) : std::nullopt;
    std::optional<Image> layer = LevelFiles::readLayer(triple->layer, &why);
    // Failing to read either file and a difference in size share one message, which names both
    // paths but not the reason in why.
    if (!picture || !layer || layer->width() != picture->width() || layer->height() != picture->height()) {
        err << "spotdiff-levelgen second: cannot read the picture and its layer of one size from "
            << triple->picture.string() << " and " << triple->layer.string() << "\n";
        return 1;
    }
    // The content area's size may be fractional while an image needs whole pixels, so it is
    // rounded to the nearest.
    const int dw = static_cast<int>(std::lround(area->contentWidth));
    const int dh = static_cast<int>(std::lround(area->contentHeight));
    const Image scaledLayer = layer->scaled(dw, dh);
    // Blending first and scaling the result once would give other pixels along the layer's edges
    // than the game shows.
    Image drawn = picture->scaled(dw, dh).composite(scaledLayer);
    // These starting values select the whole drawn picture at its own size, for when neither
    // --crop nor --zoom is given.
    int x0 = 0, y0 = 0, cw = dw, ch = dh, n = 1;
    if (!crop.empty()) {
        std::array<std::optional<int>, 4> c { number<int>(crop[0]), number<int>(crop[1]), number<int>(crop[2]),
            number<int>(crop[3]) };
        // A negative X or Y is let through and moved to 0 by the clamps below; W and H must be at
        // least 1.
        if (!c[0] || !c[1] || !c[2] || !c[3] || *c[2] < 1 || *c[3] < 1) {
            err << "spotdiff-levelgen second: --crop takes X Y W H in picture pixels\n";
            return 2;
        }
        // k is drawn pixels per picture pixel. With a picture 1000 wide and dw = 500 it is 0.5, so
        // X = 101 starts at 50 and W = 101 covers ceil(50.5) = 51 pixels. The start is limited to
        // dw - 1 first, which keeps dw - x0 at 1 or more, as the clamp of the width needs.
        const double k = static_cast<double>(dw) / picture->width();
        x0 = std::clamp(static_cast<int>(*c[0] * k), 0, dw - 1);
        y0 = std::clamp(static_cast<int>(*c[1] * k), 0, dh - 1);
        cw = std::clamp(static_cast<int>(std::ceil(*c[2] * k)), 1, dw - x0);
        ch = std::clamp(static_cast<int>(std::ceil(*c[3] * k)), 1, dh - y0);
    }
    if (!zoom.empty()) {
        auto z = number<int>(zoom.front());
        if (!z || *z < 1 || *z > 16) {
            err << "spotdiff-levelgen second: --zoom takes 1 to 16\n";
            return 2;
        }
        n = *z;
    }
    Image img(cw * n, ch * n);
    // Enlarges by repeating pixels, without smoothing: with n = 3, x from 0 to 2 reads column x0
    // and x from 3 to 5 reads x0 + 1. The largest x / n is cw - 1, so the reads stay inside drawn.
    for (int y = 0; y < ch * n; ++y)
        for (int x = 0; x < cw * n; ++x)
            std::memcpy(img.pixel(x, y), drawn.pixel(x0 + x / n, y0 + y / n), 4);
    const fs::path target = rest[0];
    if (!ImageCodec::writeFile(target, ImageCodec::encodePng(img))) {
        err << "spotdiff-levelgen second: cannot write " << target.string() << "\n";
        return 1;
    }
    out << "wrote " << target.string() << " (" << img.width() << "x" << img.height() << ")\n";
    return 0;
}

// A level's layer, region layer or PNG, written as the PNG a content server serves: for a layer the
// generator made, the very bytes it writes for the same level as PNG.
int png(Args& args, std::ostream& out, std::ostream& err)
{
    // No flag is taken before this, so an argument such as "--quiet" is an error here.
    if (auto f = args.unknownFlag()) {
        err << "spotdiff-levelgen png: unknown flag " << *f << "\n" << Usage;
        return 2;
    }
    const auto& rest = args.rest();
    if (rest.size() != 2) {
        err << "spotdiff-levelgen png: give the layer and the PNG to write\n" << Usage;
        return 2;
    }
    std::string why;
    std::optional<Image> layer = LevelFiles::readLayer(rest[0], &why);
    if (!layer) {
        err << "spotdiff-levelgen png: " << rest[0] << ": " << why << "\n";
        return 1;
    }
    if (!ImageCodec::writeFile(rest[1], ImageCodec::encodePng(*layer))) {
        err << "spotdiff-levelgen png: cannot write " << rest[1] << "\n";
        return 1;
    }
    out << "wrote " << rest[1] << " (" << layer->width() << "x" << layer->height() << ")\n";
    return 0;
}

} // namespace

// Cuts the text at its commas and reads a part as one number or as a range. Order and repeats are
// kept, so "5,1-3,5" gives 5, 1, 2, 3, 5. One bad part refuses the whole text.
std::optional<std::vector<int>> Cli::parseLevels(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::vector<int> out;
    while (!text.empty()) {
        auto comma = text.find(',');
        std::string_view part = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view {} : text.substr(comma + 1);
        auto dash = part.find('-');
        // Without a dash, substr(0, npos) is the whole part and b repeats a, so "7" becomes the
        // range 7 to 7. "-5" has an empty first half, which number refuses.
        auto a = number<int>(part.substr(0, dash));
        auto b = dash == std::string_view::npos ? a : number<int>(part.substr(dash + 1));
        // The difference is taken after both ends are known to be at least 1, so it cannot
        // overflow. The limit holds for one range, not for the whole text: 1-100001 differs by
        // 100000 and still passes.
        if (!a || !b || *a < 1 || *b < *a || *b - *a > 100000)
            return std::nullopt;
        for (int n = *a; n <= *b; ++n)
            out.push_back(n);
        // A comma at the end would otherwise go unnoticed, because the loop stops on the empty
        // text, so "1," is refused here. An empty part further in, as in "1,,2", has already
        // failed in number.
        if (comma != std::string_view::npos && text.empty())
            return std::nullopt;
    }
    return out;
}

int Cli::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Help that was asked for goes to out with status 0, while a missing command prints the same
    // text to err with status 2. Help is recognised only in the command's place, so "generate
    // --help" ends as an unknown flag.
    if (args.size() < 2 || args[1] == "--help" || args[1] == "-h" || args[1] == "help") {
        (args.size() < 2 ? err : out) << Usage;
        return args.size() < 2 ? 2 : 0;
    }
    // args[0] is the program and args[1] the command, so the command's own arguments begin at 2.
    // The size test above makes that index valid.
    Args rest(args, 2);
    const std::string& cmd = args[1];
    if (cmd == "generate")
        return generate(rest, out, err);
    if (cmd == "check")
        return check(rest, out, err);
    if (cmd == "sheet")
        return sheet(rest, out, err);
    if (cmd == "second")
        return second(rest, out, err);
    if (cmd == "png")
        return png(rest, out, err);
    if (cmd == "themes") {
        // The cast relies on the Theme values running from 0 to ThemeCount - 1 without gaps.
        for (int i = 0; i < ThemeCount; ++i)
            out << themeName(static_cast<Theme>(i)) << "\n";
        return 0;
    }
    err << "spotdiff-levelgen: unknown command \"" << cmd << "\"\n" << Usage;
    return 2;
}

} // namespace levelgen
