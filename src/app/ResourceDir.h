#pragma once
// Where the game's built-in resources (layout, levels, sounds, music, icon) are, found from the
// place of the executable so that an installed game can be moved or packaged and a build-tree
// run still works.
#include <filesystem>

namespace spotdiff {

// The resources folder for an executable at `executable`: <exe dir>/../share/spotdiff when it
// holds a layout (an installed game), else <exe dir>/../../resources when that does (a binary in
// the build tree: src/app/, tests/<area>/, bench/<area>/). Empty when neither does.
std::filesystem::path findResourceDir(const std::filesystem::path& executable);

// The running program's own file (/proc/self/exe); empty when it cannot be read.
std::filesystem::path currentExecutable();

} // namespace spotdiff
