// Plants: trees, bushes, flowers, mushrooms, cacti, seaweed and coral.
#include "PaintKit.h"

namespace levelgen::paint {

// bit 0: fruit in the canopy; bit 1: a hollow in the trunk; bit 2: a branch stub with a leaf
void paintTree(Canvas& c, const Prop& p)
{
    // Only the three upper puffs draw from the stream, and no detail bit does, so switching fruit,
    // hollow or branch on or off leaves the canopy's shape alone.
    Rng rng = shapeRng(p);
    // trunk
    c.begin();
    c.moveTo(-14, 0);
    c.curveTo(-10, -30, -10, -70, -12, -100);
    c.lineTo(12, -100);
    c.curveTo(10, -70, 10, -30, 16, 0);
    c.close();
    c.shaded(p.secondary, 2);
    if (has(p, 2)) {
        c.tube({ 8, -62, 22, -70, 32, -78 }, 7, p.secondary, 1.6);
        c.begin();
        c.ellipse(36, -82, 9, 5);
        c.flatOutlined(p.primary, 1.2);
    }
    if (has(p, 1)) {
        c.begin();
        c.ellipse(0, -46, 6, 9);
        c.flat(hex(0x3a2414));
    }
    // canopy: overlapping puffs with one outline
    c.begin();
    const double cy = -138;
    c.circle(0, cy - 22, 42 + rng.range(-4, 4));
    c.circle(-38, cy + 4, 34 + rng.range(-4, 4));
    c.circle(38, cy + 4, 34 + rng.range(-4, 4));
    // The two lower puffs reach down to -138 + 26 + 30 = -82 and so hide the flat top of the trunk
    // at -100, which is why the canopy is painted after it.
    c.circle(-16, cy + 26, 30);
    c.circle(18, cy + 26, 30);
    c.shaded(p.primary, 2.2, 0.2, 0.22);
    // leafy highlights
    c.begin();
    c.circle(-14, cy - 34, 14);
    c.circle(-42, cy - 4, 10);
    c.flat(lighten(p.primary, 0.25), 0.6);
    if (snowy(p)) {
        c.begin();
        // With y down, these angles run over the top of the puff. The arc keeps the nominal radius
        // 42, but the 9 wide stroke spans 37.5 to 46.5 and so covers the puff's edge for radii
        // from 38 to 46.
        cairo_arc(c.cr(), 0, cy - 22, 42, 1.15 * Pi, 1.85 * Pi);
        c.stroke(Snow, 9);
    }
    if (has(p, 0)) {
        double fx[] = { -30, 8, 34, -10, 22 };
        double fy[] = { -10, -30, 6, 14, 28 };
        for (int i = 0; i < 5; ++i) {
            c.begin();
            c.circle(fx[i], cy + fy[i], 7);
            c.rounded(p.accent, 1.2);
        }
    }
}

// bit 0: cones or baubles; bit 1: a star on top
void paintPineTree(Canvas& c, const Prop& p)
{
    c.begin();
    c.rect(-9, -34, 18, 34);
    c.shaded(p.secondary, 1.8);
    // The tiers go from the bottom up, each later one covering the tip below it: the first ends at
    // -30 - 62 = -92, and the second starts at -88. Keep that overlap when changing a row, or the
    // tree falls apart into separate triangles.
    const double tiers[3][3] = { { -30, 54, 62 }, { -88, 44, 60 }, { -140, 32, 62 } }; // base y, half width, height
    for (const auto& t : tiers) {
        c.begin();
        c.moveTo(-t[1], t[0]);
        c.curveTo(-t[1] * 0.5, t[0] + 8, t[1] * 0.5, t[0] + 8, t[1], t[0]);
        c.lineTo(0, t[0] - t[2]);
        c.close();
        c.shaded(p.primary, 2, 0.18, 0.2);
        // At 0.45 of a tier's height its straight sides have narrowed to 0.55 of the half width,
        // so the cap ends on them. For the lowest tier that is x = -29.7 and 29.7 at y = -57.9.
        if (snowy(p))
            snowCap(c, -t[1] * 0.55, t[0] - t[2] * 0.45, t[1] * 0.55, t[0] - t[2] * 0.45, 6);
    }
    if (has(p, 0)) {
        double bx[] = { -30, 22, -14, 16, -4 };
        double by[] = { -40, -44, -98, -100, -150 };
        for (int i = 0; i < 5; ++i) {
            c.begin();
            c.circle(bx[i], by[i], 6);
            c.rounded(p.accent, 1.1);
        }
    }
    if (has(p, 1)) {
        c.begin();
        // The star is centred on the top tier's tip, -140 - 62 = -202, so it must move if that
        // tier changes.
        starPath(c, 0, -202, 15, 6.5);
        c.rounded(Gold, 1.2);
    }
}

// bit 0: coconuts under the fronds
void paintPalmTree(Canvas& c, const Prop& p)
{
    Rng rng = shapeRng(p);
    // The lean is drawn first, then an angle and a length for each frond. An extra draw in between
    // would change the fronds of existing props.
    double lean = rng.range(10, 26);
    // trunk: stacked segments along a curve
    for (int i = 0; i < 9; ++i) {
        double t = i / 9.0, t2 = (i + 1) / 9.0;
        // Squaring t keeps the foot upright and puts most of the bend near the top: with a lean of
        // 18, x is 2 at a third of the height, 8 at two thirds and 18 at the top.
        double x0 = lean * t * t, x1 = lean * t2 * t2;
        double y0 = -t * 175, y1 = -t2 * 175;
        double w0 = 13 - t * 5, w1 = 13 - t2 * 5;
        c.begin();
        // The upper edge is 2 wider on each side than the lower edge of the next segment, which
        // gives the trunk its stepped rings.
        c.poly({ x0 - w0, y0, x0 + w0, y0, x1 + w1 + 2, y1, x1 - w1 - 2, y1 });
        c.shaded(p.secondary, 1.4);
    }
    const double hx = lean, hy = -178;
    for (int i = 0; i < 7; ++i) {
        // The angles fan from 1.05 Pi to 1.95 Pi, left to right over the top, before the small
        // random shift.
        double a = Pi * (1.05 + i * 0.15) + rng.range(-0.06, 0.06);
        double len = 68 + rng.range(-6, 8);
        // Flattening by 0.7 and then adding 22 makes the outer fronds droop. At length 68 the
        // first tip ends about 15 below the crown, while the middle one still rises about 26 above
        // it.
        double ex = hx + std::cos(a) * len, ey = hy + std::sin(a) * len * 0.7 + 22;
        double mx = hx + std::cos(a) * len * 0.5, my = hy + std::sin(a) * len * 0.5 - 10;
        c.begin();
        c.moveTo(hx, hy);
        c.curveTo(mx - std::sin(a) * 12, my - 10, ex, ey - 8, ex, ey);
        c.curveTo(ex - 4, ey - 2, mx + std::sin(a) * 12, my + 10, hx, hy + 4);
        c.close();
        c.shaded(i % 2 ? p.primary : darken(p.primary, 0.08), 1.6);
    }
    if (has(p, 0)) {
        for (double dx : { -9.0, 4.0, 14.0 }) {
            c.begin();
            c.circle(hx + dx, hy + 12 + (dx > 0 ? 2 : 0), 8);
            c.rounded(p.accent, 1.3);
        }
    }
}

// bit 0: berries; bit 1: small blossoms
void paintBush(Canvas& c, const Prop& p)
{
    Rng rng = shapeRng(p);
    c.begin();
    // The puffs stop a little above the ground, so this slab fills the gaps under them and gives
    // the bush a level foot at y = 0.
    c.roundRect(-56, -30, 112, 30, 12);
    c.circle(-32, -30, 26 + rng.range(-3, 3));
    c.circle(2, -44, 28 + rng.range(-3, 3));
    c.circle(34, -30, 24 + rng.range(-3, 3));
    c.shaded(p.primary, 2, 0.2, 0.24);
    c.begin();
    c.circle(-6, -56, 10);
    c.circle(-36, -42, 8);
    c.flat(lighten(p.primary, 0.25), 0.55);
    if (snowy(p)) {
        c.begin();
        // As on the tree, the stroke is wide enough for the random radius: 7 around 28 spans 24.5
        // to 31.5, and the puff varies from 25 to 31.
        cairo_arc(c.cr(), 2, -44, 28, 1.2 * Pi, 1.8 * Pi);
        c.stroke(Snow, 7);
    }
    double bx[] = { -34, -8, 20, 38, 4, -20 };
    double by[] = { -30, -48, -40, -22, -20, -14 };
    if (has(p, 0)) {
        for (int i = 0; i < 6; ++i) {
            c.begin();
            c.circle(bx[i], by[i], 4.5);
            c.rounded(hex(0xd0304a), 0.9);
        }
    }
    if (has(p, 1)) {
        for (int i = 0; i < 4; ++i) {
            // Blossoms reuse the berry spots from the end of the list, shifted so that both can
            // show together. The first takes (-20, -14) and lands at (-14, -24), leaving that
            // berry's centre uncovered.
            double x = bx[5 - i] + 6, y = by[5 - i] - 10;
            c.begin();
            for (int k = 0; k < 5; ++k)
                c.circle(x + std::cos(k * 1.2566) * 4, y + std::sin(k * 1.2566) * 4, 3.4);
            c.flatOutlined(p.accent, 0.8);
            c.begin();
            c.circle(x, y, 2.2);
            c.flat(Gold);
        }
    }
}

namespace {

// Petals are spread evenly from the top and share one path. They reach 0.75r + 0.55r = 1.3r from
// the middle, so a bloom of radius 11 is 14.3 in reach. The centre comes last and covers the hole
// of 0.2r that the petals leave.
void bloom(Canvas& c, double x, double y, double r, Rgb petal, Rgb centre, int petals)
{
    c.begin();
    for (int k = 0; k < petals; ++k) {
        double a = k * 2 * Pi / petals - Pi / 2;
        c.ellipse(x + std::cos(a) * r * 0.75, y + std::sin(a) * r * 0.75, r * 0.55, r * 0.55);
    }
    c.rounded(petal, 1.2);
    c.begin();
    c.circle(x, y, r * 0.42);
    c.rounded(centre, 1);
}

} // namespace

// bit 0: a leaf on the stem; bit 1: a second, smaller bloom
void paintFlower(Canvas& c, const Prop& p)
{
    c.tube({ 0, 0, -2, -20, 3, -36, 0, -50 }, 3.5, p.secondary, 1.1);
    if (has(p, 0)) {
        c.begin();
        c.moveTo(0, -18);
        c.curveTo(8, -30, 18, -26, 16, -22);
        c.curveTo(12, -16, 4, -16, 0, -18);
        c.close();
        c.shaded(p.secondary, 1.1);
    }
    if (has(p, 1)) {
        // The side stem and its bloom come before the main bloom, which overlaps them and has to
        // stay in front.
        c.tube({ 0, -22, -8, -28, -12, -34 }, 2.6, p.secondary, 1);
        bloom(c, -12, -38, 7, lighten(p.primary, 0.15), p.accent, 5);
    }
    bloom(c, 0, -52, 11, p.primary, p.accent, 5);
}

// bit 0: a pair of leaves
void paintSunflower(Canvas& c, const Prop& p)
{
    c.tube({ 0, 0, 2, -30, -2, -60, 0, -90 }, 5, p.secondary, 1.4);
    if (has(p, 0)) {
        for (int s : { -1, 1 }) {
            c.begin();
            c.moveTo(0, -40);
            c.curveTo(s * 10, -56, s * 26, -52, s * 26, -46);
            c.curveTo(s * 18, -38, s * 8, -36, 0, -40);
            c.close();
            c.shaded(p.secondary, 1.2);
        }
    }
    const double cy = -96;
    c.begin();
    for (int k = 0; k < 12; ++k) {
        double a = k * Pi / 6;
        // The transform turns each petal's long axis outwards. Restoring it does not remove the
        // ellipse from the path, so all twelve are still there for the one shaded call after the
        // loop.
        c.save();
        c.translate(std::cos(a) * 17, cy + std::sin(a) * 17);
        c.rotate(a);
        c.ellipse(0, 0, 10, 5.5);
        c.restore();
    }
    c.shaded(p.primary, 1.2);
    c.begin();
    c.circle(0, cy, 13);
    c.rounded(p.accent, 1.2);
}

// bit 0: white spots on the cap
void paintMushroom(Canvas& c, const Prop& p)
{
    c.begin();
    c.moveTo(-9, 0);
    c.curveTo(-10, -14, -8, -22, -7, -28);
    c.lineTo(7, -28);
    c.curveTo(8, -22, 10, -14, 9, 0);
    c.close();
    c.shaded(p.secondary, 1.4, 0.1);
    // The cap is painted over the stem to hide its cut top: its lower edge dips to -21 in the
    // middle, below the stem's end at -28.
    c.begin();
    c.moveTo(-26, -24);
    c.curveTo(-26, -50, 26, -50, 26, -24);
    c.curveTo(14, -20, -14, -20, -26, -24);
    c.close();
    c.rounded(p.primary, 1.6);
    if (snowy(p)) {
        c.begin();
        c.moveTo(-18, -40);
        c.curveTo(-8, -52, 8, -52, 18, -40);
        c.stroke(Snow, 5);
    }
    if (has(p, 0)) {
        c.begin();
        c.circle(-12, -34, 4);
        c.circle(4, -40, 4.5);
        c.circle(15, -30, 3.2);
        c.circle(-2, -28, 2.6);
        c.flat(p.accent);
    }
}

// bit 0: left arm; bit 1: right arm; bit 2: a blossom on top
void paintCactus(Canvas& c, const Prop& p)
{
    // An arm is the same elbow stroked twice, ink at 22 and then colour at 17.6, which leaves a
    // rim of 2.2 on each side. The left arm runs from (-10, -52) out to (-28, -52) and up to (-28,
    // -82).
    auto arm = [&](int side, double y, double len, double up) {
        c.begin();
        c.moveTo(side * 10, y);
        c.lineTo(side * (14 + len), y);
        c.lineTo(side * (14 + len), y - up);
        c.stroke(Canvas::ink(p.primary), 22);
        c.begin();
        c.moveTo(side * 10, y);
        c.lineTo(side * (14 + len), y);
        c.lineTo(side * (14 + len), y - up);
        c.stroke(p.primary, 17.6);
    };
    if (has(p, 0))
        arm(-1, -52, 14, 30);
    if (has(p, 1))
        arm(1, -66, 12, 26);
    // The body follows the arms because they start at 10 from the middle, inside its half width of
    // 15, so it hides their open ends.
    c.begin();
    c.roundRect(-15, -112, 30, 112, 15);
    c.shaded(p.primary, 2.1);
    c.begin();
    for (double x : { -6.0, 6.0 }) {
        c.moveTo(x, -100);
        c.lineTo(x, -8);
    }
    c.stroke(darken(p.primary, 0.2), 1.6);
    if (has(p, 2)) {
        c.begin();
        for (int k = 0; k < 5; ++k) {
            double a = k * 1.2566 - Pi / 2;
            c.circle(std::cos(a) * 5.5, -114 + std::sin(a) * 5.5, 5);
        }
        c.rounded(p.accent, 1.1);
        c.begin();
        c.circle(0, -114, 3);
        c.flat(Gold);
    }
}

// bit 0: a third frond
void paintSeaweed(Canvas& c, const Prop& p)
{
    Rng rng = shapeRng(p);
    // The frond swings to one side, then the other, and ends half a sway off its root. With x =
    // -10 and sway = 10 it passes x = 0, then -20, and ends at -5. A negative sway mirrors this.
    auto frond = [&](double x, double h, double sway, Rgb col) {
        c.tube({ x, 0, x + sway, -h * 0.35, x - sway, -h * 0.7, x + sway * 0.5, -h }, 9, col, 1.5);
    };
    frond(-10, 120 + rng.range(-10, 10), 10, p.primary);
    frond(10, 96 + rng.range(-10, 10), -9, darken(p.primary, 0.1));
    if (has(p, 0))
        frond(0, 134, 12, lighten(p.primary, 0.12));
}

// bit 0: an extra branch
void paintCoral(Canvas& c, const Prop& p)
{
    c.tube({ 0, 0, -2, -30, -6, -50, -4, -80 }, 12, p.primary, 1.6);
    c.tube({ -2, -28, -20, -40, -30, -52, -34, -72 }, 10, p.primary, 1.6);
    c.tube({ 0, -24, 18, -36, 26, -50, 30, -68 }, 10, p.primary, 1.6);
    if (has(p, 0))
        c.tube({ -4, -52, 10, -60, 14, -72, 14, -86 }, 8, lighten(p.primary, 0.1), 1.4);
    // These are the end points of the three fixed branches above, so they must be changed together
    // or the pale knobs come loose from the coral.
    const double tips[3][2] = { { -4, -80 }, { -34, -72 }, { 30, -68 } };
    for (const auto& t : tips) {
        c.begin();
        c.circle(t[0], t[1], 6.5);
        c.rounded(lighten(p.primary, 0.2), 1.2);
    }
}

} // namespace levelgen::paint
