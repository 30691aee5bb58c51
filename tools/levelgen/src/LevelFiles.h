#pragma once

#include "Image.h"
#include "LevelPositions.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace levelgen {

struct Level;

// Where a level's three files are.
struct LevelTriple {
    std::filesystem::path picture; // JPEG
    std::filesystem::path layer; // PNG with alpha, or a region layer (RegionLayer.h) when it ends in .layer
    std::filesystem::path positions; // JSON
    std::string name; // how reports call it
    std::filesystem::path thumbnail; // JPEG at the level grid's size; empty: the level has none
};

// A level read back from its files.
struct LoadedLevel {
    Image picture;
    Image layer;
    LevelPositions positions;
    std::optional<Image> thumbnail; // when the triple names one
    std::vector<std::string> problems; // entries of the positions file the game would stop at
};

namespace LevelFiles {

// The built-in layout: root/n/Org.jpg, root/n/Diff.layer, root/n/n.json and the thumbnail root/n/Thumb.jpg.
LevelTriple builtIn(const std::filesystem::path& root, int n);

// The level triple held directly in `dir`: Org.jpg and Diff.layer (or Diff.png) with one .json,
// or else exactly one .jpg, one .png and one .json. nullopt (and why) if there is none.
// A Thumb.jpg beside Org.jpg and the layer is the level's thumbnail.
std::optional<LevelTriple> findIn(const std::filesystem::path& dir, std::string* why = nullptr);

// Every triple in `dir` or below it, in natural order (2 before 10).
std::vector<LevelTriple> findAll(const std::filesystem::path& dir);

// Writes the level's files, the layer as a region layer where its name ends in .layer and as PNG
// otherwise; the thumbnail only where the triple names one.
bool write(const Level& level, const LevelTriple& where, std::string* error = nullptr);
// A layer file, PNG or region layer, told by its first bytes.
std::optional<Image> readLayer(const std::filesystem::path& file, std::string* error = nullptr);
std::optional<LoadedLevel> load(const LevelTriple& where, std::string* error = nullptr);

} // namespace LevelFiles

} // namespace levelgen
