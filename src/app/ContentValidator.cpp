#include "app/ContentValidator.h"

#include "platform/sdl/PictureDecoder.h"
#include "play/DownloadFile.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace spotdiff {

namespace {

Result<std::string> readAll(const std::filesystem::path& file, std::uint64_t cap)
{
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec)
        return Result<std::string>::failure("cannot read " + file.string());
    if (size > cap)
        return Result<std::string>::failure("larger than " + std::to_string(cap) + " bytes");
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    if (in.bad())
        return Result<std::string>::failure("cannot read " + file.string());
    return Result<std::string>::success(s.str());
}

// A JPEG ends with its end-of-image marker; libjpeg fills a cut picture with grey and only warns, so
// the marker is what tells a whole file from a cut one.
bool jpegEndsWhole(const std::string& bytes)
{
    size_t end = bytes.size();
    while (end > 0 && (bytes[end - 1] == '\0' || bytes[end - 1] == '\n' || bytes[end - 1] == '\r'))
        --end;
    return end >= 4 && static_cast<unsigned char>(bytes[end - 2]) == 0xFF &&
           static_cast<unsigned char>(bytes[end - 1]) == 0xD9;
}

} // namespace

Status validateContentFile(const std::filesystem::path& file, ContentKind kind)
{
    auto body = readAll(file, maxContentBytes(kind));
    if (!body.ok())
        return Status::failure(body.error());
    const std::string& bytes = body.value();
    switch (kind) {
    case ContentKind::Picture: {
        const bool jpeg = bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                          static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
        const bool png = bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
        if (!jpeg && !png)
            return Status::failure("neither a JPEG nor a PNG");
        if (jpeg && !jpegEndsWhole(bytes))
            return Status::failure("the JPEG is cut short");
        // A JPEG at 1/8 scale still reads every coded block; a PNG is inflated whole.
        auto decoded = PictureDecoder::decodeFile(file, PictureHint {jpeg ? 64 : 0, jpeg ? 64 : 0});
        if (!decoded.ok())
            return Status::failure(decoded.error());
        return Status::success();
    }
    case ContentKind::Positions: {
        auto parsed = DownloadFile::parse(bytes);
        if (!parsed.ok())
            return Status::failure(parsed.error());
        return Status::success();
    }
    case ContentKind::Description: {
        nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, false);
        if (doc.is_discarded() || !doc.is_object())
            return Status::failure("not a JSON object");
        return Status::success();
    }
    }
    return Status::failure("unknown kind of file");
}

} // namespace spotdiff
