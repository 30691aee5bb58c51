/*
 * Holds pixels as 8-bit RGBA with straight alpha, row after row without padding, and provides the
 * conversion from cairo, layering and two ways of resizing. Each operation returns a new image and
 * leaves its source untouched. The two resizers differ in how they treat transparency: scaled
 * interpolates the four channels separately, while averaged weighs colour by alpha.
 */
#include "Image.h"

#include <cairo.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace levelgen {

// Starts as transparent black. Widening the width first keeps the size computation from
// overflowing int.
Image::Image(int width, int height)
    : m_width(width)
    , m_height(height)
    , m_data(static_cast<std::size_t>(width) * height * 4, 0)
{
}

// Copies the pixels, so the surface stays the caller's and may be destroyed afterwards. Rows are
// read as 32-bit ARGB values, so the surface must use such a format; its stride may exceed the
// visible width.
Image Image::fromSurface(cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* src = cairo_image_surface_get_data(surface);
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(src + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            std::uint32_t v = row[x];
            std::uint32_t a = v >> 24;
            std::uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
            // Undoes the premultiplication. A stored 100 at alpha 128 becomes (25500 + 64) / 128 =
            // 199, so a value of 200 can return one level lower. Alpha 0 would divide by zero, and
            // alpha 255 needs no change.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            std::uint8_t* p = img.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(r);
            p[1] = static_cast<std::uint8_t>(g);
            p[2] = static_cast<std::uint8_t>(b);
            p[3] = static_cast<std::uint8_t>(a);
        }
    }
    return img;
}

// Both images must have the same size, since one index walks through both buffers; the assertion
// holds only in builds that keep asserts.
Image Image::composite(const Image& layer) const
{
    assert(layer.width() == m_width && layer.height() == m_height);
    Image out = *this;
    const std::size_t n = static_cast<std::size_t>(m_width) * m_height;
    const std::uint8_t* l = layer.data().data();
    std::uint8_t* o = out.data().data();
    for (std::size_t i = 0; i < n; ++i, l += 4, o += 4) {
        unsigned a = l[3];
        if (a == 0)
            continue;
        if (a == 255) {
            std::memcpy(o, l, 3);
            o[3] = 255;
            continue;
        }
        for (int c = 0; c < 3; ++c)
            o[c] = static_cast<std::uint8_t>((l[c] * a + o[c] * (255 - a) + 127) / 255);
        // An opaque picture stays opaque: a + (255 * (255 - a) + 127) / 255 is 255 for any a.
        o[3] = static_cast<std::uint8_t>(a + (o[3] * (255 - a) + 127) / 255);
    }
    return out;
}

// Bilinear: each result mixes at most four source pixels. When shrinking to less than half the
// size some source pixels are therefore passed over; averaged takes them all in. A non-positive
// target size or empty source returns the blank result.
Image Image::scaled(int width, int height) const
{
    Image out(width, height);
    if (empty() || width <= 0 || height <= 0)
        return out;
    // Each target pixel's centre mapped into the source, clamped to its edge pixels.
    struct Tap {
        int i0, i1;
        int w1; // weight of i1, out of 256
    };
    auto taps = [](int from, int to) {
        std::vector<Tap> t(static_cast<std::size_t>(to));
        for (int i = 0; i < to; ++i) {
            // Going from 1300 to 1040, target 0 maps to 0.5 * 1.25 - 0.5 = 0.125, giving pixels 0
            // and 1 with a weight of 32 / 256 for the second.
            double s = (i + 0.5) * from / to - 0.5;
            s = std::clamp(s, 0.0, static_cast<double>(from - 1));
            int i0 = static_cast<int>(s);
            // At the last source pixel both indices coincide, so nothing is read beyond the row or
            // column.
            int i1 = std::min(i0 + 1, from - 1);
            t[static_cast<std::size_t>(i)] = { i0, i1, static_cast<int>(std::lround((s - i0) * 256)) };
        }
        return t;
    };
    const std::vector<Tap> tx = taps(m_width, width), ty = taps(m_height, height);
    for (int y = 0; y < height; ++y) {
        const Tap& v = ty[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            const Tap& u = tx[static_cast<std::size_t>(x)];
            const std::uint8_t* a = pixel(u.i0, v.i0);
            const std::uint8_t* b = pixel(u.i1, v.i0);
            const std::uint8_t* c = pixel(u.i0, v.i1);
            const std::uint8_t* d = pixel(u.i1, v.i1);
            std::uint8_t* o = out.pixel(x, y);
            for (int k = 0; k < 4; ++k) {
                int top = a[k] * (256 - u.w1) + b[k] * u.w1;
                int bottom = c[k] * (256 - u.w1) + d[k] * u.w1;
                // The two weights multiply to 65536, hence the shift by 16; adding 32768 rounds to
                // nearest. The largest sum fits easily in an int.
                o[k] = static_cast<std::uint8_t>((top * (256 - v.w1) + bottom * v.w1 + 32768) >> 16);
            }
        }
    }
    return out;
}

// Averages the whole source area under each target pixel, with partly covered pixels counted by
// their share.
Image Image::averaged(int width, int height) const
{
    Image out(width, height);
    if (empty() || width <= 0 || height <= 0)
        return out;
    // The source pixels a target pixel covers along one axis, with their share of it.
    struct Span {
        int first = 0;
        std::vector<double> weights;
    };
    auto spans = [](int from, int to) {
        std::vector<Span> result(static_cast<std::size_t>(to));
        const double step = static_cast<double>(from) / to;
        for (int i = 0; i < to; ++i) {
            // From 1300 to 216 the step is about 6.019: target 0 takes pixels 0 to 5 whole and
            // 0.019 of pixel 6, and target 1 takes the rest of pixel 6. The min keeps rounding
            // from running past the source.
            double start = i * step, end = std::min((i + 1) * step, static_cast<double>(from));
            Span& span = result[static_cast<std::size_t>(i)];
            span.first = static_cast<int>(start);
            for (int s = span.first; s < from && s < end; ++s)
                span.weights.push_back(std::min(end, s + 1.0) - std::max(start, static_cast<double>(s)));
        }
        return result;
    };
    const std::vector<Span> sx = spans(m_width, width), sy = spans(m_height, height);
    for (int y = 0; y < height; ++y) {
        const Span& v = sy[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            const Span& u = sx[static_cast<std::size_t>(x)];
            double sum[4] = { 0, 0, 0, 0 }, area = 0;
            for (std::size_t j = 0; j < v.weights.size(); ++j)
                for (std::size_t i = 0; i < u.weights.size(); ++i) {
                    const std::uint8_t* p = pixel(u.first + static_cast<int>(i), v.first + static_cast<int>(j));
                    double w = u.weights[i] * v.weights[j];
                    // Weighing colour by alpha keeps the hidden colour of transparent pixels out.
                    // Equal parts of an opaque 200 and a transparent 0 give colour 200 at alpha
                    // 128.
                    double wa = w * p[3];
                    for (int k = 0; k < 3; ++k)
                        sum[k] += wa * p[k];
                    sum[3] += wa;
                    area += w;
                }
            std::uint8_t* o = out.pixel(x, y);
            // A fully transparent area has no weight to divide by and becomes black with alpha 0.
            for (int k = 0; k < 3; ++k)
                o[k] = sum[3] > 0 ? static_cast<std::uint8_t>(std::lround(sum[k] / sum[3])) : 0;
            o[3] = area > 0 ? static_cast<std::uint8_t>(std::lround(sum[3] / area)) : 0;
        }
    }
    return out;
}

} // namespace levelgen
