#pragma once
// Files of the data folder that downloads put there, and the picture loader that shows them.
#include "platform/Picture.h"

#include <filesystem>
#include <string>

namespace spotdiff::ContentFiles {

// The data folder joined with a cache name.
std::filesystem::path inDataFolder(const std::string& fileName);
// Deletes that one file of the data folder if present; a missing file is no error.
void deleteIfPresent(const std::string& fileName);
// Whether a finished file of that name is present (a download still being written never is).
bool present(const std::string& fileName);

// LoadSprite: a full path's JPEG or PNG as a picture of its own size, or nothing (empty path, no
// such file, not a picture). Nothing is cached: every call reads and decodes the file again.
PicturePtr LoadSprite(const std::filesystem::path& path);

} // namespace spotdiff::ContentFiles
