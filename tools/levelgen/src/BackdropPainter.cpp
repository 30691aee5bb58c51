/*
 * Paints a scene's backdrop with cairo, one stage per call: sky, far scenery, ground or overlay.
 * `paint` seeds a random generator from the scene's backdrop seed and the stage, then hands it to
 * the function of the scene's theme, which builds the stage from the shared helpers. The order of
 * random draws is part of the picture, so an added or moved draw changes everything drawn after it
 * in that stage. The helpers also share cairo's current path: `hillPath` leaves an outline behind
 * for its caller, and `fillGradient` uses up the one it finds.
 */
#include "BackdropPainter.h"

#include "Rng.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace levelgen {

namespace {

constexpr double Pi = std::numbers::pi;

// `at` is the position along the gradient, from 0 at the top to 1 at the bottom.
struct Stop {
    double at;
    Rgb c;
};

// Paints a rectangle between two corners, with the gradient spanning exactly its height.
void vgradient(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops)
{
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, y0, 0, y1);
    for (const Stop& s : stops)
        cairo_pattern_add_color_stop_rgb(pat, s.at, s.c.r, s.c.g, s.c.b);
    cairo_set_source(cr, pat);
    cairo_new_path(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
}

// Fills the current path and then clears it, so a caller that still needs the outline has to copy
// it first. Anything above `y0` or below `y1` takes the end colour, because cairo extends
// gradients that way by default.
void fillGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom)
{
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(pat, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(pat, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, pat);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(pat);
    cairo_new_path(cr);
}

void setRgb(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// A rolling skyline of hills: sum of a few sines around `base`, closed down to `bottom`.
void hillPath(cairo_t* cr, Rng& rng, double width, double base, double amp, double bottom)
{
    // `f1` and `f2` are the number of waves across the picture, a slow one and a fast one, and
    // `p1` and `p2` shift them sideways.
    double f1 = rng.range(1.2, 2.2), f2 = rng.range(2.8, 4.5), p1 = rng.range(0, 6.28), p2 = rng.range(0, 6.28);
    cairo_new_path(cr);
    cairo_move_to(cr, -10, bottom);
    // The outline starts and ends outside the picture. The last step lands beyond `width` + 2, so
    // the slanted closing side is out of view.
    for (double x = -10; x <= width + 10; x += 8) {
        double t = x / width * 2 * Pi;
        // The weights 0.6 and 0.4 add up to 1, which keeps the crest within `amp` of `base`.
        // Callers rely on this when they choose gradients and overlaps. The minus makes positive
        // values rise, as y grows downwards.
        double y = base - amp * (0.6 * std::sin(t * f1 + p1) + 0.4 * std::sin(t * f2 + p2));
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, width + 10, bottom);
    cairo_close_path(cr);
}

void hills(cairo_t* cr, Rng& rng, double width, double base, double amp, double bottom, Rgb top, Rgb low)
{
    hillPath(cr, rng, width, base, amp, bottom);
    // `fillGradient` clears the path, so the rim needs this copy. The copy belongs to this
    // function and is freed at the end.
    cairo_path_t* path = cairo_copy_path(cr);
    fillGradient(cr, base - amp, bottom, top, low);
    // A lighter rim along the crest.
    cairo_append_path(cr, path);
    setRgb(cr, lighten(top, 0.25), 0.7);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_path_destroy(path);
}

// Grass tufts scattered over a band, bigger towards the viewer.
void tufts(cairo_t* cr, Rng& rng, double width, double y0, double y1, int count, Rgb c)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < count; ++i) {
        double x = rng.range(0, width), y = rng.range(y0, y1);
        // Size follows depth: 0.4 at `y0`, 0.85 halfway and 1.3 at `y1`. The band must have some
        // height, or this divides by zero.
        double s = 0.4 + 0.9 * (y - y0) / (y1 - y0);
        cairo_new_path(cr);
        // The first stroke runs from the left tip through the root to the middle tip, and the
        // second adds the right blade.
        cairo_move_to(cr, x - 5 * s, y - 8 * s);
        cairo_line_to(cr, x, y);
        cairo_line_to(cr, x + 1 * s, y - 11 * s);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 6 * s, y - 7 * s);
        setRgb(cr, c, 0.75);
        cairo_set_line_width(cr, 2.2 * s);
        cairo_stroke(cr);
    }
}

// Scatters filled dots over a rectangle, with radius and opacity drawn from their own ranges. Each
// dot takes four random numbers, so changing `count` shifts all later draws of the stage.
void dots(cairo_t* cr, Rng& rng, double x0, double x1, double y0, double y1, int count, double r0, double r1, Rgb c,
    double a0, double a1)
{
    for (int i = 0; i < count; ++i) {
        double x = rng.range(x0, x1), y = rng.range(y0, y1);
        cairo_new_path(cr);
        cairo_arc(cr, x, y, rng.range(r0, r1), 0, 2 * Pi);
        setRgb(cr, c, rng.range(a0, a1));
        cairo_fill(cr);
    }
}

// A path winding from the bottom edge up to the horizon, narrowing with distance.
void winding(cairo_t* cr, Rng& rng, const Scene& s, double nearWidth, Rgb c, Rgb edge)
{
    double xb = rng.range(s.width * 0.3, s.width * 0.7), xt = rng.range(s.width * 0.35, s.width * 0.65);
    double bend = rng.range(-260, 260);
    // A quadratic Bézier curve for x alone: `xb` at the bottom edge (t = 0), `xt` at the horizon
    // (t = 1), pulled towards a point near the middle in between. At t = 0.5 the weights are 0.25,
    // 0.5 and 0.25.
    auto centre = [&](double t) {
        double u = 1 - t;
        return u * u * xb + 2 * u * t * (s.width / 2 + bend) + t * t * xt;
    };
    std::vector<double> left, right;
    const int n = 40;
    for (int i = 0; i <= n; ++i) {
        double t = static_cast<double>(i) / n;
        double y = s.height + 10 - t * (s.height + 10 - s.horizon - 4);
        // With `nearWidth` 200 the path is 203 wide at the bottom, 88 at t = 0.5 and 3 at the
        // horizon. The 3 keeps the far end from vanishing.
        double w = nearWidth * (1 - t) * (1 - t * 0.3) + 3;
        left.push_back(centre(t) - w / 2);
        right.push_back(centre(t) + w / 2);
        (void)y;
    }
    cairo_new_path(cr);
    for (int i = 0; i <= n; ++i) {
        double t = static_cast<double>(i) / n;
        // Runs from 10 below the picture at t = 0 to 4 below the horizon at t = 1. The right side
        // below uses the same formula and has to match it.
        double y = s.height + 10 - t * (s.height + 10 - s.horizon - 4);
        if (i == 0)
            cairo_move_to(cr, left[0], y);
        else
            cairo_line_to(cr, left[static_cast<std::size_t>(i)], y);
    }
    // The right side is walked back from the horizon to the bottom, so that the two sides form one
    // outline that can be closed without crossing itself.
    for (int i = n; i >= 0; --i) {
        double t = static_cast<double>(i) / n;
        double y = s.height + 10 - t * (s.height + 10 - s.horizon - 4);
        cairo_line_to(cr, right[static_cast<std::size_t>(i)], y);
    }
    cairo_close_path(cr);
    setRgb(cr, edge);
    cairo_set_line_width(cr, 4);
    // The edge is stroked first and its path kept. The fill then covers the inner half of the
    // line, which leaves about 2 of the 4 units visible outside.
    cairo_stroke_preserve(cr);
    fillGradient(cr, s.horizon, s.height, lighten(c, 0.1), c);
}

// Scatters short arched strokes over a band. Like the tufts they grow towards the viewer, from
// 0.35 at `y0` to 1.25 at `y1`, so they are about 10 to 35 wide before the round caps. `y1` must
// differ from `y0`.
void waves(cairo_t* cr, Rng& rng, double width, double y0, double y1, int count, Rgb c, double alpha)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < count; ++i) {
        double y = rng.range(y0, y1), x = rng.range(0, width);
        double s = 0.35 + 0.9 * (y - y0) / (y1 - y0);
        cairo_new_path(cr);
        cairo_move_to(cr, x - 14 * s, y);
        cairo_curve_to(cr, x - 7 * s, y - 5 * s, x + 7 * s, y - 5 * s, x + 14 * s, y);
        setRgb(cr, c, alpha);
        cairo_set_line_width(cr, 2.2 * s);
        cairo_stroke(cr);
    }
}

void vignette(cairo_t* cr, const Scene& s)
{
    // `r` reaches exactly to the corners. In a 600 x 800 scene it is 500: the middle stays clear
    // up to 275 from the centre, and the darkening grows to 0.22 in the corners.
    double cx = s.width / 2.0, cy = s.height / 2.0, r = std::hypot(cx, cy);
    cairo_pattern_t* pat = cairo_pattern_create_radial(cx, cy, r * 0.55, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(pat, 0, 0.05, 0.03, 0.12, 0);
    cairo_pattern_add_color_stop_rgba(pat, 1, 0.05, 0.03, 0.12, 0.22);
    cairo_set_source(cr, pat);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, s.width, s.height);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
}

// Paints slanted beams from the top edge that fade to nothing at the bottom. Where beams cross,
// their light adds up.
void lightRays(cairo_t* cr, Rng& rng, const Scene& s, int count, double alpha)
{
    for (int i = 0; i < count; ++i) {
        double x = rng.range(-100, s.width), w = rng.range(40, 110), slant = rng.range(180, 320);
        cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 0, s.height);
        cairo_pattern_add_color_stop_rgba(pat, 0, 1, 1, 0.95, alpha);
        cairo_pattern_add_color_stop_rgba(pat, 1, 1, 1, 0.95, 0);
        cairo_set_source(cr, pat);
        cairo_new_path(cr);
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + w, 0);
        cairo_line_to(cr, x + w + slant, s.height);
        // The lower end starts 0.3 of a width further left, so a beam 100 wide at the top is 130
        // wide at the bottom.
        cairo_line_to(cr, x + slant - w * 0.3, s.height);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(pat);
    }
}

// A row of simple distant trees along a crest line.
void treeLine(cairo_t* cr, Rng& rng, double width, double base, double size, Rgb c, bool pines)
{
    setRgb(cr, c);
    // The step is drawn anew for each tree: 32.4 to 59.4 for a size of 54. `size` must be above
    // zero, or x would never reach the end.
    for (double x = -20; x < width + 20; x += rng.range(size * 0.6, size * 1.1)) {
        double s = size * rng.range(0.75, 1.2);
        double y = base + rng.range(-4, 4);
        cairo_new_path(cr);
        if (pines) {
            cairo_move_to(cr, x - s * 0.35, y);
            cairo_line_to(cr, x, y - s * 1.3);
            cairo_line_to(cr, x + s * 0.35, y);
        } else {
            cairo_arc(cr, x, y - s * 0.55, s * 0.5, 0, 2 * Pi);
            // The block reaches from the middle of the crown to slightly below the base line.
            // Circle and block run in the same direction, so their overlap stays filled under
            // cairo's default winding rule.
            cairo_rectangle(cr, x - s * 0.5, y - s * 0.55, s, s * 0.6);
        }
        cairo_fill(cr);
    }
}

// ---- the themes ----

void meadowLike(cairo_t* cr, const Scene& s, BackdropPainter::Stage stage, Rng& rng, bool farm)
{
    const double W = s.width, H = s.height, h = s.horizon;
    switch (stage) {
    case BackdropPainter::Sky:
        // The sky goes 10 past the horizon, behind whatever starts there, so uneven or smoothed
        // edges show no gap.
        vgradient(cr, 0, 0, W, h + 10, { { 0, hex(0x4fa6ec) }, { 0.7, hex(0x9fd3f7) }, { 1, hex(0xdaf1fd) } });
        break;
    case BackdropPainter::Far:
        // The furthest ridge is mixed with a pale blue to look hazy. Nearer layers are painted
        // after it and cover its foot.
        hills(cr, rng, W, h - 55, 30, h + 20, mix(hex(0x8cc47a), hex(0xa9d4f0), 0.45), mix(hex(0x7ab86a), hex(0xa9d4f0), 0.3));
        if (farm) {
            // Patchwork fields on the middle hills.
            hillPath(cr, rng, W, h - 24, 22, h + 30);
            cairo_save(cr);
            // The clip cuts the straight-sided fields to the hill's outline and uses up the path.
            // It lasts until the restore after the loop.
            cairo_clip(cr);
            const Rgb fields[] = { hex(0xc8d65a), hex(0x9cc85a), hex(0xe0c060), hex(0x86b84e), hex(0xb89a5a) };
            double x = -40;
            for (int i = 0; x < W + 40; ++i) {
                double w = rng.range(120, 240), skew = rng.range(-60, 60);
                cairo_new_path(cr);
                cairo_move_to(cr, x, h + 30);
                // The top edge at `h` - 60 is above the highest possible crest, `h` - 24 - 22 =
                // `h` - 46, so the clip and not this edge shapes the skyline.
                cairo_line_to(cr, x + skew * 0.3, h - 60);
                cairo_line_to(cr, x + w + skew * 0.3, h - 60);
                cairo_line_to(cr, x + w, h + 30);
                cairo_close_path(cr);
                // Goes through the five colours in order, so neighbouring fields always differ.
                setRgb(cr, fields[static_cast<std::size_t>(i) % 5]);
                cairo_fill(cr);
                cairo_new_path(cr);
                cairo_move_to(cr, x + w, h + 30);
                cairo_line_to(cr, x + w + skew * 0.3, h - 60);
                setRgb(cr, hex(0x4f8a3a), 0.8);
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
                x += w;
            }
            cairo_restore(cr);
        } else {
            hills(cr, rng, W, h - 20, 18, h + 30, hex(0x86c766), hex(0x72b458));
            treeLine(cr, rng, W, h - 8, 16, mix(hex(0x3f8a4a), hex(0x9fd3f7), 0.25), false);
        }
        break;
    case BackdropPainter::Ground: {
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, h, W, H - h);
        fillGradient(cr, h, H, farm ? hex(0x9ad46a) : hex(0x92d46c), farm ? hex(0x5cab45) : hex(0x54a645));
        // mown stripes
        for (int i = 0; i < 6; ++i) {
            // The exponent packs the stripes together near the horizon. Stripe 1 covers about
            // 0.057 to 0.109 of the ground's depth and stripe 5 about 0.75 to 0.87.
            double y0 = h + (H - h) * std::pow(i / 6.0, 1.6), y1 = h + (H - h) * std::pow((i + 0.5) / 6.0, 1.6);
            cairo_new_path(cr);
            cairo_rectangle(cr, 0, y0, W, y1 - y0);
            setRgb(cr, hex(0xffffff), 0.05);
            cairo_fill(cr);
        }
        winding(cr, rng, s, farm ? 200 : 170, hex(0xd9b77a), hex(0xb8955a));
        // Painted after the path, so that some grass overlaps its edges.
        tufts(cr, rng, W, h + 20, H, 140, hex(0x3a8a3a));
        dots(cr, rng, 0, W, h + 10, h + 120, 60, 1.2, 2.2, hex(0xfff6c0), 0.6, 0.9);
        break;
    }
    case BackdropPainter::Overlay: break;
    }
}

void beach(cairo_t* cr, const Scene& s, BackdropPainter::Stage stage, Rng& rng)
{
    const double W = s.width, H = s.height, h = s.horizon, sh = s.shore;
    switch (stage) {
    case BackdropPainter::Sky:
        vgradient(cr, 0, 0, W, h + 4, { { 0, hex(0x3f9fe8) }, { 0.75, hex(0x9bd6f8) }, { 1, hex(0xe4f6ff) } });
        break;
    case BackdropPainter::Far: {
        // an island on the horizon
        double ix = rng.range(W * 0.15, W * 0.85);
        // The island comes before the water, which starts at the horizon and covers the 2 units of
        // its foot that reach below it.
        cairo_new_path(cr);
        cairo_move_to(cr, ix - 140, h + 2);
        cairo_curve_to(cr, ix - 90, h - 40, ix + 60, h - 52, ix + 150, h + 2);
        cairo_close_path(cr);
        setRgb(cr, mix(hex(0x4f9a5a), hex(0x9bd6f8), 0.45));
        cairo_fill(cr);
        cairo_new_path(cr);
        // The water runs 20 past the shore. The sand's wavy edge dips to at most `sh` + 10, so no
        // bare strip can appear between them.
        cairo_rectangle(cr, 0, h, W, sh - h + 20);
        fillGradient(cr, h, sh, hex(0x1f6fb8), hex(0x3fb6d6));
        // Needs a shore more than 18 below the horizon; otherwise the band has no height or is
        // upside down.
        waves(cr, rng, W, h + 8, sh - 10, 90, hex(0xffffff), 0.55);
        // sun glitter near the horizon
        dots(cr, rng, 0, W, h + 2, h + 40, 40, 1, 2.4, hex(0xffffff), 0.4, 0.9);
        break;
    }
    case BackdropPainter::Ground: {
        cairo_new_path(cr);
        cairo_move_to(cr, -10, sh + 10);
        for (double x = -10; x <= W + 10; x += 10)
            cairo_line_to(cr, x, sh + 6 * std::sin(x / 90.0) + 4);
        cairo_line_to(cr, W + 10, H + 10);
        cairo_line_to(cr, -10, H + 10);
        cairo_close_path(cr);
        fillGradient(cr, sh, H, hex(0xf6e2ae), hex(0xe8c27e));
        // wet sand and foam
        cairo_new_path(cr);
        cairo_move_to(cr, -10, sh);
        // The lower edge of the wet sand follows the dry sand's wave, 18 further down, with a
        // faster ripple of 5 on top so that the two lines don't run parallel.
        for (double x = -10; x <= W + 10; x += 10)
            cairo_line_to(cr, x, sh + 6 * std::sin(x / 90.0) + 22 + 5 * std::sin(x / 37.0));
        cairo_line_to(cr, W + 10, sh - 4);
        cairo_close_path(cr);
        setRgb(cr, hex(0xd8b878));
        cairo_fill(cr);
        cairo_new_path(cr);
        for (double x = -10; x <= W + 10; x += 10) {
            // The same curve as the upper edge of the sand. Change both together, or the foam
            // drifts away from it.
            double y = sh + 6 * std::sin(x / 90.0) + 4;
            // The exact comparison works because x starts as this very value and has not been
            // stepped yet.
            if (x == -10)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        setRgb(cr, hex(0xffffff), 0.9);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        // Grains start at `sh` + 40, clear of the wet sand, which reaches `sh` + 33 at most.
        dots(cr, rng, 0, W, sh + 40, H, 260, 0.8, 1.8, hex(0xb8945a), 0.35, 0.6);
        break;
    }
    case BackdropPainter::Overlay: break;
    }
}

void harbour(cairo_t* cr, const Scene& s, BackdropPainter::Stage stage, Rng& rng)
{
    const double W = s.width, H = s.height, h = s.horizon, sh = s.shore;
    switch (stage) {
    case BackdropPainter::Sky:
        vgradient(cr, 0, 0, W, h + 4, { { 0, hex(0x58a8e8) }, { 1, hex(0xd8eefb) } });
        break;
    case BackdropPainter::Far: {
        hills(cr, rng, W, h - 30, 22, h + 6, mix(hex(0x7aaa6a), hex(0xd8eefb), 0.4), mix(hex(0x6a9a5a), hex(0xd8eefb), 0.3));
        // a little town on the far shore
        const Rgb walls[] = { hex(0xf4e3c1), hex(0xf7c6a3), hex(0xffffff), hex(0xe8a7a0) };
        for (double x = rng.range(20, 80); x < W - 20; x += rng.range(26, 60)) {
            // `continue` still runs the loop's step, so a skipped house leaves a gap in the row.
            if (rng.chance(0.3))
                continue;
            // The base is 2 to 12 above the horizon, so the water painted next does not cut into
            // the walls.
            double w = rng.range(16, 26), hh = rng.range(12, 22), y = h - rng.range(2, 12);
            cairo_new_path(cr);
            cairo_rectangle(cr, x, y - hh, w, hh);
            // The index range has to match the four wall colours above.
            setRgb(cr, mix(walls[rng.intRange(0, 3)], hex(0xd8eefb), 0.3));
            cairo_fill(cr);
            cairo_new_path(cr);
            cairo_move_to(cr, x - 2, y - hh);
            cairo_line_to(cr, x + w / 2, y - hh - 9);
            cairo_line_to(cr, x + w + 2, y - hh);
            setRgb(cr, mix(hex(0xc0392b), hex(0xd8eefb), 0.3));
            cairo_fill(cr);
        }
        cairo_new_path(cr);
        // Covers the foot of the hills and runs 30 past the shore, underneath the quay that the
        // ground stage paints from `sh`.
        cairo_rectangle(cr, 0, h, W, sh - h + 30);
        fillGradient(cr, h, sh, hex(0x2b6fae), hex(0x3f9cc8));
        waves(cr, rng, W, h + 6, sh, 110, hex(0xffffff), 0.45);
        // the headland the lighthouse stands on
        double hx = s.backdropSeed % 2 ? 1090.0 : 210.0;
        cairo_new_path(cr);
        cairo_move_to(cr, hx - 120, h + 62);
        cairo_curve_to(cr, hx - 90, h + 10, hx - 40, h + 22, hx, h + 26);
        cairo_curve_to(cr, hx + 50, h + 22, hx + 100, h + 20, hx + 130, h + 62);
        cairo_close_path(cr);
        setRgb(cr, hex(0x5a5560));
        cairo_set_line_width(cr, 3);
        // The outline goes down first and the fill covers its inner half, as with the winding
        // path.
        cairo_stroke_preserve(cr);
        fillGradient(cr, h + 10, h + 62, hex(0x9a96a0), hex(0x6f6a78));
        break;
    }
    case BackdropPainter::Ground: {
        // stone edge, then the planks of the quay
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, sh, W, 26);
        fillGradient(cr, sh, sh + 26, hex(0xb9b2a6), hex(0x8d8678));
        for (double x = 0; x < W; x += 70) {
            cairo_new_path(cr);
            cairo_move_to(cr, x, sh);
            cairo_line_to(cr, x, sh + 26);
            setRgb(cr, hex(0x6f6a60), 0.8);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
        // The height takes the planks 26 below the picture, where they are cut off.
        cairo_rectangle(cr, 0, sh + 26, W, H - sh);
        fillGradient(cr, sh + 26, H, hex(0xc89a62), hex(0x9a6a3a));
        // Each gap is 12% larger than the last, which gives the floor its depth: 18, then 20.16,
        // then about 22.6.
        for (double y = sh + 40, step = 18; y < H; y += step, step *= 1.12) {
            cairo_new_path(cr);
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, W, y);
            setRgb(cr, hex(0x6b4626), 0.7);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            // A random start in each row staggers the joints. They end exactly on the next seam,
            // because y moves on by this same `step`, and they use the colour and width set for
            // the seam.
            for (double x = rng.range(0, 200); x < W; x += rng.range(160, 320)) {
                cairo_new_path(cr);
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x, y + step);
                cairo_stroke(cr);
            }
        }
        break;
    }
    case BackdropPainter::Overlay: break;
    }
}

void cityStreet(cairo_t* cr, const Scene& s, BackdropPainter::Stage stage, Rng& rng)
{
    const double W = s.width, H = s.height, h = s.horizon;
    switch (stage) {
    case BackdropPainter::Sky:
        vgradient(cr, 0, 0, W, h, { { 0, hex(0x5fb0ee) }, { 1, hex(0xe0f0fb) } });
        break;
    case BackdropPainter::Far: {
        // the skyline behind the street
        for (double x = -20; x < W; x += rng.range(60, 110)) {
            // The width is drawn separately from the distance to the next building, so buildings
            // may overlap, and later ones cover earlier ones.
            double w = rng.range(60, 120), top = h - rng.range(200, 380);
            Rgb c = mix(hex(0x8fa3c0), hex(0xe0f0fb), rng.range(0.35, 0.55));
            cairo_new_path(cr);
            cairo_rectangle(cr, x, top, w, h - top);
            setRgb(cr, c);
            cairo_fill(cr);
            for (double wy = top + 12; wy < h - 20; wy += 22)
                for (double wx = x + 8; wx < x + w - 10; wx += 18) {
                    cairo_new_path(cr);
                    cairo_rectangle(cr, wx, wy, 8, 10);
                    setRgb(cr, lighten(c, 0.3), 0.8);
                    cairo_fill(cr);
                }
        }
        break;
    }
    case BackdropPainter::Ground: {
        // Fixed offsets split the ground from top to bottom: far pavement to `h` + 82, a kerb of
        // 12, the road to `h` + 290, a kerb of 14, then the near pavement. The scene must be
        // taller than that for the near side to show.
        const double kerb = h + 82, roadEnd = h + 290;
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, h, W, kerb - h);
        fillGradient(cr, h, kerb, hex(0xd6d0c6), hex(0xc2bbb0));
        for (double x = 0; x < W; x += 64) {
            cairo_new_path(cr);
            cairo_move_to(cr, x, h);
            // Joints lean left on their way down, here by 8 and on the wider near pavement by 20.
            cairo_line_to(cr, x - 8, kerb);
            setRgb(cr, hex(0xa8a196), 0.8);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, kerb, W, 12);
        setRgb(cr, hex(0x8d8a86));
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, kerb + 12, W, roadEnd - kerb - 12);
        fillGradient(cr, kerb, roadEnd, hex(0x5d5f68), hex(0x4a4c55));
        // Works out to `h` + 198, which is 6 below the true middle of the road, so the far lane
        // looks narrower.
        double mid = (kerb + 12 + roadEnd) / 2 + 6;
        // Dashes of 64 repeat every 120, which leaves gaps of 56. The random start varies where
        // the first one falls.
        for (double x = rng.range(0, 60); x < W; x += 120) {
            cairo_new_path(cr);
            cairo_rectangle(cr, x, mid - 4, 64, 8);
            setRgb(cr, hex(0xf2f0e6), 0.9);
            cairo_fill(cr);
        }
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, roadEnd, W, 14);
        setRgb(cr, hex(0x8d8a86));
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, roadEnd + 14, W, H - roadEnd);
        fillGradient(cr, roadEnd, H, hex(0xd8d2c8), hex(0xbfb8ac));
        for (double x = 0; x < W; x += 90) {
            cairo_new_path(cr);
            cairo_move_to(cr, x, roadEnd + 14);
            cairo_line_to(cr, x - 20, H);
            setRgb(cr, hex(0xa8a196), 0.8);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
        cairo_move_to(cr, 0, roadEnd + 80);
        cairo_line_to(cr, W, roadEnd + 80);
        setRgb(cr, hex(0xa8a196), 0.8);
        // Still uses the line width of 2 set in the loop above.
        cairo_stroke(cr);
        break;
    }
    case BackdropPainter::Overlay: break;
    }
}

void underwater(cairo_t* cr, const Scene& s, BackdropPainter::Stage stage, Rng& rng)
{
    const double W = s.width, H = s.height, h = s.horizon;
    switch (stage) {
    case BackdropPainter::Sky: {
        // Water fills the whole height and not just the part above the horizon, as there is no air
        // in this theme.
        vgradient(cr, 0, 0, W, H, { { 0, hex(0x3cc0ec) }, { 0.55, hex(0x1886c4) }, { 1, hex(0x0d5a94) } });
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        // The bright surface strip has a wavy lower edge between 12 and 24 from the top.
        for (double x = 0; x <= W; x += 10)
            cairo_line_to(cr, x, 18 + 6 * std::sin(x / 40.0));
        cairo_line_to(cr, W, 0);
        cairo_close_path(cr);
        setRgb(cr, hex(0xaef0ff), 0.55);
        cairo_fill(cr);
        break;
    }
    case BackdropPainter::Far:
        hills(cr, rng, W, h - 30, 40, h + 40, mix(hex(0x2a6a7a), hex(0x1886c4), 0.45), mix(hex(0x1e5a6a), hex(0x1886c4), 0.3));
        break;
    case BackdropPainter::Ground:
        // The sea floor is a hill outline too. Its bottom lies 10 below the picture, which hides
        // the rim stroke that also follows the lower side.
        hills(cr, rng, W, h + 6, 12, H + 10, hex(0xe8d49a), hex(0xb89a62));
        dots(cr, rng, 0, W, h + 20, H, 120, 1.5, 4, hex(0x8a7a5a), 0.35, 0.6);
        break;
    case BackdropPainter::Overlay:
        lightRays(cr, rng, s, 5, 0.12);
        for (int i = 0; i < 6; ++i) {
            double x = rng.range(40, W - 40), y = rng.range(80, H - 200);
            // Each column has five bubbles, 16 apart, shrinking from radius 3.5 to 1.9 as they
            // rise and swaying by up to 5. Since y is at least 80, the top one stays inside the
            // picture.
            for (int k = 0; k < 5; ++k) {
                cairo_new_path(cr);
                cairo_arc(cr, x + std::sin(k * 1.3) * 5, y - k * 16, 3.5 - k * 0.4, 0, 2 * Pi);
                setRgb(cr, hex(0xe8fbff), 0.75);
                cairo_set_line_width(cr, 1.5);
                cairo_stroke(cr);
            }
        }
        break;
    }
}

void space(cairo_t* cr, const Scene& s, BackdropPainter::Stage stage, Rng& rng)
{
    const double W = s.width, H = s.height, h = s.horizon;
    switch (stage) {
    case BackdropPainter::Sky: {
        vgradient(cr, 0, 0, W, H, { { 0, hex(0x090b26) }, { 0.6, hex(0x1f1650) }, { 1, hex(0x3a1f6a) } });
        for (int i = 0; i < 3; ++i) {
            double x = rng.range(0, W), y = rng.range(60, h - 60), r = rng.range(180, 320);
            Rgb c = i % 2 ? hex(0x6a3ab0) : hex(0x2a8ab0);
            // Each glow fades to full transparency at `r`. The rectangle can therefore cover the
            // whole picture without showing an edge.
            cairo_pattern_t* pat = cairo_pattern_create_radial(x, y, 0, x, y, r);
            cairo_pattern_add_color_stop_rgba(pat, 0, c.r, c.g, c.b, 0.35);
            cairo_pattern_add_color_stop_rgba(pat, 1, c.r, c.g, c.b, 0);
            cairo_set_source(cr, pat);
            cairo_new_path(cr);
            cairo_rectangle(cr, 0, 0, W, H);
            cairo_fill(cr);
            cairo_pattern_destroy(pat);
        }
        dots(cr, rng, 0, W, 0, h, 260, 0.6, 1.8, hex(0xffffff), 0.35, 1.0);
        break;
    }
    case BackdropPainter::Far: break;
    case BackdropPainter::Ground: {
        hillPath(cr, rng, W, h, 16, H + 10);
        // As in `hills`, the outline is copied for the rim before the gradient fill clears it.
        cairo_path_t* path = cairo_copy_path(cr);
        fillGradient(cr, h - 16, H, hex(0xb0aec0), hex(0x6c6a80));
        cairo_append_path(cr, path);
        setRgb(cr, hex(0xd8d6e6), 0.8);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_path_destroy(path);
        for (int i = 0; i < 14; ++i) {
            double y = rng.range(h + 30, H - 10), t = (y - h) / (H - h);
            // Craters grow with depth: halfway down the ground the base radius is 27, which the
            // random factor spreads from about 19 to 35.
            double x = rng.range(0, W), r = (14 + 26 * t) * rng.range(0.7, 1.3);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, 1, 0.38);
            cairo_new_path(cr);
            cairo_arc(cr, 0, 0, r, 0, 2 * Pi);
            setRgb(cr, hex(0x5a586c), 0.7);
            cairo_fill(cr);
            cairo_new_path(cr);
            // With y pointing down, these angles trace the lower part of the circle, so only the
            // near rim gets the highlight.
            cairo_arc(cr, 0, 0, r, 0.1 * Pi, 0.9 * Pi);
            // Restoring before the stroke keeps the line evenly 2 wide. Under the flattening scale
            // the pen would be squashed as well.
            cairo_restore(cr);
            setRgb(cr, hex(0xd0cee0), 0.8);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        break;
    }
    case BackdropPainter::Overlay: break;
    }
}

void snowyVillage(cairo_t* cr, const Scene& s, BackdropPainter::Stage stage, Rng& rng)
{
    const double W = s.width, H = s.height, h = s.horizon;
    switch (stage) {
    case BackdropPainter::Sky:
        vgradient(cr, 0, 0, W, h + 10, { { 0, hex(0x88b4e0) }, { 1, hex(0xe8f2fa) } });
        break;
    case BackdropPainter::Far: {
        // Steps are at most 300 and each half-width is at least 150, so the feet of neighbouring
        // mountains always meet.
        for (double x = rng.range(-100, 0); x < W + 100; x += rng.range(180, 300)) {
            double ph = rng.range(110, 200), pw = rng.range(150, 240);
            Rgb c = mix(hex(0x7890b4), hex(0xe8f2fa), 0.35);
            cairo_new_path(cr);
            cairo_move_to(cr, x - pw, h + 10);
            cairo_line_to(cr, x, h - ph);
            cairo_line_to(cr, x + pw, h + 10);
            cairo_close_path(cr);
            setRgb(cr, c);
            cairo_fill(cr);
            cairo_new_path(cr);
            // At 0.32 of the half-width the flank lies about 3 below 0.68 of the peak's height, so
            // these corners sit almost on it. The points after the summit make the ragged lower
            // edge of the snow.
            cairo_move_to(cr, x - pw * 0.32, h - ph * 0.68);
            cairo_line_to(cr, x, h - ph);
            cairo_line_to(cr, x + pw * 0.32, h - ph * 0.68);
            cairo_line_to(cr, x + pw * 0.14, h - ph * 0.74);
            cairo_line_to(cr, x, h - ph * 0.66);
            cairo_line_to(cr, x - pw * 0.16, h - ph * 0.74);
            cairo_close_path(cr);
            setRgb(cr, hex(0xf7fbff));
            cairo_fill(cr);
        }
        // Snowy hills go over the mountains to hide their straight base at `h` + 10.
        hills(cr, rng, W, h - 6, 14, h + 30, hex(0xf2f7fc), hex(0xdfe9f3));
        break;
    }
    case BackdropPainter::Ground: {
        cairo_new_path(cr);
        // Starts 10 below the horizon, still within the far hills, which reach down to `h` + 30.
        cairo_rectangle(cr, 0, h + 10, W, H - h);
        fillGradient(cr, h, H, hex(0xf4f8fc), hex(0xd6e2ee));
        for (int i = 0; i < 10; ++i) {
            double y = rng.range(h + 40, H), t = (y - h) / (H - h);
            cairo_save(cr);
            cairo_translate(cr, rng.range(0, W), y);
            cairo_scale(cr, 1, 0.2);
            cairo_new_path(cr);
            // Flattened to a fifth of its height by the scale: at t = 0.5 a drift shadow reaches
            // 160 to each side but only 32 up and down.
            cairo_arc(cr, 0, 0, 80 + 160 * t, 0, 2 * Pi);
            cairo_restore(cr);
            setRgb(cr, hex(0xb8cce0), 0.25);
            cairo_fill(cr);
        }
        winding(cr, rng, s, 150, hex(0xdce6f0), hex(0xc4d2e2));
        dots(cr, rng, 0, W, h + 20, H, 90, 1, 2, hex(0xffffff), 0.7, 1);
        break;
    }
    case BackdropPainter::Overlay:
        // The falling snow covers the full height, sky included.
        dots(cr, rng, 0, W, 0, H, 170, 1.4, 3.4, hex(0xffffff), 0.7, 0.95);
        break;
    }
}

void kitchenTable(cairo_t* cr, const Scene& s, BackdropPainter::Stage stage, Rng& rng)
{
    const double W = s.width, H = s.height, h = s.horizon;
    // Window side, paper and pattern come from separate bits of the seed and not from `rng`, so
    // stages can agree on them. Seed 0x1300 is even, so the window is on the left; 0x13 = 19 and
    // 19 % 5 = 4 picks the last paper; 0x1 is odd and gives stripes.
    const bool windowLeft = s.backdropSeed % 2 == 0;
    switch (stage) {
    case BackdropPainter::Sky: {
        const Rgb papers[] = { hex(0xf7e9c4), hex(0xd9ecd6), hex(0xd6e6f5), hex(0xf5d9d6), hex(0xe8e0f2) };
        Rgb paper = papers[(s.backdropSeed >> 8) % 5];
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, W, h + 10);
        setRgb(cr, paper);
        cairo_fill(cr);
        bool stripes = (s.backdropSeed >> 12) % 2;
        // Columns repeat every 60. In the dotted pattern every second row moves right by 30, half
        // a column: y = 30 gives row 0 and y = 90 gives row 1.
        for (double x = 0; x < W; x += 60) {
            cairo_new_path(cr);
            if (stripes)
                cairo_rectangle(cr, x, 0, 24, h + 10);
            else
                for (double y = 30; y < h; y += 60)
                    cairo_arc(cr, x + 30 + ((static_cast<int>(y) / 60) % 2) * 30, y, 6, 0, 2 * Pi);
            setRgb(cr, darken(paper, 0.06));
            cairo_fill(cr);
        }
        break;
    }
    case BackdropPainter::Far: {
        // a window with a view
        double wx = windowLeft ? 110 : W - 110 - 420, wy = 80, ww = 420, wh = h - 150;
        cairo_new_path(cr);
        // The frame is 14 wider than the glass on every side. Its middle is painted over by the
        // view.
        cairo_rectangle(cr, wx - 14, wy - 14, ww + 28, wh + 28);
        setRgb(cr, hex(0xf7f2e8));
        cairo_fill_preserve(cr);
        setRgb(cr, hex(0x8a7a6a));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, wx, wy, ww, wh);
        // `hills` draws across the full picture width, so this clip is what keeps the view inside
        // the glass.
        cairo_clip(cr);
        vgradient(cr, wx, wy, wx + ww, wy + wh, { { 0, hex(0x6ab8ee) }, { 1, hex(0xd8eefb) } });
        hills(cr, rng, W, wy + wh * 0.75, 16, wy + wh + 10, hex(0x86c766), hex(0x5cab45));
        cairo_new_path(cr);
        cairo_arc(cr, wx + ww * 0.7, wy + wh * 0.3, 26, 0, 2 * Pi);
        setRgb(cr, hex(0xffe066));
        cairo_fill(cr);
        // Lifts the clip before the bars and curtains, which extend beyond the glass.
        cairo_restore(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, wx + ww / 2, wy);
        cairo_line_to(cr, wx + ww / 2, wy + wh);
        cairo_move_to(cr, wx, wy + wh / 2);
        cairo_line_to(cr, wx + ww, wy + wh / 2);
        setRgb(cr, hex(0xf7f2e8));
        cairo_set_line_width(cr, 10);
        cairo_stroke(cr);
        // curtains
        for (int side = 0; side < 2; ++side) {
            // `dir` mirrors the shape: every x offset is multiplied by it, so one set of numbers
            // draws both curtains, each hanging inwards from its own side.
            double cx = side ? wx + ww + 6 : wx - 6, dir = side ? -1 : 1;
            cairo_new_path(cr);
            cairo_move_to(cr, cx - dir * 30, wy - 30);
            cairo_line_to(cr, cx + dir * 70, wy - 30);
            cairo_curve_to(cr, cx + dir * 40, wy + wh * 0.4, cx + dir * 60, wy + wh * 0.7, cx + dir * 20, wy + wh + 20);
            cairo_line_to(cr, cx - dir * 30, wy + wh + 20);
            cairo_close_path(cr);
            setRgb(cr, hex(0x7a3a4a));
            cairo_set_line_width(cr, 3);
            cairo_stroke_preserve(cr);
            setRgb(cr, hex(0xe8607a));
            cairo_fill(cr);
        }
        break;
    }
    case BackdropPainter::Ground: {
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, h, W, H - h);
        fillGradient(cr, h, H, hex(0xd8a46a), hex(0xa8703e));
        for (int i = 0; i < 16; ++i) {
            // Grain lines spread out towards the viewer, the first at about 1% of the table's
            // depth and the last at about 96%. The wave below is shifted by `i`, so neighbouring
            // lines are not copies.
            double y = h + (H - h) * std::pow((i + 0.5) / 16.0, 1.3);
            cairo_new_path(cr);
            cairo_move_to(cr, 0, y);
            for (double x = 0; x <= W; x += 40)
                cairo_line_to(cr, x, y + 3 * std::sin(x / 130.0 + i));
            setRgb(cr, hex(0x8a5a30), 0.35);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
        }
        // a table runner down the middle, in perspective
        double top0 = W * 0.36, top1 = W * 0.64, bot0 = W * 0.22, bot1 = W * 0.78;
        // The runner widens from 28% of the picture's width at the wall to 56% at the front edge.
        cairo_new_path(cr);
        cairo_move_to(cr, top0, h);
        cairo_line_to(cr, top1, h);
        cairo_line_to(cr, bot1, H);
        cairo_line_to(cr, bot0, H);
        cairo_close_path(cr);
        setRgb(cr, hex(0xf4f0e6));
        cairo_fill(cr);
        cairo_new_path(cr);
        for (int i = 1; i < 8; ++i) {
            // Using the same fraction on both edges makes the stripes fan out with the runner. All
            // seven share one path and one stroke.
            double t = i / 8.0;
            cairo_move_to(cr, top0 + (top1 - top0) * t, h);
            cairo_line_to(cr, bot0 + (bot1 - bot0) * t, H);
        }
        setRgb(cr, hex(0x9ec4e8), 0.7);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        // the wall's skirting where it meets the table
        cairo_new_path(cr);
        // Painted last so that it covers the seam, from 6 above the table's edge to 2 below it.
        cairo_rectangle(cr, 0, h - 6, W, 8);
        setRgb(cr, hex(0x7a5030));
        cairo_fill(cr);
        break;
    }
    case BackdropPainter::Overlay: break;
    }
}

void forest(cairo_t* cr, const Scene& s, BackdropPainter::Stage stage, Rng& rng)
{
    const double W = s.width, H = s.height, h = s.horizon;
    switch (stage) {
    case BackdropPainter::Sky:
        vgradient(cr, 0, 0, W, h + 10, { { 0, hex(0x7ec8ee) }, { 1, hex(0xe4f6e4) } });
        break;
    case BackdropPainter::Far:
        // Three rows from back to front, each lower than the last and with less of the pale sky
        // colour. The order matters, as nearer trees have to cover further ones.
        treeLine(cr, rng, W, h - 40, 54, mix(hex(0x3a7a5a), hex(0xe4f6e4), 0.55), true);
        treeLine(cr, rng, W, h - 18, 60, mix(hex(0x357a4a), hex(0xe4f6e4), 0.38), false);
        treeLine(cr, rng, W, h + 4, 62, mix(hex(0x2e6e42), hex(0xe4f6e4), 0.22), true);
        break;
    case BackdropPainter::Ground:
        cairo_new_path(cr);
        // Starts at the horizon and so hides the feet of the front row, which stand up to 8 below
        // it.
        cairo_rectangle(cr, 0, h, W, H - h);
        fillGradient(cr, h, H, hex(0x7ab85a), hex(0x4a8a3a));
        winding(cr, rng, s, 160, hex(0xc8a06a), hex(0xa07a48));
        tufts(cr, rng, W, h + 10, H, 160, hex(0x2f6e2f));
        dots(cr, rng, 0, W, h + 30, H, 80, 2, 4, hex(0xd28a3a), 0.4, 0.7);
        break;
    case BackdropPainter::Overlay: lightRays(cr, rng, s, 4, 0.1); break;
    }
}

void nightTown(cairo_t* cr, const Scene& s, BackdropPainter::Stage stage, Rng& rng)
{
    const double W = s.width, H = s.height, h = s.horizon;
    switch (stage) {
    case BackdropPainter::Sky:
        vgradient(cr, 0, 0, W, h + 10, { { 0, hex(0x0b1238) }, { 0.7, hex(0x26306a) }, { 1, hex(0x5a4a8a) } });
        // Stars stop at `h` - 150, which is 30 above the highest point the hills of the next stage
        // can reach.
        dots(cr, rng, 0, W, 0, h - 150, 120, 0.6, 1.6, hex(0xffffff), 0.4, 1);
        break;
    case BackdropPainter::Far:
        hills(cr, rng, W, h - 90, 30, h + 10, hex(0x1f2a52), hex(0x1a2446));
        dots(cr, rng, 0, W, h - 80, h - 10, 50, 1, 2, hex(0xffd97a), 0.5, 0.9);
        break;
    case BackdropPainter::Ground: {
        cairo_new_path(cr);
        // The paved strip ends at `h` + 42 and the grass starts at `h` + 40. The grass is painted
        // later, and the overlap of 2 prevents a gap.
        cairo_rectangle(cr, 0, h - 2, W, 44);
        fillGradient(cr, h, h + 42, hex(0x4a5272), hex(0x3c4462));
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, h + 40, W, H - h);
        fillGradient(cr, h + 40, H, hex(0x2e4a4a), hex(0x1e3434));
        winding(cr, rng, s, 190, hex(0x525a78), hex(0x3a4260));
        tufts(cr, rng, W, h + 50, H, 90, hex(0x15282a));
        break;
    }
    case BackdropPainter::Overlay: break;
    }
}

void desert(cairo_t* cr, const Scene& s, BackdropPainter::Stage stage, Rng& rng)
{
    const double W = s.width, H = s.height, h = s.horizon;
    switch (stage) {
    case BackdropPainter::Sky:
        vgradient(cr, 0, 0, W, h + 10, { { 0, hex(0x4aa4e4) }, { 0.65, hex(0xa8d8f0) }, { 1, hex(0xfbe4b0) } });
        break;
    case BackdropPainter::Far:
        hills(cr, rng, W, h - 28, 24, h + 20, mix(hex(0xe8b870), hex(0xfbe4b0), 0.4), hex(0xe0b06a));
        hills(cr, rng, W, h - 4, 14, h + 30, hex(0xeebf78), hex(0xe2ac62));
        break;
    case BackdropPainter::Ground: {
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, h + 10, W, H - h);
        fillGradient(cr, h, H, hex(0xf2cc86), hex(0xd9a45e));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 70; ++i) {
            // x may start 50 outside the picture, so ripples also cross the left edge.
            double y = rng.range(h + 30, H), t = (y - h) / (H - h), x = rng.range(-50, W);
            // Ripples get longer, thicker and more arched with depth: at t = 0.5 one is 100 long
            // and 2 thick.
            double len = 40 + 120 * t;
            cairo_new_path(cr);
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + len * 0.3, y - 6 * t - 2, x + len * 0.7, y - 6 * t - 2, x + len, y);
            setRgb(cr, hex(0xb8844a), 0.45);
            cairo_set_line_width(cr, 1 + 2 * t);
            cairo_stroke(cr);
        }
        break;
    }
    case BackdropPainter::Overlay: break;
    }
}

} // namespace

void BackdropPainter::paint(Canvas& canvas, const Scene& s, Stage stage)
{
    cairo_t* cr = canvas.cr();
    // The themes leave their colours, line widths and round caps set. The save and restore keep
    // those changes from the caller.
    cairo_save(cr);
    // Every stage gets its own generator, so a change to the draws of one stage leaves the others
    // as they were, and a stage can be painted without the ones before it.
    Rng rng(Rng::mix(s.backdropSeed, static_cast<std::uint64_t>(stage) + 1));
    switch (s.theme) {
    case Theme::Meadow: meadowLike(cr, s, stage, rng, false); break;
    case Theme::Farm: meadowLike(cr, s, stage, rng, true); break;
    case Theme::Beach: beach(cr, s, stage, rng); break;
    case Theme::Harbour: harbour(cr, s, stage, rng); break;
    case Theme::CityStreet: cityStreet(cr, s, stage, rng); break;
    case Theme::Underwater: underwater(cr, s, stage, rng); break;
    case Theme::Space: space(cr, s, stage, rng); break;
    case Theme::SnowyVillage: snowyVillage(cr, s, stage, rng); break;
    case Theme::KitchenTable: kitchenTable(cr, s, stage, rng); break;
    case Theme::Forest: forest(cr, s, stage, rng); break;
    case Theme::NightTown: nightTown(cr, s, stage, rng); break;
    case Theme::Desert: desert(cr, s, stage, rng); break;
    // Not a real theme. Listing it instead of adding a `default` lets the compiler warn when a new
    // theme has no case here.
    case Theme::Count: break;
    }
    // Applies to all themes, including those whose own overlay case is empty. It comes after the
    // theme's overlay, so it also darkens snow, bubbles and light rays near the corners.
    if (stage == Overlay)
        vignette(cr, s);
    cairo_restore(cr);
}

} // namespace levelgen
