#pragma once

#include "Image.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace levelgen {

// Encoding and decoding of the level files. The JPEG is written without chroma
// subsampling so that decoders which upsample chroma differently (the game's and
// ours) still agree on every pixel, and with the default integer DCT, which the
// game's decoder also uses.
namespace ImageCodec {

std::vector<std::uint8_t> encodeJpeg(const Image& image, int quality);
std::optional<Image> decodeJpeg(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

std::vector<std::uint8_t> encodePng(const Image& image);
std::optional<Image> decodePng(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path);
// Writes through a temporary file renamed into place, so a reader never sees half a file.
bool writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
bool writeFile(const std::filesystem::path& path, const std::string& text);

} // namespace ImageCodec

} // namespace levelgen
