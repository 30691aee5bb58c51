/*
 * Maps cache names to paths in the data folder taken from Services, and decodes pictures through
 * the render backend found there.
 */
#include "core/ContentFiles.h"

#include "platform/Log.h"
#include "platform/Services.h"

namespace spotdiff::ContentFiles {

std::filesystem::path inDataFolder(const std::string& fileName) { return Services::get().dataDir / fileName; }

void deleteIfPresent(const std::string& fileName)
{
    // Receives any failure so that nothing is thrown; it is deliberately not reported.
    std::error_code ec;
    std::filesystem::remove(inDataFolder(fileName), ec);
}

bool present(const std::string& fileName)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(inDataFolder(fileName), ec);
}

PicturePtr LoadSprite(const std::filesystem::path& path)
{
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return nullptr;
    // Without a backend there is nothing to decode with, so the caller gets no picture and no log
    // entry.
    RenderBackend* backend = Services::get().render;
    if (!backend)
        return nullptr;
    auto texture = backend->loadPicture(path);
    if (!texture.ok()) {
        logError(texture.error());
        return nullptr;
    }
    // The picture is named after the file without its extension: "cat.jpg" becomes "cat".
    return std::make_shared<Picture>(backend, texture.value(), path.stem().string());
}

} // namespace spotdiff::ContentFiles
