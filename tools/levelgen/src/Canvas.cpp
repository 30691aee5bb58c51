/*
 * Turns simple shapes into outlined, shaded cartoon drawing on a cairo context. Shape calls add
 * pieces to the context's current path, and a painting call then colours that whole path and
 * clears it, so several pieces can share one outline and gradient. Shadows, glows and tubes
 * instead start a fresh path of their own, dropping whatever was being built. Ordinary colours
 * pass through the grade on their way to cairo, while glows, shadows and direct light fills skip
 * it.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace levelgen {

// The result is ungraded; callers hand it to setColor, which grades it once along with everything
// else.
Rgb Canvas::ink(Rgb base)
{
    return mix(darken(base, 0.62), hex(0x2a2038), 0.35);
}

void Canvas::setColor(Rgb c, double alpha)
{
    // Pass ungraded colours here: grading twice at amount 0.5 would pull a colour 0.75 of the way.
    Rgb g = graded(c);
    cairo_set_source_rgba(m_cr, g.r, g.g, g.b, alpha);
}

void Canvas::circle(double cx, double cy, double r)
{
    // Without a new sub-path, cairo would draw a line from the current point to the start of the
    // arc.
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, cx, cy, r, 0, 2 * std::numbers::pi);
    cairo_close_path(m_cr);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry)
{
    // A zero scale would put the cairo context into an error state, so an empty ellipse adds
    // nothing to the path.
    if (rx <= 0 || ry <= 0)
        return;
    cairo_save(m_cr);
    cairo_translate(m_cr, cx, cy);
    cairo_scale(m_cr, rx, ry);
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(m_cr);
    // Path points are already transformed when added, so the ellipse survives the restore and
    // later outlines keep an even width.
    cairo_restore(m_cr);
}

void Canvas::roundRect(double x, double y, double w, double h, double r)
{
    // Keeps opposite corners from overlapping: a 10 by 4 box asked for radius 3 gets 2, making its
    // short sides half circles.
    r = std::min({ r, w / 2, h / 2 });
    const double pi = std::numbers::pi;
    cairo_new_sub_path(m_cr);
    // Only the corners are drawn; cairo_arc joins each one to the end of the last with a straight
    // edge.
    cairo_arc(m_cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(m_cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(m_cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(m_cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(m_cr);
}

void Canvas::poly(std::initializer_list<double> xy)
{
    auto it = xy.begin();
    cairo_move_to(m_cr, it[0], it[1]);
    // Needs at least one x, y pair; an odd number left at the end is ignored.
    for (std::size_t i = 2; i + 1 < xy.size(); i += 2)
        cairo_line_to(m_cr, it[i], it[i + 1]);
    cairo_close_path(m_cr);
}

void Canvas::shaded(Rgb base, double outline, double light, double shade)
{
    shadedInk(base, ink(base), outline, light, shade);
}

void Canvas::shadedInk(Rgb base, Rgb inkColor, double outline, double light, double shade)
{
    double x0, y0, x1, y1;
    // Measured over the whole path before the fill clears it, so joined pieces share one gradient
    // from top to bottom.
    cairo_fill_extents(m_cr, &x0, &y0, &x1, &y1);
    if (outline > 0) {
        setColor(inkColor);
        // A stroke is centred on the path and the fill covers its inner half, so an outline of 2.2
        // is stroked 4.4 wide to show 2.2 outside.
        cairo_set_line_width(m_cr, outline * 2);
        cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(m_cr);
    }
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, y0, 0, y1);
    // Gradient stops bypass setColor, so each is graded here.
    Rgb top = graded(lighten(base, light));
    Rgb mid = graded(base);
    Rgb bottom = graded(darken(base, shade));
    cairo_pattern_add_color_stop_rgb(pat, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(pat, 0.45, mid.r, mid.g, mid.b);
    cairo_pattern_add_color_stop_rgb(pat, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(m_cr, pat);
    cairo_fill(m_cr);
    cairo_pattern_destroy(pat);
}

void Canvas::rounded(Rgb base, double outline)
{
    double x0, y0, x1, y1;
    cairo_fill_extents(m_cr, &x0, &y0, &x1, &y1);
    if (outline > 0) {
        setColor(ink(base));
        cairo_set_line_width(m_cr, outline * 2);
        cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(m_cr);
    }
    double w = x1 - x0, h = y1 - y0;
    // Puts the highlight up and to the left: a 100 by 60 box at the origin gets its centre at (35,
    // 18) and radius 85.
    double hx = x0 + w * 0.35, hy = y0 + h * 0.3;
    cairo_pattern_t* pat = cairo_pattern_create_radial(hx, hy, 0, hx, hy, std::max(w, h) * 0.85);
    Rgb hi = graded(lighten(base, 0.5));
    Rgb mid = graded(base);
    Rgb lo = graded(darken(base, 0.25));
    cairo_pattern_add_color_stop_rgb(pat, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(pat, 0.35, mid.r, mid.g, mid.b);
    cairo_pattern_add_color_stop_rgb(pat, 1, lo.r, lo.g, lo.b);
    cairo_set_source(m_cr, pat);
    cairo_fill(m_cr);
    cairo_pattern_destroy(pat);
}

void Canvas::flat(Rgb c, double alpha)
{
    setColor(c, alpha);
    cairo_fill(m_cr);
}

void Canvas::flatOutlined(Rgb c, double outline)
{
    setColor(ink(c));
    cairo_set_line_width(m_cr, outline * 2);
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
    // Preserve keeps the path for the fill below.
    cairo_stroke_preserve(m_cr);
    setColor(c);
    cairo_fill(m_cr);
}

void Canvas::stroke(Rgb c, double width, double alpha)
{
    setColor(c, alpha);
    cairo_set_line_width(m_cr, width);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(m_cr);
}

void Canvas::fillLight(Rgb c, double alpha)
{
    cairo_set_source_rgba(m_cr, c.r, c.g, c.b, alpha);
    cairo_fill(m_cr);
}

void Canvas::shadow(double cx, double cy, double rx, double ry, double alpha)
{
    if (rx <= 0 || ry <= 0)
        return;
    cairo_save(m_cr);
    cairo_translate(m_cr, cx, cy);
    cairo_scale(m_cr, rx, ry);
    cairo_pattern_t* pat = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(pat, 0, 0.05, 0.05, 0.12, alpha);
    cairo_pattern_add_color_stop_rgba(pat, 0.6, 0.05, 0.05, 0.12, alpha * 0.7);
    cairo_pattern_add_color_stop_rgba(pat, 1, 0.05, 0.05, 0.12, 0);
    // The pattern is fixed to the scaled space in force here, which stretches its unit circle into
    // the ellipse.
    cairo_set_source(m_cr, pat);
    cairo_new_path(m_cr);
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_fill(m_cr);
    cairo_pattern_destroy(pat);
    cairo_restore(m_cr);
}

void Canvas::glow(double cx, double cy, double r, Rgb c, double alpha)
{
    cairo_pattern_t* pat = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(pat, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(pat, 0.4, c.r, c.g, c.b, alpha * 0.45);
    cairo_pattern_add_color_stop_rgba(pat, 1, c.r, c.g, c.b, 0);
    cairo_set_source(m_cr, pat);
    cairo_new_path(m_cr);
    cairo_arc(m_cr, cx, cy, r, 0, 2 * std::numbers::pi);
    cairo_fill(m_cr);
    cairo_pattern_destroy(pat);
}

void Canvas::tube(std::initializer_list<double> xy, double width, Rgb c, double outline)
{
    // Rebuilt for each pass because cairo_stroke clears the path.
    auto path = [&] {
        auto it = xy.begin();
        cairo_new_path(m_cr);
        cairo_move_to(m_cr, it[0], it[1]);
        // Exactly eight numbers mean one Bezier curve, so four points never give straight
        // segments; other counts do.
        if (xy.size() == 8)
            cairo_curve_to(m_cr, it[2], it[3], it[4], it[5], it[6], it[7]);
        else
            for (std::size_t i = 2; i + 1 < xy.size(); i += 2)
                cairo_line_to(m_cr, it[i], it[i + 1]);
    };
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
    if (outline > 0) {
        path();
        setColor(ink(c));
        // Width 6 with outline 2 strokes 10 first, leaving a rim of 2 on each side of the body.
        cairo_set_line_width(m_cr, width + outline * 2);
        cairo_stroke(m_cr);
    }
    path();
    setColor(c);
    cairo_set_line_width(m_cr, width);
    cairo_stroke(m_cr);
}

} // namespace levelgen
