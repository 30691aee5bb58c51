#pragma once
// The decoders the level benchmarks compare the game with: libjpeg-turbo and libpng straight from a
// file into 32-bit BGRA pixels, and the region layer of a built-in level (only the game's own decoder
// reads that format). Each reads the file whole first, as the game does.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace spotdiff::bench {

std::vector<unsigned char> readBytes(const std::filesystem::path& file);
bool decodeJpeg(const std::filesystem::path& file, std::vector<std::uint32_t>& pixels);
// libpng with the one setting the game's decoder also uses: zlib's Adler-32 is not recomputed (every
// chunk's CRC-32 is still checked).
bool decodePngLibpng(const std::filesystem::path& file, std::vector<std::uint32_t>& pixels);
bool decodeRegionLayer(const std::filesystem::path& file, std::vector<std::uint32_t>& pixels);
// A region layer through its decoder, anything else through libpng.
bool decodeLayer(const std::filesystem::path& file, std::vector<std::uint32_t>& pixels);

} // namespace spotdiff::bench
