#pragma once

#include <cstdint>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace levelgen {

// An 8-bit RGBA picture, straight (not premultiplied) alpha, rows top to bottom.
class Image {
public:
    Image() = default;
    Image(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_width == 0 || m_height == 0; }

    std::uint8_t* pixel(int x, int y) { return &m_data[(static_cast<std::size_t>(y) * m_width + x) * 4]; }
    const std::uint8_t* pixel(int x, int y) const { return &m_data[(static_cast<std::size_t>(y) * m_width + x) * 4]; }
    std::vector<std::uint8_t>& data() { return m_data; }
    const std::vector<std::uint8_t>& data() const { return m_data; }

    // Copies an ARGB32 cairo surface, undoing cairo's premultiplication.
    static Image fromSurface(cairo_surface_t* surface);

    // This picture with `layer` drawn over it (source-over, straight alpha), as the
    // game draws the difference layer over the second picture.
    Image composite(const Image& layer) const;

    // This picture scaled to width x height by bilinear filtering of each channel,
    // alpha included and not premultiplied: what the game's renderer does to a
    // picture it draws at another size.
    Image scaled(int width, int height) const;

    // This picture reduced to width x height (no larger than it), each target pixel the
    // average of the source area it covers, edge pixels by the fraction they cover and
    // colours weighted by alpha: a thumbnail free of the aliasing bilinear taps give.
    Image averaged(int width, int height) const;

    bool operator==(const Image& other) const = default;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_data;
};

} // namespace levelgen
