#pragma once

#include "Color.h"

#include <cairo.h>

#include <initializer_list>

namespace levelgen {

// The cartoon look in one place: every shape gets a vertical light-to-shade
// gradient and a dark outline of its own hue; round things get a highlight. The
// outline is stroked before the fill, so a path made of overlapping pieces (a
// tree's canopy, a cloud) shows one outer outline and no seams inside.
class Canvas {
public:
    explicit Canvas(cairo_t* cr) : m_cr(cr) {}

    cairo_t* cr() const { return m_cr; }

    // A colour grade laid over every colour drawn (a night scene pulls towards blue).
    // Lights drawn with `glow` and `fillLight` escape it.
    void setGrade(Rgb toward, double amount)
    {
        m_grade = toward;
        m_gradeAmount = amount;
    }
    Rgb graded(Rgb c) const { return m_gradeAmount > 0 ? mix(c, m_grade, m_gradeAmount) : c; }
    static Rgb ink(Rgb base);

    // ---- path building (current transform) ----
    void begin() { cairo_new_path(m_cr); }
    void circle(double cx, double cy, double r);
    void ellipse(double cx, double cy, double rx, double ry);
    void rect(double x, double y, double w, double h) { cairo_rectangle(m_cr, x, y, w, h); }
    void roundRect(double x, double y, double w, double h, double r);
    void poly(std::initializer_list<double> xy);
    void moveTo(double x, double y) { cairo_move_to(m_cr, x, y); }
    void lineTo(double x, double y) { cairo_line_to(m_cr, x, y); }
    void curveTo(double x1, double y1, double x2, double y2, double x3, double y3)
    {
        cairo_curve_to(m_cr, x1, y1, x2, y2, x3, y3);
    }
    void close() { cairo_close_path(m_cr); }

    // ---- painting the current path (each consumes it) ----
    void shaded(Rgb base, double outline = 2.2, double light = 0.22, double shade = 0.18);
    // As `shaded`, with an outline colour of one's own (soft things: clouds, snow, smoke).
    void shadedInk(Rgb base, Rgb inkColor, double outline, double light = 0.22, double shade = 0.18);
    void rounded(Rgb base, double outline = 2.2); // radial highlight, for balls, fruit, domes
    void flat(Rgb c, double alpha = 1.0);
    void flatOutlined(Rgb c, double outline = 2.2);
    void stroke(Rgb c, double width, double alpha = 1.0);
    // Unlit by the grade: windows at night, lamps, the sun.
    void fillLight(Rgb c, double alpha = 1.0);

    // ---- whole effects ----
    void shadow(double cx, double cy, double rx, double ry, double alpha = 0.22);
    void glow(double cx, double cy, double r, Rgb c, double alpha);
    // A thick line with a dark rim, for stems, branches, poles.
    void tube(std::initializer_list<double> xy, double width, Rgb c, double outline = 2.0);

    void save() { cairo_save(m_cr); }
    void restore() { cairo_restore(m_cr); }
    void translate(double x, double y) { cairo_translate(m_cr, x, y); }
    void scale(double sx, double sy) { cairo_scale(m_cr, sx, sy); }
    void rotate(double a) { cairo_rotate(m_cr, a); }
    void clipPath() { cairo_clip(m_cr); }

private:
    void setColor(Rgb c, double alpha = 1.0);

    cairo_t* m_cr;
    Rgb m_grade {};
    double m_gradeAmount = 0;
};

} // namespace levelgen
