/*
 * Draws the small shapes that the painters share, straight onto the caller's canvas. window, eye,
 * eyes and snowCap start their own paths and paint them, so a path still being built must be
 * finished before they are called. starPath and blobPath only add a closed outline, leaving the
 * begin before and the fill after to the caller. Nothing is kept between calls.
 */
#include "PaintKit.h"

namespace levelgen::paint {

void window(Canvas& c, const Prop& p, double x, double y, double w, double h, bool lit, bool cross)
{
    c.begin();
    c.roundRect(x, y, w, h, std::min(w, h) * 0.12);
    // By day a lit window still takes the glass branch, since lit counts only at night.
    if (lit && night(p)) {
        c.save();
        c.flatOutlined(hex(0x5a4a3a), 1.4);
        c.restore();
        c.begin();
        c.roundRect(x, y, w, h, std::min(w, h) * 0.12);
        c.fillLight(WindowLit);
        c.glow(x + w / 2, y + h / 2, std::max(w, h) * 0.9, WindowLit, 0.25);
    } else {
        c.shaded(night(p) ? hex(0x34406a) : WindowGlass, 1.4, 0.35, 0.1);
        // A glint across the glass.
        c.begin();
        c.poly({ x + w * 0.15, y + h * 0.85, x + w * 0.45, y + h * 0.15, x + w * 0.6, y + h * 0.15, x + w * 0.3,
            y + h * 0.85 });
        c.flat(White, night(p) ? 0.12 : 0.45);
    }
    if (cross) {
        c.begin();
        c.moveTo(x + w / 2, y);
        c.lineTo(x + w / 2, y + h);
        c.moveTo(x, y + h / 2);
        c.lineTo(x + w, y + h / 2);
        c.stroke(hex(0xf7f2e8), std::max(1.5, w * 0.1));
    }
}

void eye(Canvas& c, double x, double y, double r)
{
    c.begin();
    c.circle(x, y, r);
    c.flat(White);
    c.begin();
    c.circle(x + r * 0.25, y, r * 0.62);
    c.flat(Black);
    c.begin();
    c.circle(x + r * 0.05, y - r * 0.25, r * 0.24);
    c.flat(White);
}

void eyes(Canvas& c, double x, double y, double r, double gap)
{
    eye(c, x - gap / 2, y, r);
    eye(c, x + gap / 2, y, r);
}

void starPath(Canvas& c, double cx, double cy, double outer, double inner, double turn)
{
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart alternate outer and inner radius. With turn at -Pi / 2 the
        // first tip is (cx, cy - outer), the top, as y runs down.
        double a = turn + i * Pi / 5;
        double r = (i % 2) ? inner : outer;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            c.moveTo(x, y);
        else
            c.lineTo(x, y);
    }
    c.close();
}

void blobPath(Canvas& c, Rng& rng, double cx, double cy, double rx, double ry, int lumps, double rough)
{
    std::vector<double> rad(static_cast<std::size_t>(lumps));
    for (double& r : rad)
        r = 1.0 + rng.range(-rough, rough);
    auto pt = [&](int i, double& x, double& y) {
        double a = 2 * Pi * i / lumps;
        // lumps must be at least 1. The wrap also takes negative indices: with 8 lumps, -1 gives 7
        // and 9 gives 1, so the curve joins up smoothly.
        double r = rad[static_cast<std::size_t>((i % lumps + lumps) % lumps)];
        x = cx + std::cos(a) * rx * r;
        y = cy + std::sin(a) * ry * r;
    };
    // A closed Catmull-Rom curve through the lump points.
    double x0, y0;
    pt(0, x0, y0);
    c.moveTo(x0, y0);
    for (int i = 0; i < lumps; ++i) {
        double xa, ya, xb, yb, xc, yc, xd, yd;
        pt(i - 1, xa, ya);
        pt(i, xb, yb);
        pt(i + 1, xc, yc);
        pt(i + 2, xd, yd);
        c.curveTo(xb + (xc - xa) / 6, yb + (yc - ya) / 6, xc - (xd - xb) / 6, yc - (yd - yb) / 6, xc, yc);
    }
    c.close();
}

void snowCap(Canvas& c, double x0, double y0, double x1, double y1, double t)
{
    double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    c.begin();
    // The cap straddles the edge: with t = 6 it starts 1.8 above the line and hangs 5.4 below it
    // at the middle.
    c.moveTo(x0, y0 - t * 0.3);
    c.lineTo(x1, y1 - t * 0.3);
    c.curveTo(x1, y1 + t, mx + (x1 - x0) * 0.15, my + t * 0.4, mx, my + t * 0.9);
    c.curveTo(mx - (x1 - x0) * 0.15, my + t * 0.3, x0, y0 + t * 1.1, x0, y0 - t * 0.3);
    c.close();
    c.shadedInk(Snow, SnowInk, 1.2, 0.1, 0.08);
}

} // namespace levelgen::paint
