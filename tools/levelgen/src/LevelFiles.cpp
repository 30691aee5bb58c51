/*
 * Locates the files that make up a level, writes a generated level to them and reads one back.
 * builtIn, findIn and findAll produce LevelTriple values, which are nothing but paths and a name;
 * write and load take such a triple and leave the byte formats to ImageCodec, RegionLayer and
 * LevelPositions. Failures come back as false or nullopt, with a message if the caller passed a
 * string for it.
 */
#include "LevelFiles.h"

#include "ImageCodec.h"
#include "LevelGenerator.h"
#include "RegionLayer.h"

#include <algorithm>
#include <cctype>

namespace levelgen::LevelFiles {

namespace fs = std::filesystem;

namespace {

// The cast matters: tolower is undefined for negative values, which bytes above 127 become where
// char is signed.
std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Natural order: runs of digits compare as numbers.
bool naturalLess(const std::string& a, const std::string& b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t i2 = i, j2 = j;
            while (i2 < a.size() && std::isdigit(static_cast<unsigned char>(a[i2])))
                ++i2;
            while (j2 < b.size() && std::isdigit(static_cast<unsigned char>(b[j2])))
                ++j2;
            std::string na = a.substr(i, i2 - i), nb = b.substr(j, j2 - j);
            // Leading zeros are dropped so that 007 and 7 compare equal. A run of zeros alone
            // finds no other digit, gets npos, and min turns that into erasing the whole run; the
            // empty string then sorts below other numbers.
            na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
            nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
            // Without leading zeros the longer run is the larger number: 10 beats 2 by length, 12
            // beats 10 by text. Nothing is converted to an integer, so long runs cannot overflow.
            if (na.size() != nb.size())
                return na.size() < nb.size();
            if (na != nb)
                return na < nb;
            i = i2;
            j = j2;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // One name is used up with no difference found, so the one with less left comes first: level
    // before level2.
    return a.size() - i < b.size() - j;
}

} // namespace

LevelTriple builtIn(const fs::path& root, int n)
{
    fs::path dir = root / std::to_string(n);
    return { dir / "Org.jpg", dir / "Diff.layer", dir / (std::to_string(n) + ".json"), "level " + std::to_string(n),
        dir / "Thumb.jpg" };
}

std::optional<LevelTriple> findIn(const fs::path& dir, std::string* why)
{
    std::vector<fs::path> jpgs, pngs, jsons, layers;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file())
            continue;
        std::string ext = lower(entry.path().extension().string());
        if (ext == ".jpg" || ext == ".jpeg")
            jpgs.push_back(entry.path());
        else if (ext == ".png")
            pngs.push_back(entry.path());
        else if (ext == ".json")
            jsons.push_back(entry.path());
        else if (ext == ".layer")
            layers.push_back(entry.path());
    }
    // A directory that cannot be opened yields an end iterator, so the loop is skipped and ec
    // alone tells this from an empty directory.
    if (ec) {
        if (why)
            *why = "cannot read " + dir.string() + ": " + ec.message();
        return std::nullopt;
    }
    // Matches the exact spelling, unlike the extension test above: org.JPG counts as a .jpg but is
    // not taken for Org.jpg.
    auto named = [](const std::vector<fs::path>& list, const char* name) -> std::optional<fs::path> {
        for (const auto& p : list)
            if (p.filename() == name)
                return p;
        return std::nullopt;
    };
    LevelTriple t;
    t.name = dir.filename().string();
    auto org = named(jpgs, "Org.jpg");
    auto diff = named(layers, "Diff.layer");
    if (!diff)
        diff = named(pngs, "Diff.png");
    // The fixed names settle which file is which, so further .jpg and .png files do no harm here;
    // a second .json does, as nothing would choose between them.
    if (jsons.size() == 1 && org && diff) {
        t.picture = *org;
        t.layer = *diff;
        t.positions = jsons.front();
        if (auto thumb = named(jpgs, "Thumb.jpg"))
            t.thumbnail = *thumb;
        return t;
    }
    // Without the fixed names the counts must leave no choice. A Thumb.jpg beside photo.jpg makes
    // two .jpg files and fails this test, and a .layer file does not stand in for the .png.
    if (jpgs.size() == 1 && pngs.size() == 1 && jsons.size() == 1) {
        t.picture = jpgs.front();
        t.layer = pngs.front();
        t.positions = jsons.front();
        return t;
    }
    if (why)
        *why = dir.string() + " holds " + std::to_string(jpgs.size()) + " .jpg, " + std::to_string(pngs.size())
            + " .png and " + std::to_string(jsons.size()) + " .json files; a level needs exactly one of each";
    return std::nullopt;
}

// A directory that holds a triple itself ends the search there, and its subdirectories are not
// visited. Otherwise each subdirectory is searched in turn, so the levels of one branch stay
// together in the result.
std::vector<LevelTriple> findAll(const fs::path& dir)
{
    std::vector<LevelTriple> out;
    if (auto t = findIn(dir)) {
        out.push_back(*t);
        return out;
    }
    std::vector<fs::path> subdirs;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_directory())
            subdirs.push_back(entry.path());
    std::sort(subdirs.begin(), subdirs.end(),
        [](const fs::path& a, const fs::path& b) { return naturalLess(a.filename().string(), b.filename().string()); });
    for (const auto& sub : subdirs)
        for (auto& t : findAll(sub))
            out.push_back(std::move(t));
    return out;
}

bool write(const Level& level, const LevelTriple& where, std::string* error)
{
    const bool thumbnail = !where.thumbnail.empty() && !level.thumbnailJpeg.empty();
    // Errors from creating directories are not reported here; they show up as a failed writeFile
    // below.
    for (const fs::path* p : { &where.picture, &where.layer, &where.positions }) {
        std::error_code ec;
        if (p->has_parent_path())
            fs::create_directories(p->parent_path(), ec);
    }
    // The extension picks the format for writing, while readLayer goes by the content and ignores
    // the name.
    const bool regions = where.layer.extension() == ".layer";
    // The chain stops at the first failure, and files already written stay in place.
    bool ok = ImageCodec::writeFile(where.picture, level.pictureJpeg)
        && ImageCodec::writeFile(where.layer, regions ? RegionLayer::encode(level.layer) : level.layerPng)
        && ImageCodec::writeFile(where.positions, level.positions.toJson())
        && (!thumbnail || ImageCodec::writeFile(where.thumbnail, level.thumbnailJpeg));
    if (!ok && error)
        *error = "cannot write the files of " + where.name + " in " + where.picture.parent_path().string();
    return ok;
}

std::optional<Image> readLayer(const fs::path& file, std::string* error)
{
    auto bytes = ImageCodec::readFile(file);
    if (!bytes) {
        // The message names no file because load puts the path in front of it.
        if (error)
            *error = "cannot read it";
        return std::nullopt;
    }
    return RegionLayer::isRegionLayer(*bytes) ? RegionLayer::decode(*bytes, error) : ImageCodec::decodePng(*bytes, error);
}

std::optional<LoadedLevel> load(const LevelTriple& where, std::string* error)
{
    auto fail = [&](std::string msg) -> std::optional<LoadedLevel> {
        if (error)
            *error = std::move(msg);
        return std::nullopt;
    };
    LoadedLevel out;
    auto jpg = ImageCodec::readFile(where.picture);
    if (!jpg)
        return fail("cannot read " + where.picture.string());
    std::string why;
    auto picture = ImageCodec::decodeJpeg(*jpg, &why);
    if (!picture)
        return fail(where.picture.string() + ": " + why);
    auto layer = readLayer(where.layer, &why);
    if (!layer)
        return fail(where.layer.string() + ": " + why);
    auto json = ImageCodec::readFile(where.positions);
    if (!json)
        return fail("cannot read " + where.positions.string());
    // Problems go straight into the result, so a level whose positions parse can still carry some;
    // if parsing fails, the first becomes the error message.
    auto positions = LevelPositions::fromJson(std::string(json->begin(), json->end()), &out.problems);
    if (!positions)
        return fail(where.positions.string() + ": " + (out.problems.empty() ? "unreadable" : out.problems.front()));
    // A thumbnail that is named but cannot be read or decoded fails the whole load; an empty path
    // just leaves it unset.
    if (!where.thumbnail.empty()) {
        auto thumbJpg = ImageCodec::readFile(where.thumbnail);
        if (!thumbJpg)
            return fail("cannot read " + where.thumbnail.string());
        auto thumb = ImageCodec::decodeJpeg(*thumbJpg, &why);
        if (!thumb)
            return fail(where.thumbnail.string() + ": " + why);
        out.thumbnail = std::move(*thumb);
    }
    out.picture = std::move(*picture);
    out.layer = std::move(*layer);
    out.positions = std::move(*positions);
    return out;
}

} // namespace levelgen::LevelFiles
