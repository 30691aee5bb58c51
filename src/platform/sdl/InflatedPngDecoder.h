#pragma once
// The fast way through a PNG: the whole pixel stream inflated by libdeflate in one call, then each row
// unfiltered straight into the texture's ARGB8888 rows. A level's difference layer (1300x912 RGBA,
// nearly all clear) decodes in a fraction of libpng's time, which row-by-row zlib inflating dominates.
//
// It takes 8-bit, non-interlaced gray, gray+alpha, RGB and RGBA pictures whose chunks are all sound:
// every chunk's CRC-32 checked, the header first and matching the size read before, the image data in
// one run, an end chunk, and exactly the bytes the header calls for. Anything else — a palette, 16 bits,
// interlacing, a colour key, a critical chunk it does not know, damage of any kind — it declines, and
// the caller hands the file to libpng, which decodes it or says what is wrong. So what is refused and
// why is libpng's to tell; this path only ever finishes pictures libpng would have shown the same.
//
// Like the libpng path, zlib's Adler-32 of the pixel stream is not computed: the chunks' CRC-32s cover
// the same bytes.
#include <cstddef>
#include <cstdint>

namespace spotdiff {

class InflatedPngDecoder {
public:
    enum class Outcome : std::uint8_t { Decoded, Declined };

    // Decodes the PNG in bytes into width x height ARGB8888 pixels whose rows are `pitch` bytes apart
    // (width and height are the header's, already within the decoder's bounds). On Decoded, opaque
    // tells whether every alpha is 255. On Declined the pixels may be partly written and are to be
    // overwritten. Safe on any thread: it touches nothing but its arguments and its own buffers.
    static Outcome decode(const unsigned char* bytes, std::size_t size, std::uint32_t* pixels, int pitch, int width,
                          int height, bool& opaque);
    // Makes the buffer a width x height RGBA PNG inflates into, touches its pages and keeps it for the
    // next decode (unless one as large is kept already), so that the first such decode in a process
    // does not fault in and zero 4.7 MB for a level's layer. Safe on any thread.
    static void prepareFor(int width, int height);
};

} // namespace spotdiff
