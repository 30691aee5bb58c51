/*
 * Scales 32-bit pixels in fixed point, taking each output pixel from at most four source pixels.
 * The constructor works out once, for each output column and row, which two source positions it
 * reads and their weights; the drawing methods are const and only read those tables. Both `rows`
 * and `sparseRows` pick the two source rows for an output row and leave the columns to
 * `rowPixels`, which treats the left edge, the middle and the right edge separately. `blend` holds
 * the arithmetic one pixel at a time, and the SSE2 branch does the same sums in vector lanes for
 * the middle.
 */
#include "platform/sdl/LinearStretch.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace spotdiff {

namespace {

// Weights have 7 bits: two of them multiplied and summed stay within 16 bits per channel before the
// final shift, which is what lets SDL's SIMD paths blend in 16-bit lanes.
constexpr int kPrecision = 7;
constexpr int kOne = 1 << kPrecision;

// Blends the rows within each column first, then the two columns, and truncates once at the end.
// With 10 and 20 above 30 and 40, rowFrac 64 and columnFrac 32: left is 2560, right is 3840, and
// (2560 * 96 + 3840 * 32) >> 14 gives 22.
std::uint32_t blend(std::uint32_t p00, std::uint32_t p01, std::uint32_t p10, std::uint32_t p11, int rowFrac, int columnFrac)
{
    const int r1 = kOne - rowFrac, c1 = kOne - columnFrac;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        auto at = [shift](std::uint32_t p) { return static_cast<int>((p >> shift) & 0xFF); };
        const int left = at(p00) * r1 + at(p10) * rowFrac;
        const int right = at(p01) * r1 + at(p11) * rowFrac;
        // The weights of each pair add up to 128, so the sum is at most 255 * 128 * 128 and shifts
        // down to at most 255: no channel spills into the next.
        out |= static_cast<std::uint32_t>((left * c1 + right * columnFrac) >> (2 * kPrecision)) << shift;
    }
    return out;
}

const std::uint32_t* rowAt(const std::uint32_t* pixels, int pitch, int row)
{
    // The pitch counts bytes, so the step is made on a byte pointer, and the row is widened first
    // so that the product does not overflow an int.
    return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels) +
                                                  static_cast<std::ptrdiff_t>(row) * pitch);
}

std::uint32_t* rowAt(std::uint32_t* pixels, int pitch, int row)
{
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(row) * pitch);
}

// Source columns are looked at in blocks of this many for being all 0.
constexpr int kBlock = 32;

} // namespace

LinearStretch::LinearStretch(int sourceWidth, int sourceHeight, int width, int height)
    : m_sourceWidth(sourceWidth), m_sourceHeight(sourceHeight), m_width(width), m_height(height),
      m_columns(samples(sourceWidth, width)), m_rows(samples(sourceHeight, height))
{
    assert(sourceWidth > 0 && sourceHeight > 0 && width > 0 && height > 0);
    // `samples` shifts a source size left by 16 in 32 unsigned bits, which 65535 still fits.
    assert(sourceWidth <= 0xFFFF && sourceHeight <= 0xFFFF && width <= 0xFFFF && height <= 0xFFFF);
    // A middle column has `second` of at least 1, so 0 marks the left edge. A source one pixel
    // wide makes every column a left edge one and leaves the middle empty.
    while (m_firstMiddleColumn < m_width && m_columns[static_cast<size_t>(m_firstMiddleColumn)].second == 0)
        ++m_firstMiddleColumn;
    m_endMiddleColumn = m_width;
    // What remains in the middle has `first` at most m_sourceWidth - 2, so the pixel after it is
    // still in the row. The SSE2 load in `rowPixels` depends on this.
    while (m_endMiddleColumn > m_firstMiddleColumn &&
           m_columns[static_cast<size_t>(m_endMiddleColumn - 1)].first == m_sourceWidth - 1)
        --m_endMiddleColumn;
}

// The sampling positions: a fixed-point step of source/output (16 fraction bits), the first centre
// half a step in, rounded the way SDL rounds it, less half a source pixel. Positions before the
// first source pixel take it alone, positions at or past the next to last take the last alone.
std::vector<LinearStretch::Sample> LinearStretch::samples(int sourceCount, int count)
{
    const auto step = static_cast<std::int64_t>((static_cast<std::uint32_t>(sourceCount) << 16) / static_cast<std::uint32_t>(count));
    // For 4 source pixels to 8, step is 32768 and start is -16384, a quarter pixel before the
    // first centre. The samples run {0, 0, 0}, {0, 1, 32}, {0, 1, 96}, {1, 2, 32} and so on to {3,
    // 3, 0}.
    const std::int64_t start = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
    std::vector<Sample> out(static_cast<size_t>(count));
    std::int64_t position = start;
    for (Sample& sample : out) {
        if (position < 0) {
            sample = {0, 0, 0};
        } else {
            // Negative positions must be gone by here, as the unsigned cast would turn them into
            // huge ones. With a single source pixel the index 0 is already past sourceCount - 2,
            // so `second` never points outside.
            const int index = static_cast<int>(static_cast<std::uint32_t>(position) >> 16);
            if (index > sourceCount - 2)
                sample = {sourceCount - 1, sourceCount - 1, 0};
            else
                sample = {index, index + 1, static_cast<int>((static_cast<std::uint32_t>(position >> (16 - kPrecision))) & (kOne - 1))};
        }
        // Positions never go back, so `first` and `second` never decrease along the table;
        // `sparseRows` relies on that for its searches and its range of source rows.
        position += step;
    }
    return out;
}

// Output columns [from, to) of a row blended from two source rows.
void LinearStretch::rowPixels(const std::uint32_t* top, const std::uint32_t* bottom, int rowFrac, std::uint32_t* out,
                              int from, int to) const
{
    // x carries on through the loops below, each stopping where the next region starts, so any
    // part of a row can be asked for.
    int x = from;
    for (; x < std::min(to, m_firstMiddleColumn); ++x)
        out[x] = blend(top[0], top[0], bottom[0], bottom[0], rowFrac, 0);
    const int middleEnd = std::min(to, m_endMiddleColumn);
#if defined(__SSE2__)
    // Each column's two neighbours are adjacent: one 64-bit load a row. The rows are blended in
    // 16-bit lanes, then each channel's two columns summed by one multiply-add.
    const __m128i zero = _mm_setzero_si128();
    // A blended lane is at most 255 * 128 = 32640, which stays positive as a signed 16-bit value,
    // the way the multiply-add reads it.
    const __m128i bottomWeight = _mm_set1_epi16(static_cast<short>(rowFrac));
    const __m128i topWeight = _mm_set1_epi16(static_cast<short>(kOne - rowFrac));
    auto column = [&](int at) {
        const Sample& s = m_columns[static_cast<size_t>(at)];
        const __m128i up = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + s.first)), zero);
        const __m128i down = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + s.first)), zero);
        const __m128i rows = _mm_add_epi16(_mm_mullo_epi16(up, topWeight), _mm_mullo_epi16(down, bottomWeight));
        const __m128i pairs = _mm_unpacklo_epi16(rows, _mm_srli_si128(rows, 8)); // per channel: left, right
        // The low half weights the left pixel and the high half the right one, matching the order
        // in `pairs`.
        const __m128i weights = _mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(s.frac) << 16 |
                                                                static_cast<std::uint32_t>(kOne - s.frac)));
        return _mm_srli_epi32(_mm_madd_epi16(pairs, weights), 2 * kPrecision);
    };
    // Channels are already within 0 to 255, so the saturating packs change no value. Up to three
    // columns are left for the next loop.
    for (; x + 4 <= middleEnd; x += 4) {
        const __m128i low = _mm_packs_epi32(column(x), column(x + 1));
        const __m128i high = _mm_packs_epi32(column(x + 2), column(x + 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
    }
    for (; x < middleEnd; ++x) {
        const __m128i one = _mm_packs_epi32(column(x), zero);
        out[x] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(one, zero)));
    }
#else
    for (; x < middleEnd; ++x) {
        const Sample& s = m_columns[static_cast<size_t>(x)];
        out[x] = blend(top[s.first], top[s.second], bottom[s.first], bottom[s.second], rowFrac, s.frac);
    }
#endif
    const int last = m_sourceWidth - 1;
    for (; x < to; ++x)
        out[x] = blend(top[last], top[last], bottom[last], bottom[last], rowFrac, 0);
}

void LinearStretch::rows(const std::uint32_t* source, int sourcePitch, std::uint32_t* out, int outPitch, int fromRow,
                         int toRow) const
{
    // Rows outside the output are skipped, so a band may reach past either end.
    for (int y = std::max(0, fromRow); y < std::min(toRow, m_height); ++y) {
        const Sample& s = m_rows[static_cast<size_t>(y)];
        rowPixels(rowAt(source, sourcePitch, s.first), rowAt(source, sourcePitch, s.second), s.frac, rowAt(out, outPitch, y),
                  0, m_width);
    }
}

void LinearStretch::sparseRows(const std::uint32_t* source, int sourcePitch, std::uint32_t* out, int outPitch,
                               int fromRow, int toRow, std::vector<Span>* computed) const
{
    fromRow = std::max(0, fromRow);
    toRow = std::min(toRow, m_height);
    // Cleared before the early return, so an empty band leaves an empty list and not an earlier
    // one.
    if (computed)
        computed->clear();
    if (fromRow >= toRow)
        return;
    // Which blocks of each source row the band reads hold a pixel that is not 0, a bit a block.
    const int firstSourceRow = m_rows[static_cast<size_t>(fromRow)].first;
    // Sampled rows never decrease, so these two bound every source row the band reads.
    const int lastSourceRow = m_rows[static_cast<size_t>(toRow - 1)].second;
    // Rounded up: a source 100 pixels wide has 4 blocks, the last with 4 pixels.
    const int blocks = (m_sourceWidth + kBlock - 1) / kBlock;
    const int words = (blocks + 63) / 64;
    std::vector<std::uint64_t> marks(static_cast<size_t>(lastSourceRow - firstSourceRow + 1) * static_cast<size_t>(words));
    for (int r = firstSourceRow; r <= lastSourceRow; ++r) {
        const std::uint32_t* row = rowAt(source, sourcePitch, r);
        std::uint64_t* mark = &marks[static_cast<size_t>(r - firstSourceRow) * static_cast<size_t>(words)];
        int b = 0;
        for (; (b + 1) * kBlock <= m_sourceWidth; ++b) {
            std::uint32_t any = 0;
            for (int k = 0; k < kBlock; ++k)
                any |= row[b * kBlock + k];
            if (any)
                mark[b / 64] |= std::uint64_t {1} << (b % 64);
        }
        // The short block at the end is read only up to the source width, not over a full kBlock.
        if (b < blocks) {
            std::uint32_t any = 0;
            for (int k = b * kBlock; k < m_sourceWidth; ++k)
                any |= row[k];
            if (any)
                mark[b / 64] |= std::uint64_t {1} << (b % 64);
        }
    }

    std::vector<std::uint64_t> both(static_cast<size_t>(words));
    for (int y = fromRow; y < toRow; ++y) {
        const Sample& s = m_rows[static_cast<size_t>(y)];
        const std::uint64_t* a = &marks[static_cast<size_t>(s.first - firstSourceRow) * static_cast<size_t>(words)];
        const std::uint64_t* b = &marks[static_cast<size_t>(s.second - firstSourceRow) * static_cast<size_t>(words)];
        for (int w = 0; w < words; ++w)
            both[static_cast<size_t>(w)] = a[w] | b[w];
        const std::uint32_t* top = rowAt(source, sourcePitch, s.first);
        const std::uint32_t* bottom = rowAt(source, sourcePitch, s.second);
        std::uint32_t* line = rowAt(out, outPitch, y);
        // The row is written left to right without gaps: zeros up to a span, the span, then zeros
        // again, with `done` marking how far that has come.
        int done = 0;                 // columns before it are written
        int spanFrom = -1, spanTo = -1; // the output columns still to compute
        Span hull {0, 0};
        auto flush = [&] {
            if (spanFrom < 0)
                return;
            std::memset(line + done, 0, static_cast<size_t>(spanFrom - done) * sizeof(std::uint32_t));
            rowPixels(top, bottom, s.frac, line, spanFrom, spanTo);
            // A span ends at 1 or later, so a `to` of 0 means this row has none yet.
            if (hull.to == 0)
                hull.from = spanFrom;
            hull.to = spanTo;
            done = spanTo;
        };
        for (int block = 0; block < blocks;) {
            // The shift drops the blocks already handled. A word with nothing left is skipped
            // whole, which also keeps 0 from __builtin_ctzll, whose result for it is undefined.
            const std::uint64_t word = both[static_cast<size_t>(block / 64)] >> (block % 64);
            if (word == 0) {
                block = (block / 64 + 1) * 64;
                continue;
            }
            block += __builtin_ctzll(word); // the first marked block from here
            int end = block + 1;
            while (end < blocks && (both[static_cast<size_t>(end / 64)] >> (end % 64) & 1))
                ++end;
            // The output columns reading any source column of blocks [block, end).
            const int low = block * kBlock, high = std::min(end * kBlock, m_sourceWidth) - 1;
            // Finds the columns whose sample pair touches [low, high] by binary search. Scaling
            // 100 pixels to 200 with only block 1 marked, low is 32 and high 63, which gives
            // output columns 63 to 128.
            const auto from = std::partition_point(m_columns.begin(), m_columns.end(),
                                                   [low](const Sample& c) { return c.second < low; });
            const auto to = std::partition_point(from, m_columns.end(), [high](const Sample& c) { return c.first <= high; });
            const int first = static_cast<int>(from - m_columns.begin()), last = static_cast<int>(to - m_columns.begin());
            block = end;
            if (first >= last)
                continue; // a shrink that steps over these columns altogether
            // Spans come in rising order. Two that touch, as when a shrink steps over the clear
            // blocks between them, are joined and computed in one go.
            if (spanFrom >= 0 && first <= spanTo) {
                spanTo = std::max(spanTo, last);
            } else {
                flush();
                spanFrom = first;
                spanTo = last;
            }
        }
        // The last span is still pending when the loop ends. In a row without any, `done` stays 0
        // and the line below clears all of it.
        flush();
        std::memset(line + done, 0, static_cast<size_t>(m_width - done) * sizeof(std::uint32_t));
        // One entry a row, even for a clear one, so the entry for row y is at y - fromRow. The
        // hull runs from the first span to the last and includes the zeros between them.
        if (computed)
            computed->push_back(hull);
    }
}

} // namespace spotdiff
