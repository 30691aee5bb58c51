#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace content {

// Writes `bytes` to `path` so that `path` holds either its old content or all of the new:
// the bytes go to path + ".part", are flushed to the disk, and the file is renamed into
// place (and the folder flushed, so the rename survives a power cut too). On failure
// the ".part" file is removed, `path` is untouched, and `error` says what went wrong.
bool writeDurably(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error = nullptr);

} // namespace content
