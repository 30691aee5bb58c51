// The positions file: whatever parses is written back by toJson, and what toJson writes reads back as the
// same record and is written again byte for byte.
#include "play/DownloadFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using spotdiff::DownloadFile;

namespace {

bool sameRecord(const DownloadFile::LevelsList& a, const DownloadFile::LevelsList& b)
{
    if (a.istimer != b.istimer || a.time != b.time || a.levelsData.size() != b.levelsData.size())
        return false;
    for (std::size_t i = 0; i < a.levelsData.size(); ++i)
        if (a.levelsData[i].x != b.levelsData[i].x || a.levelsData[i].y != b.levelsData[i].y)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = DownloadFile::parse(text);
    if (!parsed.ok())
        return 0;
    const std::string written = DownloadFile::toJson(parsed.value());
    auto reread = DownloadFile::parse(written);
    if (!reread.ok() || !sameRecord(parsed.value(), reread.value()) || DownloadFile::toJson(reread.value()) != written)
        std::abort();
    for (const auto& entry : parsed.value().levelsData) {
        (void)DownloadFile::parseCoordinate(entry.x);
        (void)DownloadFile::parseCoordinate(entry.y);
    }
    return 0;
}
