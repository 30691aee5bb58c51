#include "platform/sdl/InflatedPngDecoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace spotdiff {

namespace {

constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t big32(const unsigned char* p)
{
    return (std::uint32_t {p[0]} << 24) | (std::uint32_t {p[1]} << 16) | (std::uint32_t {p[2]} << 8) | std::uint32_t {p[3]};
}

bool isType(const unsigned char* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// ---------------------------------------------------------------------------------------------
// The inflated rows' buffer. A level's layer inflates to 4.7 MB; a fresh buffer of that size is
// fresh pages for the kernel to fault in and zero on every open, so the last one is kept for the
// next picture. Two pictures decoding at once each get a buffer; only one is kept.
// ---------------------------------------------------------------------------------------------

constexpr std::size_t kMaxKeptBuffer = 16u << 20;

struct RowBuffer {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t capacity = 0;
};

std::mutex g_keptMutex;
RowBuffer g_kept;

RowBuffer takeBuffer(std::size_t size)
{
    {
        std::lock_guard<std::mutex> lock(g_keptMutex);
        if (g_kept.bytes && g_kept.capacity >= size)
            return std::move(g_kept);
    }
    RowBuffer fresh;
    fresh.bytes.reset(new (std::nothrow) unsigned char[size]); // not zeroed: inflating writes every byte
    fresh.capacity = fresh.bytes ? size : 0;
    return fresh;
}

void keepBuffer(RowBuffer buffer)
{
    if (!buffer.bytes || buffer.capacity > kMaxKeptBuffer)
        return;
    std::lock_guard<std::mutex> lock(g_keptMutex);
    if (!g_kept.bytes || g_kept.capacity < buffer.capacity)
        g_kept = std::move(buffer);
}

struct Decompressor {
    Decompressor() : d(libdeflate_alloc_decompressor()) {}
    ~Decompressor() { libdeflate_free_decompressor(d); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    libdeflate_decompressor* d;
};

// ---------------------------------------------------------------------------------------------
// Unfiltering. A row is unfiltered in place, against the row above it (already unfiltered; a row
// of zeros above the first). The filters work byte by byte at a distance of one pixel, so the same
// code serves rows whose pixels' bytes were reordered first, as the RGBA path does.
// NOTE: in a layer that is nearly all clear, most Paeth, average and sub pixels are zero with zero
// neighbours; runs of four such pixels are passed over without the per-pixel chain.
// ---------------------------------------------------------------------------------------------

int paeth(int a, int b, int c)
{
    const int pa = b > c ? b - c : c - b;
    const int pb = a > c ? a - c : c - a;
    const int p = a + b - 2 * c;
    const int pc = p < 0 ? -p : p;
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Any pixel size, one byte at a time, from byte `from` on (the bytes before are done).
void unfilterScalar(unsigned char filter, unsigned char* row, const unsigned char* up, std::size_t from, std::size_t n,
                    std::size_t bpp)
{
    switch (filter) {
    case 1:
        for (std::size_t x = std::max(from, bpp); x < n; ++x)
            row[x] = static_cast<unsigned char>(row[x] + row[x - bpp]);
        break;
    case 2:
        for (std::size_t x = from; x < n; ++x)
            row[x] = static_cast<unsigned char>(row[x] + up[x]);
        break;
    case 3:
        for (std::size_t x = from; x < n; ++x) {
            const unsigned left = x >= bpp ? row[x - bpp] : 0;
            row[x] = static_cast<unsigned char>(row[x] + ((left + up[x]) >> 1));
        }
        break;
    case 4:
        for (std::size_t x = from; x < n; ++x) {
            const int a = x >= bpp ? row[x - bpp] : 0, c = x >= bpp ? up[x - bpp] : 0;
            row[x] = static_cast<unsigned char>(row[x] + paeth(a, up[x], c));
        }
        break;
    default:
        break;
    }
}

#if defined(__SSE2__)

__m128i load32(const unsigned char* p)
{
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}

void store32(unsigned char* p, __m128i v)
{
    const std::int32_t out = _mm_cvtsi128_si32(v);
    std::memcpy(p, &out, 4);
}

bool allZero(__m128i v) { return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF; }

// Four-byte pixels: returns how many bytes it did; the rest goes through unfilterScalar.
std::size_t unfilter4(unsigned char filter, unsigned char* row, const unsigned char* up, std::size_t n)
{
    const __m128i zero = _mm_setzero_si128();
    std::size_t x = 0;
    switch (filter) {
    case 1: {
        __m128i a = zero;
        for (; x + 4 <= n; x += 4) {
            if (x + 16 <= n && allZero(a)) {
                const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
                if (allZero(four)) {
                    x += 12;
                    continue;
                }
            }
            a = _mm_add_epi8(load32(row + x), a);
            store32(row + x, a);
        }
        return x;
    }
    case 2:
        for (; x + 16 <= n; x += 16) {
            const __m128i sum = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(up + x)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), sum);
        }
        return x;
    case 3: {
        const __m128i ones = _mm_set1_epi8(1);
        __m128i a = zero;
        for (; x + 4 <= n; x += 4) {
            if (x + 16 <= n && allZero(a)) {
                const __m128i four = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)),
                                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(up + x)));
                if (allZero(four)) {
                    x += 12;
                    continue;
                }
            }
            const __m128i b = load32(up + x);
            // (a + b) >> 1 without carrying out of the byte: the rounded-up mean less the odd bit.
            const __m128i mean = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), ones));
            a = _mm_add_epi8(load32(row + x), mean);
            store32(row + x, a);
        }
        return x;
    }
    case 4: {
        // Each byte widened to 16 bits: a left, b above, c above left.
        __m128i a = zero, c = zero;
        for (; x + 4 <= n; x += 4) {
            if (x + 16 <= n && allZero(_mm_or_si128(a, c))) {
                const __m128i four = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)),
                                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(up + x)));
                if (allZero(four)) {
                    x += 12; // a and c stay zero: the last pixel passed over and the one above it are zero
                    continue;
                }
            }
            const __m128i b = _mm_unpacklo_epi8(load32(up + x), zero);
            const __m128i toB = _mm_sub_epi16(b, c); // p - a
            const __m128i toA = _mm_sub_epi16(a, c); // p - b
            const __m128i toC = _mm_add_epi16(toB, toA);
            const __m128i pa = _mm_max_epi16(toB, _mm_sub_epi16(zero, toB));
            const __m128i pb = _mm_max_epi16(toA, _mm_sub_epi16(zero, toA));
            const __m128i pc = _mm_max_epi16(toC, _mm_sub_epi16(zero, toC));
            const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
            // Ties go to a, then b, then c.
            const __m128i isB = _mm_cmpeq_epi16(smallest, pb);
            __m128i nearest = _mm_or_si128(_mm_and_si128(isB, b), _mm_andnot_si128(isB, c));
            const __m128i isA = _mm_cmpeq_epi16(smallest, pa);
            nearest = _mm_or_si128(_mm_and_si128(isA, a), _mm_andnot_si128(isA, nearest));
            const __m128i out = _mm_add_epi8(load32(row + x), _mm_packus_epi16(nearest, nearest));
            store32(row + x, out);
            a = _mm_unpacklo_epi8(out, zero);
            c = b;
        }
        return x;
    }
    default:
        return n;
    }
}

#endif

// False for a filter type PNG does not have.
bool unfilterRow(unsigned char filter, unsigned char* row, const unsigned char* up, std::size_t n, std::size_t bpp)
{
    if (filter > 4)
        return false;
    std::size_t done = 0;
#if defined(__SSE2__)
    if (bpp == 4)
        done = unfilter4(filter, row, up, n);
#endif
    unfilterScalar(filter, row, up, done, n, bpp);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Into ARGB8888
// ---------------------------------------------------------------------------------------------

// R,G,B,A bytes into the pixel's own byte order, in place or into another row.
void rgbaToArgb(const unsigned char* from, std::uint32_t* to, int width)
{
    int x = 0;
#if defined(__SSE2__) && (defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
    // Little-endian ARGB8888 is B,G,R,A in memory: swap the first and third byte of each pixel.
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
    for (; x + 4 <= width; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x * 4));
        const __m128i swapped = _mm_or_si128(_mm_and_si128(v, keep),
                                             _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), low),
                                                          _mm_slli_epi32(_mm_and_si128(v, low), 16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), swapped);
    }
#endif
    for (; x < width; ++x) {
        const unsigned char* p = from + x * 4;
        to[x] = std::uint32_t {p[3]} << 24 | std::uint32_t {p[0]} << 16 | std::uint32_t {p[1]} << 8 | p[2];
    }
}

void expandRow(const unsigned char* from, std::uint32_t* to, int width, int channels)
{
    switch (channels) {
    case 1:
        for (int x = 0; x < width; ++x)
            to[x] = 0xFF000000u | std::uint32_t {from[x]} * 0x010101u;
        break;
    case 2:
        for (int x = 0; x < width; ++x)
            to[x] = std::uint32_t {from[2 * x + 1]} << 24 | std::uint32_t {from[2 * x]} * 0x010101u;
        break;
    case 3:
        for (int x = 0; x < width; ++x)
            to[x] = 0xFF000000u | std::uint32_t {from[3 * x]} << 16 | std::uint32_t {from[3 * x + 1]} << 8 | from[3 * x + 2];
        break;
    default:
        break;
    }
}

bool rowOpaque(const std::uint32_t* row, int width)
{
    std::uint32_t all = 0xFF000000u;
    for (int x = 0; x < width; ++x)
        all &= row[x];
    return all == 0xFF000000u;
}

} // namespace

InflatedPngDecoder::Outcome InflatedPngDecoder::decode(const unsigned char* bytes, std::size_t size, std::uint32_t* pixels,
                                                       int pitch, int width, int height, bool& opaque)
{
    if (size < sizeof kSignature || std::memcmp(bytes, kSignature, sizeof kSignature) != 0 || width <= 0 || height <= 0)
        return Outcome::Declined;

    // The chunks: every one whole and its CRC right, the header first, the image data in one run.
    int channels = 0;
    bool sawHeader = false, sawEnd = false;
    enum class Data { Before, In, After } data = Data::Before;
    const unsigned char* firstData = nullptr;
    std::size_t dataChunks = 0, compressedSize = 0;
    std::size_t at = sizeof kSignature;
    while (!sawEnd) {
        if (size - at < 12)
            return Outcome::Declined;
        const unsigned char* chunk = bytes + at;
        const std::uint32_t length = big32(chunk);
        const unsigned char* type = chunk + 4;
        if (length > 0x7FFFFFFFu || size - at - 12 < length)
            return Outcome::Declined;
        if (!isLetter(type[0]) || !isLetter(type[1]) || !isLetter(type[2]) || !isLetter(type[3]))
            return Outcome::Declined;
        if (libdeflate_crc32(0, type, 4 + std::size_t {length}) != big32(type + 4 + length))
            return Outcome::Declined;
        const unsigned char* body = chunk + 8;
        at += 12 + std::size_t {length};
        if (sawHeader == isType(type, "IHDR"))
            return Outcome::Declined; // the header is the first chunk and the only one
        if (data == Data::In && !isType(type, "IDAT"))
            data = Data::After;
        if (isType(type, "IHDR")) {
            sawHeader = true;
            if (length != 13 || big32(body) != static_cast<std::uint32_t>(width) || big32(body + 4) != static_cast<std::uint32_t>(height))
                return Outcome::Declined;
            const unsigned char depth = body[8], colorType = body[9];
            channels = colorType == 0 ? 1 : colorType == 4 ? 2 : colorType == 2 ? 3 : colorType == 6 ? 4 : 0;
            if (depth != 8 || channels == 0 || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return Outcome::Declined;
        } else if (isType(type, "IDAT")) {
            if (data == Data::After)
                return Outcome::Declined;
            if (data == Data::Before)
                firstData = body;
            data = Data::In;
            ++dataChunks;
            compressedSize += length;
        } else if (isType(type, "IEND")) {
            sawEnd = true;
        } else if (isType(type, "tRNS") || isType(type, "PLTE") || (type[0] >= 'A' && type[0] <= 'Z')) {
            return Outcome::Declined; // a colour key or palette changes the pixels; other critical chunks are unknown
        }
    }
    if (data == Data::Before)
        return Outcome::Declined;

    // The zlib stream, in one piece.
    std::vector<unsigned char> joined;
    const unsigned char* stream = firstData;
    if (dataChunks > 1) {
        joined.reserve(compressedSize);
        for (std::size_t walk = sizeof kSignature; walk < at;) {
            const std::uint32_t length = big32(bytes + walk);
            if (isType(bytes + walk + 4, "IDAT"))
                joined.insert(joined.end(), bytes + walk + 8, bytes + walk + 8 + length);
            walk += 12 + std::size_t {length};
        }
        stream = joined.data();
    }
    // Its header: deflate, a window within 32 KiB, the check bits right, no preset dictionary.
    if (compressedSize < 2 + 4 || (stream[0] & 0x0F) != 8 || (stream[0] >> 4) > 7 || (stream[0] * 256u + stream[1]) % 31 != 0 ||
        (stream[1] & 0x20) != 0)
        return Outcome::Declined;

    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    const std::size_t inflatedSize = static_cast<std::size_t>(height) * (rowBytes + 1);
    RowBuffer buffer = takeBuffer(inflatedSize);
    Decompressor inflater;
    if (!buffer.bytes || !inflater.d)
        return Outcome::Declined;
    unsigned char* raw = buffer.bytes.get();
    std::size_t used = 0, got = 0;
    // Exactly the bytes the header calls for, and then only the stream's 4-byte check.
    const bool inflated = libdeflate_deflate_decompress_ex(inflater.d, stream + 2, compressedSize - 2, raw, inflatedSize, &used,
                                                           &got) == LIBDEFLATE_SUCCESS &&
                          got == inflatedSize && used + 4 == compressedSize - 2;
    if (!inflated) {
        keepBuffer(std::move(buffer));
        return Outcome::Declined;
    }

    auto outRow = [&](int y) {
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(pixels) + static_cast<std::size_t>(y) *
                                                                                                 static_cast<std::size_t>(pitch));
    };
    const std::vector<unsigned char> zeros(rowBytes, 0); // the row above the first
    bool ok = true;
    opaque = true;
    for (int y = 0; y < height && ok; ++y) {
        unsigned char* in = raw + static_cast<std::size_t>(y) * (rowBytes + 1);
        const unsigned char filter = in[0];
        std::uint32_t* out = outRow(y);
        if (channels == 4) {
            // Reordered into the texture's row first, then unfiltered there against the row above it.
            rgbaToArgb(in + 1, out, width);
            const unsigned char* up = y > 0 ? reinterpret_cast<const unsigned char*>(outRow(y - 1)) : zeros.data();
            ok = unfilterRow(filter, reinterpret_cast<unsigned char*>(out), up, rowBytes, 4);
        } else {
            const unsigned char* up = y > 0 ? in - rowBytes : zeros.data();
            ok = unfilterRow(filter, in + 1, up, rowBytes, static_cast<std::size_t>(channels));
            expandRow(in + 1, out, width, channels);
        }
        if (opaque && (channels == 2 || channels == 4))
            opaque = rowOpaque(out, width);
    }
    keepBuffer(std::move(buffer));
    return ok ? Outcome::Decoded : Outcome::Declined;
}

void InflatedPngDecoder::prepareFor(int width, int height)
{
    if (width <= 0 || height <= 0 || width > (1 << 14) || height > (1 << 14))
        return;
    const std::size_t size = static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) * 4 + 1);
    if (size > kMaxKeptBuffer)
        return;
    RowBuffer buffer = takeBuffer(size);
    if (buffer.bytes && buffer.capacity == size) // a fresh one: its pages are touched here, not by a decode
        std::memset(buffer.bytes.get(), 0, size);
    keepBuffer(std::move(buffer));
}

} // namespace spotdiff
