#pragma once
// Turns a JPEG or PNG file into 32-bit pixels ready for a texture. JPEGs go straight through
// libjpeg-turbo so that a size hint can use its DCT scaling: a thumbnail decoded at 1/4 scale costs a
// fraction of a full decode, which is what keeps a screen of level thumbnails fast to open. PNGs go
// straight through libpng into the texture's pixel order, with no converted copy in between (a level's
// difference layer is the largest picture the game opens).
//
// Only JPEG, PNG and the built-in levels' region layer (RegionLayerDecoder.h) are pictures, told by
// their first bytes, never by the file's name. All are bounded
// before anything is allocated for their pixels: the file by kMaxFileBytes, the picture its header
// describes by kMaxSide and kMaxPixels. A level is 1300x912; the bounds leave room for a screenshot of a
// large window and refuse what no picture of this game can be. Everything refused names the file.
#include "platform/RenderBackend.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace spotdiff {

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // SDL_PIXELFORMAT_ARGB8888, rows packed, top row first
    bool opaque = true;                // every alpha is 255, so blending can be skipped
};

// Where a JPEG's restart intervals begin, when they cut it into bands of whole rows that decode on their
// own: one baseline scan of every component, a restart marker after each whole number of rows of blocks,
// the markers all there and in order. A band is then a JPEG of its own (the file's headers with the
// band's height, its intervals, their markers renumbered from 0), decoded side by side with the others.
struct JpegRestarts {
    std::uint32_t heightAt = 0; // the frame header's height field
    std::uint32_t scanAt = 0;   // the scan's first coded byte: what comes before is the band's headers
    std::uint32_t endAt = 0;    // the end marker
    int intervalRows = 0;       // picture rows an interval holds (the last may hold fewer)
    // Chroma stored at half height is smoothed across rows: a band then decodes the interval above
    // and below its own too, so its edge rows come out as a whole decode makes them.
    bool needsNeighbours = false;
    std::vector<std::uint32_t> starts; // each interval's first coded byte; empty when not cut so
};

// A picture file read into memory with the size it decodes to, not decoded yet: the caller can make
// the pixels' home (a texture's own memory) first and have decodeInto write straight into it.
struct EncodedPicture {
    enum class Format : std::uint8_t { Jpeg, Png, RegionLayer };
    std::filesystem::path file;
    std::vector<unsigned char> bytes;
    PictureHint hint;
    Format format = Format::Jpeg;
    int width = 0; // of the decoded picture, the hint's scaling applied
    int height = 0;
    JpegRestarts restarts; // a level-sized JPEG's bands, read with the header
};

class PictureDecoder {
public:
    static constexpr std::size_t kMaxFileBytes = 32u << 20;
    static constexpr std::uint32_t kMaxSide = 4096;
    static constexpr std::uint64_t kMaxPixels = 8u << 20; // 32 MiB of ARGB
    // What splitRows splits: a level's picture (1300x912), not a thumbnail. Passing over a row costs
    // about half of decoding it (libjpeg-turbo, a level's picture), so bands that cost the same end
    // at these shares of the height: the lower a band, the more rows its thread passes over first.
    static constexpr int kMinSplitHeight = 256;
    static constexpr std::uint64_t kMinSplitPixels = 512u * 512u;
    static constexpr float kBandEnds[] = {0.57f, 0.86f};
    // A JPEG cut by restart markers splits into pieces of the same size, two for each CPU: threads
    // that start late take fewer of them.
    static constexpr int kMaxRestartPieces = 16;

    // Reads and decodes the file; the error names the file and what went wrong.
    static Result<DecodedPicture> decodeFile(const std::filesystem::path& file, PictureHint hint = {});

    // Reads the file and its header (no pixels decoded).
    static Result<EncodedPicture> readFile(const std::filesystem::path& file, PictureHint hint = {});
    // The same for bytes already in memory; `name` stands for the file in errors.
    static Result<EncodedPicture> readBytes(std::vector<unsigned char> bytes, const std::filesystem::path& name,
                                            PictureHint hint = {});
    // readBytes and decodeInto into a picture of its own.
    static Result<DecodedPicture> decodeBytes(std::vector<unsigned char> bytes, const std::filesystem::path& name,
                                              PictureHint hint = {});
    // Decodes into width x height ARGB8888 pixels whose rows are `pitch` bytes apart; true when every
    // alpha is 255. Safe on any thread: it touches nothing but its arguments.
    static Result<bool> decodeInto(const EncodedPicture& picture, std::uint32_t* pixels, int pitch);

    // A large JPEG decodes on several threads, each band of rows on its own. With restart markers
    // (JpegRestarts) each band decodes from its own marker; without, a thread passes over the rows
    // above its band (entropy decoding only, a JPEG being read in order) and decodes its band. The
    // bands, as row boundaries from 0 to the height: a single band (0, height) when the picture is not
    // worth splitting (small, scaled down or not a JPEG).
    static std::vector<int> splitRows(const EncodedPicture& picture);
    // Where restart markers cut a JPEG's bytes (see JpegRestarts); no starts when they do not.
    static JpegRestarts findRestarts(const std::vector<unsigned char>& bytes);
    // Rows [from, to) of a JPEG into their place in the pixels, as decodeInto writes them; the part
    // that ends at the last row also checks the file to its end. Any other picture decodes whole.
    static Result<bool> decodeRowsInto(const EncodedPicture& picture, std::uint32_t* pixels, int pitch, int from, int to);

    // The JPEG scale denominator (1, 2, 4 or 8) for a picture of this size: the smallest picture
    // that is still at least as large as the hint on every side the hint limits.
    static int jpegScaleDenominator(int width, int height, PictureHint hint);
};

} // namespace spotdiff
