// Sky and space: sun, moon, clouds, birds, balloons, stars, planets, asteroids and craft.
#include "PaintKit.h"

namespace levelgen::paint {

// bit 0: a smiling face
void paintSun(Canvas& c, const Prop& p)
{
    // Negative y is up, as in cairo, so the sun hangs above the origin. The longest rays reach 42
    // + 30 = 72 from the centre, just inside the 78 passed to the glow.
    const double cy = -75, r = 42;
    c.glow(0, cy, 78, p.primary, 0.45);
    for (int i = 0; i < 12; ++i) {
        // Twelve steps of Pi / 6 close the circle, and the extra 0.1 turns the rays slightly off
        // the axes.
        double a = i * Pi / 6 + 0.1;
        // Rays start 6 outside the disc. Even ones end at radius 72 and odd ones at 64, so long
        // and short alternate.
        double r1 = r + 6, r2 = r + ((i % 2) ? 22 : 30);
        c.begin();
        // Each ray is a triangle. Its two base corners lie 0.12 radians either side of the axis,
        // about 11.5 apart at radius 48, and its tip is at r2.
        c.poly({ std::cos(a - 0.12) * r1, cy + std::sin(a - 0.12) * r1, std::cos(a) * r2, cy + std::sin(a) * r2,
            std::cos(a + 0.12) * r1, cy + std::sin(a + 0.12) * r1 });
        c.fillLight(lighten(p.secondary, 0.1));
    }
    c.begin();
    c.circle(0, cy, r);
    c.rounded(p.primary, 1.6);
    if (has(p, 0)) {
        c.begin();
        c.circle(-14, cy - 8, 4.5);
        c.circle(14, cy - 8, 4.5);
        c.flat(hex(0x7a4a10));
        c.begin();
        // Cairo angles grow from +x towards +y, which is downwards here, so 0.25 Pi to 0.75 Pi
        // passes through the bottom of the circle and gives a smile. Angles through 1.5 Pi would
        // give a frown.
        cairo_arc(c.cr(), 0, cy + 4, 16, 0.25 * Pi, 0.75 * Pi);
        c.stroke(hex(0x7a4a10), 3.5);
        c.begin();
        c.circle(-24, cy + 6, 6);
        c.circle(24, cy + 6, 6);
        c.flat(p.accent, 0.45);
    }
}

// bit 0: craters
void paintMoon(Canvas& c, const Prop& p)
{
    const double cy = -50, R = 40, d = 26;
    c.glow(0, cy, 62, hex(0xfff6c8), 0.3);
    // The crescent is one disc of radius R less another shifted right by d. Their outlines cross
    // at x = d / 2 = 13, with h = sqrt(1600 - 169), about 37.8, above and below cy. phi, about 71
    // degrees, is the angle of the lower crossing seen from the first centre.
    const double h = std::sqrt(R * R - d * d / 4), phi = std::atan2(h, d / 2);
    c.begin();
    // The negative arc runs from the upper crossing round the left side to the lower one. A plain
    // cairo_arc with the same angles would take the short way on the right.
    cairo_arc_negative(c.cr(), 0, cy, R, -phi, phi);
    // This starts where the first arc ended, at x = 26 - 13 = 13, and returns to the upper
    // crossing through x = -14. The moon is therefore d = 26 thick at its middle.
    cairo_arc(c.cr(), d, cy, R, Pi - phi, Pi + phi);
    c.close();
    c.rounded(p.primary, 1.6);
    if (has(p, 0)) {
        c.begin();
        c.circle(-22, cy - 10, 6);
        c.circle(-14, cy + 16, 4.5);
        c.circle(-28, cy + 6, 3.5);
        c.flat(darken(p.primary, 0.18));
    }
}

// bit 0: a fifth puff on top; bit 1: a little grey rain-cloud belly
void paintCloud(Canvas& c, const Prop& p)
{
    Rng rng = shapeRng(p);
    c.begin();
    // The slab joins the puffs into one shape. The middle pair can be drawn up to 52 apart with
    // radii of only 22 each, which would leave a gap without it.
    c.roundRect(-88, -34, 176, 30, 15);
    double xs[] = { -58, -20, 22, 58 };
    for (double x : xs)
        c.circle(x + rng.range(-5, 5), -34 + rng.range(-6, 4), rng.range(22, 30));
    // The extra puff has fixed numbers and takes no random draws. It must join the path before the
    // paint call below to share the cloud's outline.
    if (has(p, 0))
        c.circle(4, -62, 20);
    c.shadedInk(p.primary, mix(p.primary, hex(0x8fa8c8), 0.55), 1.4, 0.05, 0.12);
    if (has(p, 1)) {
        c.begin();
        // The belly lies within the slab on all sides, y -18 to -6 against -34 to -4, so it needs
        // no clip.
        c.roundRect(-70, -18, 140, 12, 6);
        c.flat(hex(0xb9c4d6), 0.8);
    }
}

// bit 0: wings up (else down); bit 1: a crest
void paintBird(Canvas& c, const Prop& p)
{
    const double cy = -16;
    Rgb body = p.primary;
    // tail
    c.begin();
    // The tail comes first because its root at x = -14 is inside the body ellipse, which reaches
    // -16 and covers the join.
    c.poly({ -14, cy, -26, cy - 8, -24, cy + 6 });
    c.flatOutlined(darken(body, 0.1), 1.1);
    c.begin();
    c.ellipse(0, cy, 16, 9);
    c.shaded(body, 1.2);
    c.begin();
    c.circle(13, cy - 5, 7.5);
    c.shaded(body, 1.2);
    c.begin();
    // The beak's base at x = 19 is inside the head, whose edge is at 13 + 7.5 = 20.5, so no gap
    // shows between them.
    c.poly({ 19, cy - 7, 27, cy - 4, 19, cy - 2 });
    c.flatOutlined(hex(0xf5a623), 0.9);
    eye(c, 14, cy - 7, 2.4);
    if (has(p, 1)) {
        c.begin();
        c.poly({ 9, cy - 11, 8, cy - 19, 13, cy - 12, 15, cy - 18, 16, cy - 11 });
        c.flatOutlined(p.accent, 0.9);
    }
    // Both wing shapes go into this one path and share the paint call after the branch. The wing
    // is painted last to lie over the body. When down, its tip reaches cy + 15 = -1, still above
    // the origin line.
    c.begin();
    if (has(p, 0))
        c.poly({ -8, cy - 3, 4, cy - 4, -4, cy - 18, -12, cy - 16 });
    else
        c.poly({ -8, cy + 1, 4, cy + 0, -2, cy + 15, -10, cy + 12 });
    c.flatOutlined(darken(body, 0.12), 1.1);
}

// A hot-air balloon. bit 0: striped gores; bit 1: a band round its middle
void paintBalloon(Canvas& c, const Prop& p)
{
    const double cy = -84, rx = 36, ry = 40;
    // Builds the path without painting it, so the same outline serves the fill, both clips and the
    // final ink. A change of shape here keeps them all in step.
    auto envelope = [&] {
        c.begin();
        c.moveTo(0, cy + ry + 12);
        c.curveTo(-rx * 0.9, cy + ry * 0.6, -rx * 1.1, cy - ry * 0.2, -rx, cy - ry * 0.4);
        c.curveTo(-rx * 0.9, cy - ry * 1.25, rx * 0.9, cy - ry * 1.25, rx, cy - ry * 0.4);
        c.curveTo(rx * 1.1, cy - ry * 0.2, rx * 0.9, cy + ry * 0.6, 0, cy + ry + 12);
        c.close();
    };
    // ropes and basket
    c.begin();
    c.moveTo(-10, cy + ry + 6);
    // The ropes end 2 below the basket's top edge at -16, and the basket painted afterwards hides
    // those ends.
    c.lineTo(-9, -14);
    c.moveTo(10, cy + ry + 6);
    c.lineTo(9, -14);
    c.stroke(hex(0x5a4630), 1.6);
    c.begin();
    c.roundRect(-12, -16, 24, 16, 3);
    c.shaded(hex(0xb97d47), 1.4);
    envelope();
    c.rounded(p.primary, 1.8);
    if (has(p, 0)) {
        c.save();
        envelope();
        c.clipPath();
        for (double x : { -24.0, 0.0, 24.0 }) {
            c.begin();
            // The stripes are taller than the envelope, 56 either side of their centre, so the
            // clip gives them their ends.
            c.ellipse(x * 1.05, cy - 4, 6.5, ry * 1.4);
            c.flat(p.secondary);
        }
        c.restore();
    }
    if (has(p, 1)) {
        c.save();
        envelope();
        c.clipPath();
        c.begin();
        // The band is 1.2 times as wide as the nominal radius on each side, and the clip trims it
        // to the curve.
        c.rect(-rx * 1.2, cy + 4, rx * 2.4, 10);
        c.flat(p.accent == p.primary ? White : lighten(p.accent, 0.2));
        c.restore();
    }
    // The stripes and band are clipped to the path itself, so they cover the inner half of the
    // line drawn along it. Inking again at the end restores the edge.
    envelope();
    c.stroke(Canvas::ink(p.primary), 2.2);
}

// bit 0: a sparkle cross beside it
void paintStar(Canvas& c, const Prop& p)
{
    const double cy = -22;
    c.glow(0, cy, 26, p.primary, 0.45);
    c.begin();
    starPath(c, 0, cy, 19, 8.5);
    c.rounded(p.primary, 1.2);
    if (has(p, 0)) {
        c.begin();
        c.moveTo(15, cy - 17);
        c.lineTo(15, cy - 5);
        c.moveTo(9, cy - 11);
        c.lineTo(21, cy - 11);
        c.stroke(White, 2.2);
    }
}

// bit 0: a ring; bit 1: bands; bit 2: craters
void paintPlanet(Canvas& c, const Prop& p)
{
    const double cy = -65, r = 44;
    // Draws part of the tilted ring between two angles. The paint order makes it pass round the
    // planet: far half, then globe and markings, then near half.
    auto ring = [&](double from, double to) {
        c.save();
        c.translate(0, cy);
        c.rotate(-0.3);
        // Squashing after the rotation flattens the circle along its own tilted axes, to a
        // half-height of 64 * 0.28, about 18.
        c.scale(1, 0.28);
        c.begin();
        cairo_arc(c.cr(), 0, 0, 64, from, to);
        // Cairo keeps the path across a restore, so undoing the scale before the stroke gives a
        // line of even width on the squashed curve.
        c.restore();
        c.stroke(Canvas::ink(p.accent), 11);
        c.save();
        c.translate(0, cy);
        c.rotate(-0.3);
        c.scale(1, 0.28);
        c.begin();
        cairo_arc(c.cr(), 0, 0, 64, from, to);
        c.restore();
        // The accent stroke is 7 wide over ink 11 wide, leaving a 2 wide edge on both sides.
        c.stroke(p.accent, 7);
    };
    if (has(p, 0))
        ring(Pi, 2 * Pi);
    c.begin();
    c.circle(0, cy, r);
    c.rounded(p.primary, 1.8);
    if (has(p, 1)) {
        c.save();
        c.begin();
        // Clipping 1 inside the globe's radius keeps the bands off most of its outline.
        c.circle(0, cy, r - 1);
        c.clipPath();
        for (double y : { -18.0, 6.0, 24.0 }) {
            c.begin();
            c.ellipse(0, cy + y, r * 1.2, 5);
            c.flat(p.secondary, 0.75);
        }
        c.restore();
    }
    if (has(p, 2)) {
        c.begin();
        c.circle(-14, cy - 14, 7);
        c.circle(16, cy + 10, 5);
        c.circle(-4, cy + 22, 4);
        c.flat(darken(p.primary, 0.22), 0.8);
    }
    if (has(p, 0))
        ring(0, Pi);
}

// bit 0: craters
void paintAsteroid(Canvas& c, const Prop& p)
{
    Rng rng = shapeRng(p);
    c.begin();
    blobPath(c, rng, 0, -30, 32, 26, 9, 0.18);
    c.rounded(p.primary, 1.6);
    if (has(p, 0)) {
        c.begin();
        // The outline varies but the craters do not. Their far edges stay within about 19 of the
        // centre, against a smaller blob radius of 26.
        c.circle(-10, -36, 6);
        c.circle(9, -22, 4.5);
        c.circle(12, -40, 3.5);
        c.flat(darken(p.primary, 0.28), 0.85);
    }
}

// bit 0: a porthole; bit 1: a flame; bit 2: a band round the body
void paintRocket(Canvas& c, const Prop& p)
{
    if (has(p, 1)) {
        c.begin();
        c.moveTo(-10, -30);
        c.curveTo(-12, -12, -4, -6, 0, 0);
        c.curveTo(4, -6, 12, -12, 10, -30);
        c.close();
        c.fillLight(hex(0xffb03a));
        c.begin();
        c.moveTo(-5, -30);
        c.curveTo(-6, -18, -2, -14, 0, -10);
        c.curveTo(2, -14, 6, -18, 5, -30);
        c.close();
        c.fillLight(hex(0xfff0a0));
    }
    // fins
    c.begin();
    // The fins' inner edges at x = -16 and 16 are inside the hull, which is painted next and hides
    // their roots.
    c.poly({ -16, -70, -30, -34, -16, -40 });
    c.poly({ 16, -70, 30, -34, 16, -40 });
    c.shaded(p.secondary, 1.6);
    c.begin();
    c.moveTo(-17, -36);
    c.curveTo(-22, -80, -14, -120, 0, -148);
    c.curveTo(14, -120, 22, -80, 17, -36);
    c.close();
    c.rounded(p.primary, 1.8);
    // nose cone
    c.save();
    c.begin();
    // The same curve as the hull above, here used as a clip. The two must be changed together, or
    // the nose and band will not fit the body.
    c.moveTo(-17, -36);
    c.curveTo(-22, -80, -14, -120, 0, -148);
    c.curveTo(14, -120, 22, -80, 17, -36);
    c.close();
    c.clipPath();
    c.begin();
    // Only the hull between its tip at -148 and y = -120 takes this colour. The clip shapes the
    // rectangle into a cone.
    c.rect(-30, -160, 60, 40);
    c.flat(p.secondary);
    if (has(p, 2)) {
        c.begin();
        c.rect(-30, -62, 60, 9);
        c.flat(p.accent);
    }
    // The clip must end before the nozzle, which reaches y = -34, below the hull's base at -36.
    c.restore();
    c.begin();
    c.rect(-12, -40, 24, 6);
    c.flatOutlined(hex(0x6f7380), 1.2);
    if (has(p, 0)) {
        c.begin();
        c.circle(0, -92, 9);
        c.flatOutlined(hex(0x9aa3ad), 1.6);
        c.begin();
        c.circle(0, -92, 6);
        c.rounded(p.accent, 0.8);
    }
}

// bit 0: lights round the rim; bit 1: an antenna on the dome
void paintUfo(Canvas& c, const Prop& p)
{
    const double cy = -28;
    if (has(p, 1)) {
        c.begin();
        // The antenna's foot is inside the dome, whose top is at cy - 30, so the dome hides it.
        // The saucer in turn hides the dome's lower part.
        c.moveTo(0, cy - 22);
        c.lineTo(0, cy - 38);
        c.stroke(hex(0x5b6470), 2.4);
        c.begin();
        c.circle(0, cy - 40, 4);
        c.fillLight(hex(0xff6a5a));
    }
    c.begin();
    c.ellipse(0, cy - 10, 24, 20);
    c.shaded(hex(0xa9e0f5), 1.6, 0.4, 0.1);
    c.begin();
    c.ellipse(0, cy, 58, 15);
    c.rounded(p.primary, 1.8);
    c.begin();
    c.ellipse(0, cy + 8, 34, 7);
    c.flat(darken(p.primary, 0.3));
    if (has(p, 0)) {
        for (int i = -2; i <= 2; ++i) {
            c.begin();
            // The lights follow the curve of the rim: the middle one is at cy + 1 and the outer
            // two, with abs(i) = 2, are 3 higher at cy - 2.
            c.circle(i * 20, cy + 1 + std::abs(i) * -1.5, 4);
            c.fillLight(p.accent);
        }
    }
}

// bit 0: a dish aerial; bit 1: an antenna mast
void paintSatellite(Canvas& c, const Prop& p)
{
    const double cy = -30;
    for (int side : { -1, 1 }) {
        c.begin();
        c.moveTo(side * 14, cy);
        c.lineTo(side * 22, cy);
        c.stroke(hex(0x5b6470), 3);
        // A rectangle is placed by its left edge, so the two sides are not plain mirror values:
        // the panels span -64 to -22 and 22 to 64.
        double x0 = side < 0 ? -64 : 22;
        c.begin();
        c.rect(x0, cy - 12, 42, 24);
        c.shaded(p.secondary, 1.5, 0.3);
        c.begin();
        for (int i = 1; i < 4; ++i) {
            // Three lines at steps of 42 / 4 = 10.5, with the one across the middle, divide the
            // panel into eight cells.
            c.moveTo(x0 + i * 10.5, cy - 12);
            c.lineTo(x0 + i * 10.5, cy + 12);
        }
        c.moveTo(x0, cy);
        c.lineTo(x0 + 42, cy);
        c.stroke(lighten(p.secondary, 0.45), 1.2);
    }
    c.begin();
    c.roundRect(-14, cy - 16, 28, 32, 4);
    c.shaded(p.primary, 1.6);
    if (has(p, 0)) {
        c.begin();
        // Pi to 2 Pi is the upper half circle. Closing it draws the flat base along the top of the
        // body.
        cairo_arc(c.cr(), 0, cy - 16, 13, Pi, 2 * Pi);
        c.close();
        c.shaded(hex(0xe0e4e8), 1.4);
        c.begin();
        c.moveTo(0, cy - 18);
        c.lineTo(0, cy - 27);
        c.stroke(hex(0x5b6470), 2);
    }
    if (has(p, 1)) {
        c.begin();
        c.moveTo(6, cy + 16);
        c.lineTo(14, cy + 28);
        c.stroke(hex(0x5b6470), 2);
        c.begin();
        c.circle(14, cy + 28, 3);
        c.fillLight(p.accent);
    }
}

} // namespace levelgen::paint
