#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace levelgen {

// The spotdiff-levelgen command line:
//
//   spotdiff-levelgen generate [options] LEVELS
//       Writes OUT/<n>/Org.jpg, the region layer OUT/<n>/Diff.layer, OUT/<n>/<n>.json and the
//       level grid's thumbnail OUT/<n>/Thumb.jpg for every level number in LEVELS ("1-100", "7", "1,5,9-12").
//       --out DIR               where to write (default: the current folder)
//       --files JPG PNG JSON    one level, written to these three paths instead (the layer as PNG,
//                               or as a region layer when its name ends in .layer)
//       --seed N                the seed the levels are made from
//       --content-area FILE     the game's content area (size and marker size)
//       --jobs N                levels made at once (default 1)
//       --theme NAME            draw this theme instead of the level's own
//       --differences N         this many differences instead of the level's own
//       --timed yes|no          make it timed, or not
//       --quiet                 no line per level
//   spotdiff-levelgen check [--content-area FILE] DIR | JPG PNG JSON
//       Checks every level triple in DIR (or below it), or the three files given, and a
//       Thumb.jpg beside them: the level grid's size, the level's own picture.
//   spotdiff-levelgen sheet [--columns N] [--width PX] [--levels LEVELS] [--content-area FILE] OUT.png DIR
//       Writes a review sheet of the levels in DIR.
//   spotdiff-levelgen png LAYER OUT.png
//       Writes a level's layer (region layer or PNG) as PNG: the layer a content server serves.
//   spotdiff-levelgen themes
//
// Exit status: 0 on success, 1 when a check fails or a level cannot be made, 2 on a usage error.
class Cli {
public:
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    // "1-100", "7", "1,5,9-12" to level numbers in order; nullopt when malformed.
    static std::optional<std::vector<int>> parseLevels(std::string_view text);
};

} // namespace levelgen
