/*
 * Decides whether a content file or body is acceptable for its kind, and gives the reason when it
 * is not. validateContentFile reads the file into memory under the kind's size limit and hands the
 * bytes to checkBytes; only when that gives no verdict is the picture decoded from the file.
 * ContentBodyCheck takes the bytes in pieces: a JPEG goes on to a JpegCheck as it comes, other
 * bodies are held until finish and then go through checkBytes too, so both ways share the limit
 * and the tests.
 */
#include "app/ContentValidator.h"

#include "app/JpegCheck.h"
#include "app/PngCheck.h"

#include "platform/sdl/PictureDecoder.h"
#include "play/DownloadFile.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <fstream>
#include <optional>
#include <span>

namespace spotdiff {

namespace {

using Bytes = std::span<const unsigned char>;

Result<std::vector<unsigned char>> readAll(const std::filesystem::path& file, std::uint64_t cap)
{
    using R = Result<std::vector<unsigned char>>;
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec)
        return R::failure("cannot read " + file.string());
    // Tested before the buffer is made, so an oversized file costs no memory.
    if (size > cap)
        return R::failure("larger than " + std::to_string(cap) + " bytes");
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    std::ifstream in(file, std::ios::binary);
    // Exactly the measured size must come in and nothing may follow, so a file that shrank or grew
    // since file_size is refused. An empty file passes here and is left to checkBytes.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) ||
        in.peek() != std::ifstream::traits_type::eof())
        return R::failure("cannot read " + file.string());
    return R::success(std::move(bytes));
}

bool isJpeg(Bytes b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }
bool isPng(Bytes b) { return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0; }

// The verdict on a whole body in memory; nothing when only a full decode of the file can tell (a PNG
// too large to inflate in memory).
std::optional<Status> checkBytes(Bytes bytes, ContentKind kind)
{
    if (bytes.size() > maxContentBytes(kind))
        return Status::failure("larger than " + std::to_string(maxContentBytes(kind)) + " bytes");
    switch (kind) {
    case ContentKind::Picture: {
        if (isJpeg(bytes)) {
            JpegCheck check;
            check.add(bytes.data(), bytes.size());
            return check.finish();
        }
        if (!isPng(bytes))
            return Status::failure("neither a JPEG nor a PNG");
        // Inflated whole and every chunk checked, without making the pixels (PngCheck.h says why that
        // is as good as a decode).
        PngCheck check = checkPng(bytes);
        if (check.outcome == PngCheck::Outcome::Damaged)
            return Status::failure(check.error);
        if (check.outcome == PngCheck::Outcome::Whole)
            return Status::success();
        return std::nullopt;
    }
    case ContentKind::Positions: {
        auto parsed = DownloadFile::parse(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (!parsed.ok())
            return Status::failure(parsed.error());
        return Status::success();
    }
    case ContentKind::Description: {
        nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object())
            return Status::failure("not a JSON object");
        return Status::success();
    }
    }
    // Reached only by a value outside the three kinds above.
    return Status::failure("unknown kind of file");
}

// A JPEG is decoded while it arrives (the decode is what costs); anything else is held whole and
// checked once it ended, as the file would be.
class ContentBodyCheck : public BodyCheck {
public:
    explicit ContentBodyCheck(ContentKind kind) : m_kind(kind) {}

    void add(const unsigned char* data, size_t size) override
    {
        m_size += size;
        // m_size counts dropped bytes too and never shrinks, so once past the limit each later
        // piece ends here and nothing more is held; finish then reports the size.
        if (m_size > maxContentBytes(m_kind)) {
            m_held = {};
            m_jpeg.reset();
            return;
        }
        if (m_jpeg) {
            m_jpeg->add(data, size);
            return;
        }
        m_held.insert(m_held.end(), data, data + size);
        // A piece may be as short as one byte, so the test waits for three held bytes. With pieces
        // FF, D8, FF E0 nothing is recognised until the third, when all four held bytes go to the
        // new JpegCheck; later pieces go straight to it.
        if (m_kind == ContentKind::Picture && m_held.size() >= 3 && m_size == m_held.size() && isJpeg(m_held)) {
            m_jpeg.emplace();
            m_jpeg->add(m_held.data(), m_held.size());
            m_held = {};
        }
    }

    std::optional<Status> finish() override
    {
        if (m_size > maxContentBytes(m_kind))
            return Status::failure("larger than " + std::to_string(maxContentBytes(m_kind)) + " bytes");
        if (m_jpeg)
            return m_jpeg->finish();
        // The answer stays empty for a PNG too large to inflate in memory: the held bytes alone do
        // not settle it.
        return checkBytes(m_held, m_kind);
    }

private:
    ContentKind m_kind;
    std::uint64_t m_size = 0;
    std::vector<unsigned char> m_held;
    std::optional<JpegCheck> m_jpeg;
};

} // namespace

Status validateContentFile(const std::filesystem::path& file, ContentKind kind)
{
    auto body = readAll(file, maxContentBytes(kind));
    if (!body.ok())
        return Status::failure(body.error());
    if (std::optional<Status> verdict = checkBytes(body.value(), kind))
        return *verdict;
    // Only a full decode tells.
    auto decoded = PictureDecoder::decodeFile(file);
    if (!decoded.ok())
        return Status::failure(decoded.error());
    return Status::success();
}

std::unique_ptr<BodyCheck> makeContentBodyCheck(ContentKind kind) { return std::make_unique<ContentBodyCheck>(kind); }

} // namespace spotdiff
