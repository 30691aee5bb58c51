#pragma once
// A built-in level's difference layer as the PNG a content server serves for that level: the built-in
// levels ship a region layer, while downloaded levels and a server's files are PNGs. The bytes are
// the very ones the level generator writes for the level's layer as PNG.
#include <filesystem>
#include <string>

namespace spotdiff::test {

// The PNG of the layer in `levelDir` (a Levels_Internal/<n> folder: its Diff.layer, or a Diff.png a
// test wrote there). Throws when it cannot be read.
std::string builtInLayerPng(const std::filesystem::path& levelDir);

// The same, written to `to`.
void writeBuiltInLayerPng(const std::filesystem::path& levelDir, const std::filesystem::path& to);

} // namespace spotdiff::test
