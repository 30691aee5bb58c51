#pragma once
// Bilinear scaling of 32-bit pixels that gives exactly the pixels SDL_SoftStretchLinear gives (its
// SSE2/NEON arithmetic: the two rows blended at 7 bits of weight, then the two columns, one shift
// at the end; the same fixed-point sampling positions, the same clamped edges), for any band of output
// rows on its own: every output row depends only on its number, so a stretch can be cut into bands
// and each band made on a thread of its own. Four channels, whatever their order.
//
// For a mostly clear picture (a difference layer), `sparseRows` computes only the output pixels whose
// source pixels are not all 0 and writes 0 to the rest: an output pixel all of whose source pixels
// are 0 is 0, so its pixels are the same as `rows` makes.
#include <cstdint>
#include <vector>

namespace spotdiff {

class LinearStretch {
public:
    // Scales a sourceWidth x sourceHeight rect to width x height; every size from 1 to 65535.
    LinearStretch(int sourceWidth, int sourceHeight, int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }

    // Output columns [from, to) of one output row.
    struct Span {
        int from = 0;
        int to = 0;
    };

    // Writes output rows [fromRow, toRow). `source` is the source rect's top-left pixel and `out`
    // the output's (row 0, not fromRow); pitches in bytes.
    void rows(const std::uint32_t* source, int sourcePitch, std::uint32_t* out, int outPitch, int fromRow,
              int toRow) const;
    // The same pixels, computed only where a source pixel read is not 0. `computed`, when given, gets
    // for each row of the band the span outside which that row is all 0 (empty when all of it is).
    void sparseRows(const std::uint32_t* source, int sourcePitch, std::uint32_t* out, int outPitch, int fromRow,
                    int toRow, std::vector<Span>* computed = nullptr) const;

private:
    // Where one output column or row samples: weight (128 - frac) on `first`, frac on `second`.
    struct Sample {
        int first = 0;
        int second = 0;
        int frac = 0; // 0..128
    };
    static std::vector<Sample> samples(int sourceCount, int count);
    void rowPixels(const std::uint32_t* top, const std::uint32_t* bottom, int rowFrac, std::uint32_t* out, int from,
                   int to) const;

    int m_sourceWidth;
    int m_sourceHeight;
    int m_width;
    int m_height;
    std::vector<Sample> m_columns;
    std::vector<Sample> m_rows;
    int m_firstMiddleColumn = 0; // columns before it sample column 0 only
    int m_endMiddleColumn = 0;   // columns from it on sample the last column only
};

} // namespace spotdiff
