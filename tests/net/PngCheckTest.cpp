// The PNG check of fetched files against the game's own decoder: on whole pictures of every layout
// and on damage of every layer (chunks, CRCs, the zlib stream, the rows inside it) the check says
// "whole" exactly when the full decode succeeds, except where it is the stricter of the two.
#include "app/PngCheck.h"
#include "platform/sdl/PictureDecoder.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <functional>
#include <optional>

namespace spotdiff {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

void put32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

void chunk(Bytes& out, const char* type, const Bytes& body)
{
    put32(out, static_cast<std::uint32_t>(body.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

Bytes deflated(const Bytes& raw)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6), Z_OK);
    out.resize(size);
    return out;
}

// A small picture, built chunk by chunk so that each layer can be damaged on its own.
struct Png {
    std::uint32_t width = 5, height = 3;
    unsigned char bitDepth = 8, colorType = 6, interlace = 0;
    bool palette = false;
    std::function<void(Bytes&)> changeRows;       // on the filtered rows before deflating
    std::function<void(Bytes&)> changeCompressed; // on the zlib stream
    bool splitData = false;                       // the image data in two chunks with another between
    bool unknownCritical = false;
    std::optional<Bytes> givenRows;               // in place of the gradient

    // Filtered rows of a gradient: every filter type in turn, each row as long as its pass calls for.
    Bytes rows() const
    {
        static const int channels[] = {1, 0, 3, 1, 2, 0, 4};
        const std::uint64_t bits = std::uint64_t {bitDepth} * static_cast<std::uint64_t>(channels[colorType]);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> passes; // pixels across, rows
        if (interlace == 0) {
            passes.push_back({width, height});
        } else {
            const int s[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
            for (auto& p : s) {
                std::uint32_t w = width > std::uint32_t(p[0]) ? (width - p[0] + p[2] - 1) / p[2] : 0;
                std::uint32_t h = height > std::uint32_t(p[1]) ? (height - p[1] + p[3] - 1) / p[3] : 0;
                if (w && h)
                    passes.push_back({w, h});
            }
        }
        Bytes raw;
        unsigned char value = 0;
        for (auto [w, h] : passes)
            for (std::uint32_t y = 0; y < h; ++y) {
                raw.push_back(static_cast<unsigned char>(y % 5));
                for (std::uint64_t i = 0; i < (w * bits + 7) / 8; ++i)
                    raw.push_back(value += 37);
            }
        return raw;
    }

    Bytes bytes() const
    {
        Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        Bytes header;
        put32(header, width);
        put32(header, height);
        header.insert(header.end(), {bitDepth, colorType, 0, 0, interlace});
        chunk(out, "IHDR", header);
        if (palette)
            chunk(out, "PLTE", Bytes(3 * 4, 0x80));
        if (unknownCritical)
            chunk(out, "ABCD", Bytes(2, 0));
        Bytes raw = givenRows ? *givenRows : rows();
        if (changeRows)
            changeRows(raw);
        Bytes data = deflated(raw);
        if (changeCompressed)
            changeCompressed(data);
        if (splitData) {
            chunk(out, "IDAT", Bytes(data.begin(), data.begin() + static_cast<long>(data.size() / 2)));
            chunk(out, "tEXt", Bytes {'a', 0, 'b'});
            chunk(out, "IDAT", Bytes(data.begin() + static_cast<long>(data.size() / 2), data.end()));
        } else {
            chunk(out, "IDAT", data);
        }
        chunk(out, "IEND", {});
        return out;
    }
};

// What the game's decoder says of these bytes.
bool decoderTakes(const Bytes& bytes, const fs::path& dir)
{
    const fs::path file = dir / "picture.png";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return PictureDecoder::decodeFile(file).ok();
}

TEST(PngCheck, SaysWholeExactlyWhenTheDecoderDecodes)
{
    const fs::path dir = test::makeTempDir("spotdiff-png");
    auto with = [](std::function<void(Png&)> change) {
        Png p;
        change(p);
        return p.bytes();
    };
    auto cut = [](Bytes b, size_t keep) {
        b.resize(keep);
        return b;
    };
    auto flip = [](Bytes b, size_t at) {
        b[at] ^= 0x10;
        return b;
    };
    const Bytes whole = Png {}.bytes();
    const size_t firstData = 8 + 25 + 8; // signature, header chunk, the data chunk's length and type

    struct Case {
        const char* name;
        Bytes bytes;
        bool whole;
        bool decoderAgrees = true; // false where the check is the stricter
    } cases[] = {
        {"RGBA, 8 bits", whole, true},
        {"interlaced RGB, passes left empty", with([](Png& p) { p.colorType = 2; p.interlace = 1; p.width = 3; p.height = 2; }), true},
        {"interlaced, larger than a pass block", with([](Png& p) { p.interlace = 1; p.width = 19; p.height = 11; }), true},
        {"2-bit palette", with([](Png& p) { p.colorType = 3; p.bitDepth = 2; p.palette = true; p.width = 7; }), true},
        {"16-bit grey", with([](Png& p) { p.colorType = 0; p.bitDepth = 16; }), true},
        {"no signature", flip(whole, 1), false},
        {"cut inside the header", cut(whole, 20), false},
        {"cut inside the image data", cut(whole, firstData + 6), false},
        {"no end chunk", cut(whole, whole.size() - 12), false},
        {"a damaged byte in the image data (CRC)", flip(whole, firstData + 4), false},
        {"a damaged header (CRC)", flip(whole, 18), false},
        {"zlib stream cut, CRCs made to match", with([](Png& p) { p.changeCompressed = [](Bytes& d) { d.resize(d.size() / 2); }; }), false},
        {"zlib header damaged, CRCs made to match", with([](Png& p) { p.changeCompressed = [](Bytes& d) { d[1] ^= 1; }; }), false},
        {"a changed byte only the Adler-32 shows", with([](Png& p) { p.changeCompressed = [](Bytes& d) { d[d.size() / 2] ^= 0x55; }; }), false, false},
        {"a wrong Adler-32, CRCs made to match", with([](Png& p) { p.changeCompressed = [](Bytes& d) { d.back() ^= 1; }; }), false, false},
        {"a row with filter 5", with([](Png& p) { p.changeRows = [](Bytes& r) { r[0] = 5; }; }), false},
        {"a row short", with([](Png& p) { p.changeRows = [](Bytes& r) { r.resize(r.size() - 21); }; }), false},
        {"one byte too many", with([](Png& p) { p.changeRows = [](Bytes& r) { r.push_back(0); }; }), false, false},
        {"palette type without a palette", with([](Png& p) { p.colorType = 3; p.bitDepth = 2; }), false},
        {"RGB of 4 bits", with([](Png& p) { p.colorType = 2; p.bitDepth = 4; }), false},
        {"no pixels across", with([](Png& p) { p.width = 0; }), false},
        {"unknown critical chunk", with([](Png& p) { p.unknownCritical = true; }), false},
        {"image data split by another chunk", with([](Png& p) { p.splitData = true; }), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PngCheck check = checkPng(c.bytes);
        EXPECT_EQ(check.outcome, c.whole ? PngCheck::Outcome::Whole : PngCheck::Outcome::Damaged) << check.error;
        EXPECT_EQ(check.error.empty(), c.whole);
        if (c.decoderAgrees) {
            EXPECT_EQ(decoderTakes(c.bytes, dir), c.whole);
        }
    }
    fs::remove_all(dir);
}

TEST(PngCheck, APictureTooLargeToHoldIsLeftToTheDecoder)
{
    Png p;
    p.width = p.height = 16384; // 16-bit RGBA: 2 GiB of rows
    p.bitDepth = 16;
    p.givenRows = Bytes(16, 0); // the header alone decides
    EXPECT_EQ(checkPng(p.bytes()).outcome, PngCheck::Outcome::TooLargeToCheck);
}

} // namespace
} // namespace spotdiff
