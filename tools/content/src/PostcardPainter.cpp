/*
 * Paints a chapter's postcard with cairo and returns it as JPEG bytes. paint seeds a random
 * generator from the recipe's name, has a scene composed and rendered, copies that picture to a
 * cairo surface, and calls the helpers from back to front: banner, title, chapter ribbon, frame,
 * stamp, postmark. The helpers share one cairo context, so a setting that one leaves behind, such
 * as a dash or a line join, reaches the next unless it is put back. Some sizes are fractions of
 * the card and others fixed pixels, so the proportions shift with the card's size.
 */
#include "PostcardPainter.h"

#include "Color.h"
#include "Image.h"
#include "ImageCodec.h"
#include "Rng.h"
#include "SceneComposer.h"
#include "SceneRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>

namespace content::PostcardPainter {

namespace {

using levelgen::Rgb;
using levelgen::Theme;
using levelgen::hex;

constexpr double Pi = std::numbers::pi;
constexpr const char* LetteringFont = "DejaVu Serif";
constexpr const char* LabelFont = "DejaVu Sans";

// The lettering's colours for a theme: the fill's top and bottom, and the outline.
struct Palette {
    Rgb top;
    Rgb bottom;
    Rgb outline;
    Rgb accent; // the stamp's and the chapter label's colour
};

// Themes not listed, Meadow among them, fall to the default palette, so a theme added to the enum
// still gets colours.
Palette paletteFor(Theme theme)
{
    switch (theme) {
    case Theme::SnowyVillage:
    case Theme::NightTown:
    case Theme::Space: return { hex(0xffffff), hex(0xbfe3ff), hex(0x1d3a6e), hex(0xc8323c) };
    case Theme::Beach:
    case Theme::Harbour:
    case Theme::Underwater:
    case Theme::Desert: return { hex(0xfff3a0), hex(0xffa42c), hex(0x7a2e12), hex(0x1f8fb8) };
    case Theme::Forest:
    case Theme::Farm:
    case Theme::KitchenTable: return { hex(0xffe9a8), hex(0xf08a2c), hex(0x5a2a10), hex(0xb2452a) };
    default: return { hex(0xfffbe8), hex(0xff9fc3), hex(0x6b1f4a), hex(0x3f9a4a) };
    }
}

void setRgb(cairo_t* cr, Rgb c, double alpha = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Adds a closed shape to the current path without clearing it, which frame relies on to combine
// two outlines. Angles grow clockwise on screen, so the arcs run top right, bottom right, bottom
// left, top left, and cairo_arc joins them with the straight sides. The new sub-path prevents a
// line from an earlier point.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -Pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, Pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, Pi / 2, Pi);
    cairo_arc(cr, x + r, y + r, r, Pi, 3 * Pi / 2);
    cairo_close_path(cr);
}

// The scene, copied into a cairo surface to letter on.
cairo_surface_t* sceneSurface(const levelgen::Image& picture)
{
    // The caller owns the surface and must destroy it.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width(), picture.height());
    // Touching the pixels directly needs this flush before and the mark_dirty after, so that
    // cairo's own view of the surface stays in step with the memory.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < picture.height(); ++y) {
        // Rows are found by the stride, because cairo may pad them beyond four bytes a pixel.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < picture.width(); ++x) {
            const std::uint8_t* p = picture.pixel(x, y);
            // ARGB32 is one word per pixel in the machine's byte order, with colours multiplied by
            // alpha. At full alpha they stay as they are, so the bytes 0x10, 0x20, 0x30 pack to
            // 0xff102030.
            row[x] = 0xff000000u | (std::uint32_t { p[0] } << 16) | (std::uint32_t { p[1] } << 8) | p[2];
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// The card's paper: a cream frame with rounded inner corners and a thin printed line.
void frame(cairo_t* cr, int w, int h)
{
    const double m = std::round(w * 0.026);
    cairo_save(cr);
    // Under the even-odd rule the inner shape is a hole, so only the border is filled and the
    // picture stays visible. On a card 1000 wide that border is 26 pixels. The restore keeps the
    // rule from reaching stamp, whose doubled corner circles need the default one.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, w, h);
    roundRect(cr, m, m, w - 2 * m, h - 2 * m, m * 0.9);
    setRgb(cr, hex(0xfbf3e2));
    cairo_fill(cr);
    cairo_restore(cr);
    // The picture's edge sinks a little into the paper.
    roundRect(cr, m, m, w - 2 * m, h - 2 * m, m * 0.9);
    cairo_set_line_width(cr, 3);
    setRgb(cr, hex(0x6e5a44), 0.55);
    cairo_stroke(cr);
    roundRect(cr, m * 0.45, m * 0.45, w - 0.9 * m, h - 0.9 * m, m * 0.6);
    cairo_set_line_width(cr, 2);
    setRgb(cr, hex(0xc9b48f));
    cairo_stroke(cr);
}

// A band of light behind the lettering so it reads over any scene.
void banner(cairo_t* cr, double cx, double cy, double w, double h)
{
    cairo_pattern_t* pat = cairo_pattern_create_radial(cx, cy, 0, cx, cy, w / 2);
    cairo_pattern_add_color_stop_rgba(pat, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(pat, 0.7, 1, 1, 1, 0.3);
    cairo_pattern_add_color_stop_rgba(pat, 1, 1, 1, 1, 0);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Squashes a circle of diameter `w` to the height `h` about its centre. cairo ties a pattern
    // to the coordinates in force at cairo_set_source, so setting it under this scale squashes the
    // fade too, and it reaches zero alpha right at the ellipse's edge.
    cairo_scale(cr, 1, h / w);
    cairo_translate(cr, -cx, -cy);
    cairo_arc(cr, cx, cy, w / 2, 0, 2 * Pi);
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(pat);
}

// The title in big cartoon letters: a soft shadow, a thick dark outline, a warm gradient
// fill and a white gleam along the top, set on a gentle arc.
void lettering(cairo_t* cr, const std::string& text, double cx, double baseline, double maxWidth, const Palette& pal)
{
    cairo_select_font_face(cr, LetteringFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    double size = 132;
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // A title that is too wide shrinks in proportion: an advance of 1480 against a limit of 740
    // takes the size from 132 to 66. It is measured again because the centring and the gradient
    // below use `ext`.
    if (ext.x_advance > maxWidth) {
        size *= maxWidth / ext.x_advance;
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text.c_str(), &ext);
    }
    // Letter by letter along an arc that rises to the middle.
    const double arc = size * 0.22;
    cairo_new_path(cr);
    double x = cx - ext.x_advance / 2;
    char one[2] = { 0, 0 };
    for (char c : text) {
        one[0] = c;
        cairo_text_extents_t ce;
        cairo_text_extents(cr, one, &ce);
        const double mid = x + ce.x_advance / 2;
        const double u = (mid - cx) / std::max(1.0, ext.x_advance / 2); // -1 .. 1
        // The lift falls off with the square of the distance from the centre. At size 132 the arc
        // is about 29 pixels: a letter in the middle rises by all of it, one at u = 0.5 by about
        // 21.8, and one near either end hardly at all.
        const double lift = arc * (1 - u * u);
        const double tilt = -u * 0.09;
        cairo_save(cr);
        cairo_translate(cr, mid, baseline - lift);
        cairo_rotate(cr, tilt);
        // Starting half an advance to the left makes the letter turn about the middle of its
        // baseline. cairo_save does not cover the path, so the letters gather into one path across
        // the restores.
        cairo_move_to(cr, -ce.x_advance / 2, 0);
        cairo_text_path(cr, one);
        cairo_restore(cr);
        x += ce.x_advance;
    }
    // Strokes and fills use up the current path, so a copy is kept and put back for each layer.
    cairo_path_t* path = cairo_copy_path(cr);
    // `y_bearing` is negative for text that rises above the baseline. The gradient spans from the
    // top of fully lifted letters to the bottom of unlifted ones, so it runs over the title as a
    // whole and not letter by letter.
    const double top = baseline - arc + ext.y_bearing;
    const double bottom = baseline + ext.y_bearing + ext.height;

    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Shadow.
    cairo_save(cr);
    cairo_translate(cr, size * 0.05, size * 0.07);
    // The path is put back after the translate because cairo fixes points to the surface as they
    // are added; that is what shifts the shadow.
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_set_line_width(cr, size * 0.16);
    setRgb(cr, hex(0x000000), 0.28);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    // Outline.
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    // Strokes lie half on each side of the path. At size 132 the outline reaches about 8.6 pixels
    // outward and the light rim about 3.3, and the fill then covers the inner halves of both. The
    // layers must therefore go from wide to narrow, with the fill last.
    cairo_set_line_width(cr, size * 0.13);
    setRgb(cr, pal.outline);
    cairo_stroke(cr);
    // A thin light rim inside the outline, as on a sign painter's letters.
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_set_line_width(cr, size * 0.05);
    setRgb(cr, hex(0xffffff), 0.9);
    cairo_stroke(cr);
    // Fill.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgb(fill, 0, pal.top.r, pal.top.g, pal.top.b);
    cairo_pattern_add_color_stop_rgb(fill, 0.45, pal.top.r, pal.top.g, pal.top.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, pal.bottom.r, pal.bottom.g, pal.bottom.b);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    cairo_path_destroy(path);
}

// A stamp with a scalloped edge in the top right corner: a little sun over hills.
void stamp(cairo_t* cr, double x, double y, double s, const Palette& pal, levelgen::Rng& rng)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // `x` and `y` are the stamp's centre, which it turns about. The tilt is the generator's next
    // draw after the one paint uses for the scene, so another draw in between would change it.
    cairo_rotate(cr, rng.range(-0.08, 0.05));
    const double w = s, h = s * 1.2, r = s * 0.045;
    // Paper with perforations: the edge bites out a half circle every few pixels.
    cairo_new_path(cr);
    cairo_rectangle(cr, -w / 2, -h / 2, w, h);
    setRgb(cr, hex(0x000000), 0.18);
    cairo_save(cr);
    cairo_translate(cr, 4, 5);
    cairo_fill_preserve(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, -w / 2, -h / 2, w, h);
    setRgb(cr, hex(0xfffdf6));
    cairo_fill(cr);
    // This gives eight circles along the top and bottom and nine down each side, corners included.
    // For s = 100 their radius is 6.3 and they sit about 14.3 and 15 apart, leaving narrow teeth
    // of paper. Corner circles are added twice, which the default winding rule still fills.
    const int nx = 7, ny = 8;
    // NOTE: the bites are painted in the card's paper colour rather than cut: the stamp
    // sits on the frame's corner and on the picture alike, and cutting would show black.
    cairo_new_path(cr);
    for (int i = 0; i <= nx; ++i)
        for (double yy : { -h / 2, h / 2 }) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, -w / 2 + w * i / nx, yy, r * 1.4, 0, 2 * Pi);
        }
    for (int i = 0; i <= ny; ++i)
        for (double xx : { -w / 2, w / 2 }) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, xx, -h / 2 + h * i / ny, r * 1.4, 0, 2 * Pi);
        }
    setRgb(cr, hex(0xfbf3e2));
    cairo_fill(cr);
    // The stamp's picture.
    const double m = s * 0.14;
    cairo_rectangle(cr, -w / 2 + m, -h / 2 + m, w - 2 * m, h - 2 * m);
    // The clip trims the sky and the hills, whose outline runs out to the stamp's full width, to
    // the inner rectangle.
    cairo_clip(cr);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, -h / 2, 0, h / 2);
    Rgb a = levelgen::lighten(pal.accent, 0.55), b = levelgen::lighten(pal.accent, 0.15);
    cairo_pattern_add_color_stop_rgb(sky, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, b.r, b.g, b.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    cairo_arc(cr, w * 0.12, -h * 0.1, s * 0.16, 0, 2 * Pi);
    setRgb(cr, hex(0xffe27a));
    cairo_fill(cr);
    cairo_move_to(cr, -w / 2, h * 0.25);
    cairo_curve_to(cr, -w * 0.2, -h * 0.05, w * 0.05, h * 0.05, w * 0.2, h * 0.18);
    cairo_curve_to(cr, w * 0.3, h * 0.1, w * 0.45, h * 0.05, w / 2, h * 0.1);
    cairo_line_to(cr, w / 2, h / 2);
    cairo_line_to(cr, -w / 2, h / 2);
    cairo_close_path(cr);
    setRgb(cr, levelgen::darken(pal.accent, 0.25));
    cairo_fill(cr);
    // The clip is lifted before the border is stroked, or the outer half of the line would be cut
    // away.
    cairo_reset_clip(cr);
    cairo_rectangle(cr, -w / 2 + m, -h / 2 + m, w - 2 * m, h - 2 * m);
    cairo_set_line_width(cr, 2);
    setRgb(cr, levelgen::darken(pal.accent, 0.4));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A round postmark half over the stamp, with wavy cancellation lines.
void postmark(cairo_t* cr, double cx, double cy, double r)
{
    cairo_save(cr);
    setRgb(cr, hex(0x3a3550), 0.55);
    cairo_set_line_width(cr, 3.5);
    cairo_arc(cr, cx, cy, r, 0, 2 * Pi);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.72, 0, 2 * Pi);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 3);
    for (int k = 0; k < 4; ++k) {
        // The lines lie 0.45 and 0.15 of the radius above and below the centre. Each starts 1.9
        // radii to the left, and six waves of 0.32 carry it 1.92 radii, so it ends just past the
        // centre.
        const double y = cy - r * 0.45 + k * r * 0.3;
        cairo_move_to(cr, cx - r * 1.9, y);
        for (int i = 1; i <= 6; ++i) {
            const double x0 = cx - r * 1.9 + (i - 1) * r * 0.32;
            cairo_curve_to(cr, x0 + r * 0.08, y - r * 0.1, x0 + r * 0.24, y + r * 0.1, x0 + r * 0.32, y);
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// "Chapter k" on a ribbon near the bottom.
void chapterLabel(cairo_t* cr, int chapter, double cx, double cy, const Palette& pal)
{
    const std::string text = "Chapter " + std::to_string(chapter);
    cairo_select_font_face(cr, LabelFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 44);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    const double w = ext.x_advance + 90, h = 72;
    // The ribbon's folded tails.
    Rgb tail = levelgen::darken(pal.accent, 0.3);
    // `side` mirrors the tail. Both tails are drawn before the ribbon, which covers their inner
    // ends, 10 pixels in from its edges.
    for (int side : { -1, 1 }) {
        const double x = cx + side * (w / 2 - 10);
        cairo_move_to(cr, x, cy - h / 2 + 12);
        cairo_line_to(cr, x + side * 70, cy - h / 2 + 12);
        cairo_line_to(cr, x + side * 48, cy + 6);
        cairo_line_to(cr, x + side * 70, cy + h / 2 + 12);
        cairo_line_to(cr, x, cy + h / 2 + 12);
        cairo_close_path(cr);
        setRgb(cr, tail);
        cairo_fill(cr);
    }
    roundRect(cr, cx - w / 2, cy - h / 2, w, h, 10);
    setRgb(cr, hex(0x000000), 0.2);
    cairo_save(cr);
    cairo_translate(cr, 3, 5);
    cairo_fill_preserve(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    roundRect(cr, cx - w / 2, cy - h / 2, w, h, 10);
    setRgb(cr, pal.accent);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setRgb(cr, levelgen::darken(pal.accent, 0.45));
    cairo_stroke(cr);
    roundRect(cr, cx - w / 2 + 8, cy - h / 2 + 8, w - 16, h - 16, 6);
    cairo_set_line_width(cr, 2);
    const double dash[] = { 8, 6 };
    cairo_set_dash(cr, dash, 2, 0);
    setRgb(cr, hex(0xffffff), 0.7);
    cairo_stroke(cr);
    // The dash is switched off again because nothing restores it here and frame strokes next with
    // the same context.
    cairo_set_dash(cr, nullptr, 0, 0);
    // The baseline is placed so that the ink is centred on `cy`: with a y_bearing of -32 and a
    // height of 32 it falls at cy + 16.
    cairo_move_to(cr, cx - ext.x_advance / 2, cy - ext.y_bearing - ext.height / 2);
    setRgb(cr, hex(0xffffff));
    cairo_show_text(cr, text.c_str());
}

} // namespace

std::vector<std::uint8_t> paint(const PostcardRecipe& recipe, int width, int height)
{
    levelgen::Rng rng(ContentTree::seedOf(recipe.name));
    levelgen::Scene scene = levelgen::SceneComposer::compose(recipe.theme, 0.75, rng.next());
    // The size is set between composing and rendering, so the rendered picture and the lettering
    // laid out below use the same dimensions.
    scene.width = width;
    scene.height = height;
    const levelgen::Image picture = levelgen::SceneRenderer::render(scene);

    cairo_surface_t* surface = sceneSurface(picture);
    cairo_t* cr = cairo_create(surface);
    const Palette pal = paletteFor(recipe.theme);

    // A soft warm wash over the whole scene, like an old print.
    cairo_set_source_rgba(cr, 1, 0.96, 0.86, 0.12);
    // Painting the wash before the lettering tints the scene alone and leaves the palette's
    // colours as they are.
    cairo_paint(cr);

    const double titleY = height * 0.36;
    banner(cr, width / 2.0, titleY - 40, width * 0.95, height * 0.42);
    lettering(cr, recipe.title, width / 2.0, titleY, width * 0.74, pal);
    chapterLabel(cr, recipe.chapter, width / 2.0, height * 0.84, pal);
    // Coming after the banner and the ribbon, the frame covers whatever reaches into the border;
    // the stamp comes later because it overlaps the frame.
    frame(cr, width, height);
    const double s = width * 0.105;
    // On a card 1000 wide `s` is 105, which puts the stamp's centre near (900, 100) and the
    // postmark's near (843, 152) with a radius of 40, across the stamp's left edge at about 848.
    stamp(cr, width - s * 0.95, s * 0.95, s, pal, rng);
    postmark(cr, width - s * 1.5, s * 1.45, s * 0.38);

    cairo_destroy(cr);
    levelgen::Image card = levelgen::Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return levelgen::ImageCodec::encodeJpeg(card, 90);
}

} // namespace content::PostcardPainter
