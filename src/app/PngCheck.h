#pragma once
// Whether a PNG decodes, told without making its pixels: every chunk's structure and CRC-32, a header a
// decoder takes, a palette where one is needed, and the image data inflated in full (its Adler-32
// checked) to exactly the size its header calls for, every row starting with a known filter.
//
// NOTE: once those hold, making the pixels cannot fail: undoing the filters and expanding the colour
// types is arithmetic on bytes that are all there, so a full decode would say the same. A picture whose
// image data would inflate to more than kMaxInflatedBytes is left to the full decoder (checkPng says
// so with TooLargeToCheck) rather than held in memory twice.
#include "platform/Result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace spotdiff {

struct PngCheck {
    enum class Outcome : std::uint8_t { Whole, Damaged, TooLargeToCheck };
    Outcome outcome = Outcome::Damaged;
    std::string error; // a sentence for the log when damaged
};

inline constexpr std::uint64_t kMaxInflatedBytes = 96ull << 20;

PngCheck checkPng(std::span<const unsigned char> bytes);

} // namespace spotdiff
