// The checks a fetched file passes before it counts, read piece by piece while a body arrives: a JPEG
// decoded as it comes says what the game's decoder says of the whole file however the body is cut
// into pieces (and is stricter about what follows the end marker), and a body of any kind gets the
// verdict its file would get.
#include "app/ContentValidator.h"
#include "app/Game.h"
#include "app/JpegCheck.h"
#include "platform/sdl/PictureDecoder.h"
#include "support/BuiltInLayerPng.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace spotdiff {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// A noisy picture (so that its coded data is long), baseline or progressive, with restart markers.
Bytes encodeJpeg(int width, int height, bool progressive)
{
    jpeg_compress_struct c {};
    jpeg_error_mgr errors {};
    // The standard libjpeg error manager ends the process on a fatal error, which is bearable here
    // because the tests choose the sizes and settings themselves.
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates this buffer and may replace it with a larger one as the data grows, so out
    // and size are only final after jpeg_finish_compress, and freeing the buffer is left to the
    // caller.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 92, TRUE);
    if (progressive)
        jpeg_simple_progression(&c);
    // Must be set before compression starts. With the default colour sampling a block row is 16
    // lines high, so a restart marker follows every 32 lines.
    c.restart_in_rows = 2;
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    // The fixed seed gives the same picture on every run, so the cuts and planted markers below
    // hit the same bytes each time.
    unsigned seed = 7;
    while (c.next_scanline < c.image_height) {
        for (size_t i = 0; i < row.size(); ++i) {
            seed = seed * 1103515245u + 12345u;
            // A halved gradient (0 to 127) plus noise (0 to 127) reaches 254 at most, so the sum
            // never wraps in a byte.
            row[i] = static_cast<unsigned char>((i * 3 + c.next_scanline * 5) % 256 / 2 + (seed >> 24) % 128);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    Bytes bytes(out, out + size);
    std::free(out);
    jpeg_destroy_compress(&c);
    return bytes;
}

Bytes readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    return Bytes(text.begin(), text.end());
}

void writeBytes(const fs::path& file, const Bytes& bytes)
{
    // The temporary stream is closed at the end of this statement, so the bytes are flushed before
    // a caller reads the file back.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Feeds the bytes to a fresh check in order, the last piece being whatever remains: 2500 bytes in
// pieces of 1024 arrive as 1024, 1024 and 452. A piece of zero would never advance.
Status checkInPieces(const Bytes& bytes, size_t piece)
{
    JpegCheck check;
    for (size_t at = 0; at < bytes.size(); at += piece)
        check.add(bytes.data() + at, std::min(piece, bytes.size() - at));
    return check.finish();
}

TEST(JpegCheck, AgreesWithTheDecoderWhateverThePiecesTheBodyComesIn)
{
    const fs::path levelPicture = Game::defaultResourceDir() / "Levels_Internal/1/Org.jpg";
    ASSERT_TRUE(fs::exists(levelPicture)) << levelPicture;
    const std::pair<const char*, Bytes> pictures[] = {
        {"baseline", encodeJpeg(160, 120, false)},
        {"progressive", encodeJpeg(160, 120, true)},
        {"a level picture", readBytes(levelPicture)},
    };
    // This helper and the two below take their bytes by value, so the whole picture stays intact
    // for the other cases.
    auto cut = [](Bytes b, size_t keep) {
        b.resize(keep);
        return b;
    };
    // The tail comes as a view with its own length, because a plain literal would end at its first
    // NUL and lose the padding bytes of the second case.
    auto append = [](Bytes b, std::string_view tail) {
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    auto plantEnd = [](Bytes b) { // an end marker in the middle of the coded data
        b[b.size() * 2 / 3] = 0xFF;
        b[b.size() * 2 / 3 + 1] = 0xD9;
        return b;
    };
    // Pieces of one byte split every marker and length field between calls, while the last size
    // exceeds the bodies used here and hands each over in one call.
    const size_t pieces[] = {1, 7, 1024, 65536, 1u << 30};
    for (const auto& [picture, whole] : pictures) {
        struct Case {
            const char* name;
            Bytes bytes;
            bool takes;
            // Left null for the planted end marker, where only the refusal is checked and not its
            // wording.
            const char* why = nullptr; // part of the refusal
            bool decoderAgrees = true; // false where the check is the stricter
        } cases[] = {
            {"whole", whole, true},
            {"whole, then line ends and NULs", append(whole, std::string_view("\r\n\0\0", 4)), true},
            {"cut in the header", cut(whole, 60), false, "cut short"},
            {"cut in the coded data", cut(whole, whole.size() * 2 / 3), false, "cut short"},
            {"the end marker missing", cut(whole, whole.size() - 2), false, "cut short"},
            {"an end marker amid the coded data", plantEnd(whole), false},
            {"something after the end marker", append(whole, "<html></html>"), false, "cut short", false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(picture) + ": " + c.name);
            if (c.decoderAgrees)
                EXPECT_EQ(PictureDecoder::decodeBytes(c.bytes, "picture.jpg").ok(), c.takes);
            for (size_t piece : pieces) {
                SCOPED_TRACE("pieces of " + std::to_string(piece));
                Status verdict = checkInPieces(c.bytes, piece);
                EXPECT_EQ(verdict.ok(), c.takes) << verdict.error();
                if (c.why)
                    EXPECT_NE(verdict.error().find(c.why), std::string::npos) << verdict.error();
            }
        }
    }
}

TEST(JpegCheck, DamageIsSeenBeforeTheBodyEndsAndAPictureBeyondTheBoundsIsRefused)
{
    // The end marker goes in at a third of the data and the first call delivers half, so in 3000
    // bytes the damage at 1000 lies within the first 1500 and has to show before the rest is
    // added.
    Bytes damaged = encodeJpeg(160, 120, false);
    const size_t at = damaged.size() / 3;
    damaged[at] = 0xFF;
    damaged[at + 1] = 0xD9;
    JpegCheck check;
    check.add(damaged.data(), damaged.size() / 2);
    EXPECT_TRUE(check.failed()) << "decoded while it arrives";
    // The rest is still delivered after the failure, and the final verdict has to remain a
    // refusal.
    check.add(damaged.data() + damaged.size() / 2, damaged.size() - damaged.size() / 2);
    EXPECT_FALSE(check.finish().ok());

    // Only the width is out of bounds; the encoding is otherwise sound, and 8 lines of height keep
    // the picture small.
    const Bytes tooWide = encodeJpeg(static_cast<int>(PictureDecoder::kMaxSide) + 8, 8, false);
    EXPECT_FALSE(PictureDecoder::decodeBytes(tooWide, "wide.jpg").ok());
    EXPECT_FALSE(checkInPieces(tooWide, 512).ok());
}

TEST(ContentBodyCheck, GivesTheVerdictTheFileGets)
{
    const fs::path dir = test::makeTempDir("spotdiff-bodycheck");
    const fs::path level = Game::defaultResourceDir() / "Levels_Internal/1";
    const Bytes picture = readBytes(level / "Org.jpg");
    const std::string layerPng = test::builtInLayerPng(level); // the layer as a content server serves it
    const Bytes layer(layerPng.begin(), layerPng.end());
    const Bytes positions = readBytes(level / "1.json");
    // These checks are fatal because the cases below subtract from the sizes: an empty picture
    // would make size() - 100 wrap to a huge number.
    ASSERT_FALSE(picture.empty());
    ASSERT_FALSE(layer.empty());
    ASSERT_FALSE(positions.empty());
    auto text = [](std::string_view t) { return Bytes(t.begin(), t.end()); };
    auto cut = [](Bytes b, size_t keep) {
        b.resize(keep);
        return b;
    };
    // The oversized positions body is 300 * 1024 spaces followed by "[]", 307202 bytes of
    // well-formed JSON, so a parse error cannot be what refuses it.
    struct Case {
        const char* name;
        ContentKind kind;
        Bytes bytes;
        bool takes;
    } cases[] = {
        {"a level picture", ContentKind::Picture, picture, true},
        {"a level picture cut short", ContentKind::Picture, cut(picture, picture.size() - 100), false},
        {"a difference layer", ContentKind::Picture, layer, true},
        {"a difference layer cut short", ContentKind::Picture, cut(layer, layer.size() / 2), false},
        {"a web page claiming to be a picture", ContentKind::Picture, text("<html>not a picture</html>"), false},
        {"two bytes", ContentKind::Picture, text("\xFF\xD8"), false},
        {"a positions file", ContentKind::Positions, positions, true},
        {"a positions file cut short", ContentKind::Positions, cut(positions, positions.size() / 2), false},
        {"a positions file beyond its size", ContentKind::Positions, text(std::string(300u << 10, ' ') + "[]"), false},
        {"a description", ContentKind::Description, text(R"({"NumberOfLives":4})"), true},
        {"a description that is no object", ContentKind::Description, text("[1,2]"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "file";
        // Each case overwrites the same file, since opening the stream truncates what the previous
        // one left.
        writeBytes(file, c.bytes);
        const Status ofFile = validateContentFile(file, c.kind);
        EXPECT_EQ(ofFile.ok(), c.takes) << ofFile.error();
        // The second size hands over the whole body at once. It would be zero for an empty body
        // and the loop below would not end, so every case needs at least one byte.
        for (size_t piece : {size_t {1000}, c.bytes.size()}) {
            // A check gathers the state of one body, so each way of cutting it starts with a new
            // one.
            auto check = makeContentBodyCheck(c.kind);
            for (size_t at = 0; at < c.bytes.size(); at += piece)
                check->add(c.bytes.data() + at, std::min(piece, c.bytes.size() - at));
            std::optional<Status> verdict = check->finish();
            ASSERT_TRUE(verdict.has_value());
            EXPECT_EQ(verdict->ok(), c.takes) << verdict->error();
            // Beyond agreeing on yes or no, a refused body must give the same message as the file;
            // accepted ones compare as two empty strings.
            EXPECT_EQ(verdict->ok() ? std::string() : verdict->error(), ofFile.ok() ? std::string() : ofFile.error());
        }
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace spotdiff
