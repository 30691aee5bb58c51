/*
 * Draws all levels into one image, each as a titled cell holding the plain picture and, to its
 * right, the picture with its layer composited. Cells run left to right, then down, and every
 * position derives from the thumbnail width and the picture's aspect. Images hold straight alpha
 * while cairo wants it premultiplied, so pixels are converted on the way in and back again by
 * Image::fromSurface on the way out.
 */
#include "ContactSheet.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace levelgen {

namespace {

// The caller owns the returned surface and must destroy it. Premultiplying rounds to nearest: a
// channel of 200 at alpha 128 is stored as (25600 + 127) / 255 = 100.
cairo_surface_t* toSurface(const Image& img)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width(), img.height());
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < img.width(); ++x) {
            const std::uint8_t* p = img.pixel(x, y);
            std::uint32_t a = p[3];
            auto pre = [&](std::uint8_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// Only the width is given; the height follows from the image's own proportions. The source is set
// after the scale so that it shrinks with the rectangle, and save/restore keeps the transform from
// leaking into the next drawing.
void drawThumb(cairo_t* cr, const Image& img, double x, double y, double w)
{
    cairo_surface_t* s = toSurface(img);
    double k = w / img.width();
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, img.width(), img.height());
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

} // namespace

Image ContactSheet::render(const std::vector<SheetEntry>& entries, const ContentArea& area, Options o)
{
    const int gap = 10, title = 24;
    const int columns = std::max(1, o.columns);
    const double aspect = static_cast<double>(area.pictureHeight) / area.pictureWidth;
    const int tw = o.thumbWidth, th = static_cast<int>(std::lround(tw * aspect));
    const int cellW = 2 * tw + 3 * gap, cellH = th + title + 2 * gap;
    // Rounds up, so 9 entries in 4 columns take (9 + 3) / 4 = 3 rows. No entries still give one
    // row, which keeps the surface from collapsing.
    const int rows = std::max(1, static_cast<int>((entries.size() + columns - 1) / columns));
    const int width = columns * cellW + gap, height = rows * cellH + gap;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.2);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SheetEntry& e = entries[i];
        const double x = gap + static_cast<double>(i % columns) * cellW + gap / 2.0;
        const double y = gap + static_cast<double>(i / columns) * cellH;
        cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
        cairo_set_font_size(cr, 15);
        cairo_move_to(cr, x, y + 16);
        cairo_show_text(cr, e.title.c_str());
        const double py = y + title;
        drawThumb(cr, e.picture, x, py, tw);
        // A layer of another size cannot be composited, since composite asserts equal sizes; the
        // plain picture is shown twice instead.
        Image second = e.layer.width() == e.picture.width() && e.layer.height() == e.picture.height()
            ? e.picture.composite(e.layer)
            : e.picture;
        const double x2 = x + tw + gap;
        drawThumb(cr, second, x2, py, tw);

        // The differences, circled at their tap area on the second picture.
        const double k = static_cast<double>(tw) / e.picture.width();
        // With the default area, a 1300 pixel picture has a tap radius of 75 / 0.8 = 93.75 pixels,
        // about 23.8 on a 330 pixel thumbnail.
        const double r = area.tapRadiusPixels(e.picture.width()) * k;
        for (std::size_t d = 0; d < e.positions.levelsData.size(); ++d) {
            const auto& p = e.positions.levelsData[d];
            auto px = area.toPicture(p.x, p.y, e.picture.width(), e.picture.height());
            double cx = x2 + px.x * k, cy = py + px.y * k;
            // Showing text leaves a current point behind, and cairo_arc would join it to the
            // circle with a line.
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
            cairo_set_line_width(cr, 4);
            // Keeps the path for the narrower yellow stroke, which leaves a dark rim of one pixel
            // on either side.
            cairo_stroke_preserve(cr);
            cairo_set_source_rgb(cr, 1, 0.9, 0.1);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            std::string label = std::to_string(d + 1);
            cairo_set_font_size(cr, 13);
            cairo_text_extents_t ext;
            cairo_text_extents(cr, label.c_str(), &ext);
            double lx = cx - r * 0.7 - 8, ly = cy - r * 0.7 - 8;
            cairo_new_path(cr);
            cairo_arc(cr, lx, ly, 9, 0, 2 * std::numbers::pi);
            cairo_set_source_rgb(cr, 1, 0.9, 0.1);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
            // Centres the inked box of the digits, not their advance, on the badge; the bearings
            // are the offset from the text origin to that box.
            cairo_move_to(cr, lx - ext.width / 2 - ext.x_bearing, ly - ext.height / 2 - ext.y_bearing);
            cairo_show_text(cr, label.c_str());
        }
    }
    cairo_destroy(cr);
    Image out = Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return out;
}

} // namespace levelgen
