// Things that stand on the ground: rocks, logs, street furniture, boxes, beach toys.
#include "PaintKit.h"

namespace levelgen::paint {

// bit 0: moss on top; bit 1: a crack
void paintRock(Canvas& c, const Prop& p)
{
    // The two draws move just one control point each, by up to 4 units. The ends at y = 0 and the
    // join at (-4, -50) stay put, so a rock keeps its footing and the moss, snow and crack at
    // fixed places still fit. Swapping the draws or adding one before them would alter existing
    // rocks.
    Rng rng = shapeRng(p);
    c.begin();
    c.moveTo(-42, 0);
    c.curveTo(-46, -22, -30, -48 + rng.range(-4, 4), -4, -50);
    c.curveTo(24, -52 + rng.range(-4, 4), 44, -30, 42, 0);
    c.close();
    c.shaded(p.primary, 2, 0.25, 0.25);
    c.begin();
    c.ellipse(-14, -36, 12, 6);
    c.flat(lighten(p.primary, 0.35), 0.5);
    if (snowy(p))
        snowCap(c, -30, -40, 30, -42, 7);
    if (has(p, 0)) {
        c.begin();
        c.moveTo(-30, -38);
        c.curveTo(-20, -54, 18, -56, 30, -40);
        c.curveTo(16, -34, 6, -44, -4, -36);
        c.curveTo(-14, -30, -22, -40, -30, -38);
        c.close();
        c.shaded(hex(0x6cbf3a), 1.2);
    }
    if (has(p, 1)) {
        c.begin();
        c.moveTo(10, -48);
        c.lineTo(4, -34);
        c.lineTo(12, -24);
        c.lineTo(6, -10);
        c.stroke(darken(p.primary, 0.5), 2.4);
    }
}

// bit 0: a toadstool on top; bit 1: growth rings on the cut end
void paintLog(Canvas& c, const Prop& p)
{
    c.begin();
    c.roundRect(-58, -40, 106, 40, 8);
    c.shaded(p.primary, 2);
    c.begin();
    c.moveTo(-44, -26);
    c.lineTo(30, -26);
    c.moveTo(-36, -12);
    c.lineTo(40, -12);
    c.stroke(darken(p.primary, 0.25), 1.8);
    // The cut end is painted over the bark and hides where the lower grain line stops, at x = 40.
    // The rings use the same centre with smaller radii.
    c.begin();
    c.ellipse(46, -20, 13, 20);
    c.shaded(lighten(p.primary, 0.35), 1.8, 0.1);
    if (has(p, 1)) {
        c.begin();
        c.ellipse(46, -20, 8, 13);
        c.ellipse(46, -20, 3.5, 6);
        c.stroke(darken(p.primary, 0.2), 1.6);
    }
    if (snowy(p))
        snowCap(c, -54, -40, 34, -40, 6);
    // The toadstool follows the snow so that it stands in front of it. Its stem reaches -39, one
    // unit into the log whose top is at -40, and the cap is painted last to cover the stem's upper
    // end.
    if (has(p, 0)) {
        c.begin();
        c.rect(-22, -52, 7, 13);
        c.flatOutlined(White, 1);
        c.begin();
        c.moveTo(-32, -50);
        c.curveTo(-32, -64, -5, -64, -5, -50);
        c.close();
        c.rounded(p.accent, 1.3);
        c.begin();
        c.circle(-22, -56, 2.2);
        c.circle(-13, -53, 1.8);
        c.flat(White);
    }
}

// A round bale. bit 0: twine bands
void paintHayBale(Canvas& c, const Prop& p)
{
    c.begin();
    c.roundRect(-46, -62, 78, 62, 22);
    c.shaded(darken(p.primary, 0.05), 2);
    c.begin();
    c.ellipse(24, -31, 22, 31);
    c.shaded(lighten(p.primary, 0.1), 1.8);
    c.begin();
    // The arcs have radii 6, 12 and 18, sweep 4.8 radians each and start a little later every
    // time. No new sub-path is begun between them, so cairo joins the end of one to the start of
    // the next and the three read as one spiral.
    for (int i = 1; i < 4; ++i)
        cairo_arc(c.cr(), 24, -31, i * 6.0, 0.2 * i, 0.2 * i + 4.8);
    c.stroke(darken(p.primary, 0.3), 1.5);
    // The bands end at x = 1, just short of the round face, which starts at 2, so they stay on the
    // bale's side although they are painted after the face.
    if (has(p, 0)) {
        c.begin();
        c.rect(-22, -62, 5, 62);
        c.rect(-4, -62, 5, 62);
        c.flat(p.accent);
    }
    if (snowy(p))
        snowCap(c, -40, -62, 26, -62, 6);
}

// bit 0: a middle rail
void paintFence(Canvas& c, const Prop& p)
{
    // y is the rail's upper edge. The rails go before the posts, which then stand in front of
    // them; the optional one at -33 lies halfway between -46 and -20.
    auto rail = [&](double y) {
        c.begin();
        c.rect(-74, y, 148, 8);
        c.shaded(p.secondary, 1.4);
    };
    rail(-46);
    rail(-20);
    if (has(p, 0))
        rail(-33);
    for (double x : { -66.0, -22.0, 22.0, 66.0 }) {
        c.begin();
        c.poly({ x - 7, 0, x - 7, -52, x, -60, x + 7, -52, x + 7, 0 });
        c.shaded(p.primary, 1.6);
        if (snowy(p)) {
            c.begin();
            c.ellipse(x, -56, 8, 4);
            c.flatOutlined(Snow, 0.8);
        }
    }
}

// bit 0: armrests
void paintBench(Canvas& c, const Prop& p)
{
    // The frame is painted before the slats so that these cross in front of it. The upright
    // reaches down to -24 and the leg up to -26, which joins them into one support.
    for (double x : { -46.0, 42.0 }) {
        c.begin();
        c.rect(x, -26, 5, 26);
        c.rect(x - 2, -58, 5, 34);
        c.flatOutlined(p.secondary, 1.2);
    }
    for (double y : { -58.0, -46.0 }) {
        c.begin();
        c.roundRect(-60, y, 120, 9, 3);
        c.shaded(p.primary, 1.5);
    }
    c.begin();
    c.roundRect(-60, -30, 120, 9, 3);
    c.shaded(p.primary, 1.5);
    if (has(p, 0)) {
        for (int s : { -1, 1 }) {
            c.begin();
            c.moveTo(s * 56, -22);
            c.curveTo(s * 62, -34, s * 62, -38, s * 54, -40);
            // The armrest gets its outline from two strokes along one curve, 7 wide in ink and 4
            // wide in colour, leaving 1.5 units on either side. Both curves have to stay the same.
            c.stroke(Canvas::ink(p.secondary), 7);
            c.begin();
            c.moveTo(s * 56, -22);
            c.curveTo(s * 62, -34, s * 62, -38, s * 54, -40);
            c.stroke(p.secondary, 4);
        }
    }
    if (snowy(p)) {
        c.begin();
        c.roundRect(-58, -64, 116, 6, 3);
        c.flatOutlined(Snow, 0.8);
    }
}

// bit 0: a second lamp on the other side; bit 1: a hanging flower basket
void paintStreetLamp(Canvas& c, const Prop& p)
{
    // x is the lamp's middle, and everything in here is placed from it, so the second lamp is the
    // same drawing at -22. At night the glass is filled as a light and gets a glow; by day it is
    // shaded in a paler tone.
    auto lamp = [&](double x) {
        c.begin();
        c.poly({ x - 11, -176, x + 11, -176, x + 7, -156, x - 7, -156 });
        c.shaded(p.primary, 1.4);
        c.begin();
        c.rect(x - 6, -156, 12, 14);
        if (night(p)) {
            c.fillLight(p.accent);
            c.glow(x, -150, 58, p.accent, 0.45);
        } else {
            c.shaded(lighten(p.accent, 0.4), 1.2, 0.3);
        }
    };
    c.begin();
    c.rect(-11, -12, 22, 12);
    c.shaded(p.secondary, 1.4);
    c.begin();
    c.rect(-4, -170, 8, 160);
    c.shaded(p.secondary, 1.6, 0.3);
    // The arm comes before its lamp, so the hood covers the arm's end at -176. The arm on the
    // other side repeats these points with the signs of x turned.
    c.tube({ 0, -168, 8, -190, 22, -190, 22, -176 }, 4, p.secondary, 1.2);
    lamp(22);
    if (has(p, 0)) {
        c.tube({ 0, -168, -8, -190, -22, -190, -22, -176 }, 4, p.secondary, 1.2);
        lamp(-22);
    }
    if (has(p, 1)) {
        c.begin();
        c.moveTo(0, -118);
        c.lineTo(-16, -118);
        c.stroke(p.secondary, 2.5);
        c.begin();
        // From 0 to Pi the arc passes through the lowest point, which gives a bowl, and closing it
        // draws the flat rim. The flowers come afterwards and sit over that rim.
        cairo_arc(c.cr(), -16, -106, 9, 0, Pi);
        c.close();
        c.shaded(hex(0x9a6234), 1.2);
        c.begin();
        c.circle(-21, -108, 4);
        c.circle(-14, -110, 4);
        c.circle(-9, -106, 3.5);
        c.rounded(hex(0xe85fa4), 0.9);
    }
    if (snowy(p)) {
        c.begin();
        c.ellipse(22, -178, 12, 4);
        c.flatOutlined(Snow, 0.8);
    }
}

// bit 0: a yellow band; bit 1: a chained cap
void paintHydrant(Canvas& c, const Prop& p)
{
    c.begin();
    c.rect(-16, -8, 32, 8);
    c.shaded(darken(p.primary, 0.1), 1.4);
    c.begin();
    // The nozzle starts at x = -6 but the body, painted next, covers it up to 12, so only the 10
    // units beyond that remain visible.
    c.rect(-6, -34, 28, 10);
    c.shaded(p.primary, 1.4);
    c.begin();
    c.roundRect(-12, -46, 24, 40, 4);
    c.shaded(p.primary, 1.6);
    c.begin();
    // The dome's radius of 12 is half the body's width and its centre lies on the body's top, so
    // the two outlines meet.
    cairo_arc(c.cr(), 0, -46, 12, Pi, 2 * Pi);
    c.close();
    c.rounded(p.primary, 1.6);
    c.begin();
    c.rect(-3, -62, 6, 6);
    c.flatOutlined(p.primary, 1.2);
    if (has(p, 0)) {
        c.begin();
        c.rect(-12, -24, 24, 6);
        c.flat(p.secondary);
    }
    if (has(p, 1)) {
        c.begin();
        c.circle(-16, -30, 5);
        c.flatOutlined(p.accent, 1.2);
        c.begin();
        c.moveTo(-16, -25);
        c.curveTo(-18, -16, -8, -14, -6, -22);
        c.stroke(hex(0x5b6470), 1.5);
    }
}

// bit 0: the flag raised (else lowered)
void paintMailbox(Canvas& c, const Prop& p)
{
    c.begin();
    c.rect(-4, -50, 8, 50);
    c.shaded(hex(0x7d4b28), 1.4);
    c.begin();
    c.moveTo(-20, -48);
    c.lineTo(-20, -70);
    c.curveTo(-20, -86, 20, -86, 20, -70);
    c.lineTo(20, -48);
    c.close();
    c.shaded(p.primary, 1.8);
    c.begin();
    c.ellipse(-20, -61, 3, 12);
    c.flat(darken(p.primary, 0.3));
    c.begin();
    // The bit selects the polygon and nothing else; both flags start at the same foot by the box's
    // right side and are painted by the shared call below. Raised, the flag reaches up to -84;
    // lowered, it points outwards to x = 38.
    if (has(p, 0))
        c.poly({ 18, -60, 22, -60, 22, -84, 36, -84, 36, -74, 22, -74 });
    else
        c.poly({ 18, -60, 22, -60, 22, -64, 38, -64, 38, -56, 18, -56 });
    c.flatOutlined(p.secondary, 1.2);
    if (snowy(p)) {
        c.begin();
        // The lid's control points are at -86, but a curve between ends at -70 rises just three
        // quarters of the way, to -82, so that is where the snow lies.
        c.ellipse(0, -82, 18, 5);
        c.flatOutlined(Snow, 0.8);
    }
}

// bit 0: two middle hoops (else one); bit 1: a bung on the side
void paintBarrel(Canvas& c, const Prop& p)
{
    auto body = [&] {
        c.begin();
        c.moveTo(-22, 0);
        c.curveTo(-30, -24, -30, -48, -22, -72);
        c.lineTo(22, -72);
        c.curveTo(30, -48, 30, -24, 22, 0);
        c.close();
    };
    body();
    c.shaded(p.primary, 2);
    // Staves and hoops are plain lines and rectangles that take the barrel's bulge from the clip.
    // A hoop spans -32 to 32, wider than the belly's 28 on either side.
    c.save();
    body();
    c.clipPath();
    c.begin();
    for (double x : { -12.0, 0.0, 12.0 }) {
        c.moveTo(x, 0);
        c.lineTo(x, -72);
    }
    c.stroke(darken(p.primary, 0.22), 1.4);
    // These are the hoops' middle heights, with 3 units above and below each. The barrel is 72
    // tall, so the single middle hoop at -36 sits at half height and the pair at -30 and -42 lies
    // evenly around it.
    std::vector<double> hoops { -8, -64 };
    if (has(p, 0)) {
        hoops.push_back(-30);
        hoops.push_back(-42);
    } else {
        hoops.push_back(-36);
    }
    for (double y : hoops) {
        c.begin();
        c.rect(-32, y - 3, 64, 6);
        c.flat(p.secondary);
    }
    // The clip has to end here, since the lid's ellipse rises to -77, above the clipped outline's
    // top at -72, and its upper half would be lost.
    c.restore();
    c.begin();
    c.ellipse(0, -72, 22, 5);
    c.flatOutlined(darken(p.primary, 0.15), 1.4);
    if (has(p, 1)) {
        c.begin();
        c.circle(10, -22, 4);
        c.flatOutlined(darken(p.primary, 0.4), 1);
    }
    if (snowy(p)) {
        c.begin();
        c.ellipse(0, -74, 20, 5);
        c.flatOutlined(Snow, 0.8);
    }
}

// bit 0: a diagonal plank; bit 1: a painted mark
void paintCrate(Canvas& c, const Prop& p)
{
    c.begin();
    c.rect(-35, -68, 70, 68);
    c.shaded(p.primary, 2);
    c.begin();
    c.rect(-35, -68, 70, 68);
    c.rect(-28, -61, 56, 54);
    // Under the even-odd rule the area inside both rectangles counts as outside, so one fill
    // leaves a frame 7 units wide on all four sides. The rule stays set in the cairo context,
    // hence the return to winding: otherwise later shapes with overlapping parts would get holes.
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_EVEN_ODD);
    c.flat(darken(p.primary, 0.18));
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_WINDING);
    c.begin();
    c.moveTo(-28, -40);
    c.lineTo(28, -40);
    c.moveTo(-28, -22);
    c.lineTo(28, -22);
    c.stroke(darken(p.primary, 0.28), 1.4);
    if (has(p, 0)) {
        c.begin();
        c.poly({ -28, -12, -18, -7, 28, -56, 18, -61 });
        c.flatOutlined(darken(p.primary, 0.1), 1.2);
    }
    if (has(p, 1)) {
        c.begin();
        starPath(c, 0, -34, 12, 5);
        c.flat(p.accent, 0.9);
    }
    if (snowy(p)) {
        c.begin();
        c.roundRect(-36, -74, 72, 8, 4);
        c.flatOutlined(Snow, 0.8);
    }
}

// bit 0: a ribbon round it; bit 1: a bow on top; bit 2: polka dots
void paintPresent(Canvas& c, const Prop& p)
{
    c.begin();
    c.rect(-26, -46, 52, 46);
    c.shaded(p.primary, 1.8);
    c.begin();
    c.rect(-29, -52, 58, 10);
    c.shaded(lighten(p.primary, 0.08), 1.6);
    if (has(p, 2)) {
        c.begin();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
                c.circle(-16 + i * 16 + j * 8, -32 + j * 14, 3.4);
        c.flat(p.accent, 0.9);
    }
    // The ribbon comes after the dots so that it runs over them, and it covers box and lid in one
    // piece, from -52 to 0.
    if (has(p, 0)) {
        c.begin();
        c.rect(-5, -52, 10, 52);
        c.flatOutlined(p.secondary, 1);
    }
    if (has(p, 1)) {
        c.begin();
        // The two loops touch at x = 0, and the darker knot painted after them covers that point.
        c.ellipse(-9, -57, 9, 6);
        c.ellipse(9, -57, 9, 6);
        c.flatOutlined(p.secondary, 1.2);
        c.begin();
        c.circle(0, -55, 4);
        c.flatOutlined(darken(p.secondary, 0.15), 1);
    }
}

// bit 0: a hat; bit 1: a scarf; bit 2: buttons
void paintSnowman(Canvas& c, const Prop& p)
{
    // The balls overlap and go into one path, so they are shaded together as a single figure. The
    // joins are at about -55 between the lower two and -94 at the neck.
    c.begin();
    c.circle(0, -28, 30);
    c.circle(0, -74, 22);
    c.circle(0, -108, 17);
    c.shadedInk(p.primary, SnowInk, 1.6, 0.1, 0.15);
    c.tube({ -18, -80, -30, -90, -38, -98 }, 3, hex(0x7d4b28), 1);
    c.tube({ 18, -80, 30, -92, 36, -104 }, 3, hex(0x7d4b28), 1);
    c.begin();
    c.circle(-6, -112, 2.6);
    c.circle(6, -112, 2.6);
    c.flat(Black);
    c.begin();
    c.poly({ 0, -106, 16, -103, 0, -100 });
    c.flatOutlined(hex(0xf08a24), 1);
    if (has(p, 2)) {
        c.begin();
        c.circle(0, -82, 3);
        c.circle(0, -70, 3);
        c.circle(0, -40, 3.5);
        c.flat(Black);
    }
    if (has(p, 1)) {
        c.begin();
        // The scarf spans -95 to -87 and so lies over the neck, where the head ends at -91 and the
        // ball below begins at -96. The rectangle is its hanging end.
        c.roundRect(-18, -95, 36, 8, 4);
        c.rect(6, -92, 8, 22);
        c.shaded(p.secondary, 1.2);
    }
    if (has(p, 0)) {
        c.begin();
        c.rect(-17, -124, 34, 5);
        c.rect(-11, -136, 22, 13);
        c.shaded(p.accent, 1.2);
    }
}

// bit 0: a stripe on the seat; bit 1: a pull rope
void paintSled(Canvas& c, const Prop& p)
{
    c.begin();
    c.moveTo(-46, -4);
    c.lineTo(34, -4);
    c.curveTo(46, -4, 48, -16, 40, -20);
    // The runner is stroked in ink at 6 and again in colour at 3.5, which leaves an edge of 1.25
    // on either side. The seat comes later and covers the tops of the struts.
    c.stroke(Canvas::ink(p.secondary), 6);
    c.begin();
    c.moveTo(-46, -4);
    c.lineTo(34, -4);
    c.curveTo(46, -4, 48, -16, 40, -20);
    c.stroke(p.secondary, 3.5);
    for (double x : { -30.0, 22.0 }) {
        c.begin();
        c.rect(x, -18, 5, 14);
        c.flatOutlined(p.secondary, 1);
    }
    c.begin();
    c.roundRect(-44, -28, 80, 12, 4);
    c.shaded(p.primary, 1.6);
    if (has(p, 0)) {
        c.begin();
        c.rect(-40, -24, 72, 4);
        c.flat(p.accent);
    }
    if (has(p, 1)) {
        c.begin();
        c.moveTo(38, -20);
        c.curveTo(46, -36, 40, -40, 30, -42);
        c.stroke(hex(0x9a6234), 2);
    }
}

// A beach umbrella. bit 0: striped panels; bit 1: a bobble on top
void paintUmbrella(Canvas& c, const Prop& p)
{
    c.begin();
    c.moveTo(0, 0);
    c.lineTo(-6, -120);
    c.stroke(hex(0x5a4a3a), 5);
    // The pole leans from (0, 0) to (-6, -120), and the canopy is centred near its upper end
    // rather than on x = 0.
    const double cx = -6, cy = -118;
    auto canopy = [&] {
        c.begin();
        c.moveTo(cx - 66, cy + 6);
        c.curveTo(cx - 60, cy - 36, cx + 60, cy - 36, cx + 66, cy + 6);
        // The upper curve ends at the right rim, so the hem is traced from right to left: i = 4
        // starts at cx + 66 and i = 1 ends at cx - 66, where the outline began. Counting upwards
        // would draw lines across the canopy. The four arches rise to about cy - 1.5 between their
        // points.
        for (int i = 4; i > 0; --i) {
            double x1 = cx - 66 + i * 33.0 - 33, x2 = cx - 66 + i * 33.0;
            c.curveTo(x2 - 8, cy - 4, x1 + 8, cy - 4, x1, cy + 6);
        }
        c.close();
    };
    canopy();
    c.shaded(p.primary, 1.8);
    if (has(p, 0)) {
        c.save();
        canopy();
        c.clipPath();
        // The first and third of the four panels get colour, with middles at cx - 49.5 and cx +
        // 16.5. The wedges are 36 wide at the bottom for a panel of 33 and reach below the hem, so
        // the clip decides where they end. The outline is stroked again afterwards because they
        // run up to it.
        for (int i = 0; i < 4; i += 2) {
            double x = cx - 66 + i * 33.0 + 16.5;
            c.begin();
            c.poly({ cx, cy - 30, x - 18, cy + 12, x + 18, cy + 12 });
            c.flat(p.secondary);
        }
        c.restore();
        canopy();
        c.stroke(Canvas::ink(p.primary), 2.2);
    }
    if (has(p, 1)) {
        c.begin();
        c.circle(cx, cy - 30, 6);
        c.rounded(p.accent, 1.2);
    }
}

// bit 0: three colours (else two)
void paintBeachBall(Canvas& c, const Prop& p)
{
    const double cy = -24, r = 23;
    c.begin();
    c.circle(0, cy, r);
    c.rounded(p.secondary, 1.5);
    c.save();
    c.begin();
    c.circle(0, cy, r);
    c.clipPath();
    for (int i = 0; i < 3; ++i) {
        // The slices point to -90, 30 and 150 degrees and are 1 radian wide, about 57 degrees, so
        // gaps of about 63 degrees show the ball's base colour. Starting at the centre lets cairo
        // add the straight side of the slice. The arc's radius is 2 larger than the ball and the
        // clip trims it.
        double a = i * 2 * Pi / 3 - Pi / 2;
        c.begin();
        c.moveTo(0, cy);
        cairo_arc(c.cr(), 0, cy, r + 2, a - 0.5, a + 0.5);
        c.close();
        // If the accent equals the primary colour, the middle slice would look the same with and
        // without bit 0, so a lighter tone takes its place.
        Rgb third = p.accent == p.primary ? lighten(p.primary, 0.55) : p.accent;
        c.flat(i == 1 && has(p, 0) ? third : p.primary);
    }
    c.restore();
    c.begin();
    c.circle(0, cy, r);
    c.stroke(Canvas::ink(p.primary), 2.4);
    c.begin();
    c.circle(-7, cy - 9, 5);
    c.flat(White, 0.55);
}

// bit 0: a flag; bit 1: a door; bit 2: crenellations on the towers
void paintSandcastle(Canvas& c, const Prop& p)
{
    c.begin();
    c.rect(-44, -40, 88, 40);
    c.shaded(p.primary, 1.8);
    for (double x : { -36.0, 36.0 }) {
        c.begin();
        c.rect(x - 12, -66, 24, 66);
        c.shaded(lighten(p.primary, 0.06), 1.8);
        if (has(p, 2)) {
            c.begin();
            // Three merlons of 7 units and two gaps of 1.5 add up to the tower's width of 24.
            c.rect(x - 12, -74, 7, 8);
            c.rect(x + 5, -74, 7, 8);
            c.rect(x - 3.5, -74, 7, 8);
            c.shaded(lighten(p.primary, 0.06), 1.4);
        }
    }
    c.begin();
    c.poly({ -16, -40, -16, -70, 0, -86, 16, -70, 16, -40 });
    c.shaded(p.primary, 1.8);
    c.begin();
    for (int i = 0; i < 8; ++i)
        c.circle(-34 + i * 10, -18 + (i % 3) * 6, 1.6);
    c.flat(darken(p.primary, 0.25));
    if (has(p, 1)) {
        c.begin();
        c.moveTo(-9, 0);
        c.lineTo(-9, -16);
        cairo_arc(c.cr(), 0, -16, 9, Pi, 2 * Pi);
        c.lineTo(9, 0);
        c.close();
        c.flat(darken(p.primary, 0.45));
    }
    if (has(p, 0)) {
        c.begin();
        c.moveTo(0, -86);
        c.lineTo(0, -104);
        c.stroke(hex(0x5a4a3a), 2);
        c.begin();
        c.poly({ 0, -104, 18, -99, 0, -94 });
        c.flatOutlined(p.accent, 1);
    }
}

// bit 0: a spade in it; bit 1: a stripe
void paintBucket(Canvas& c, const Prop& p)
{
    // The spade is painted first because its handle starts at (6, -30), below the rim at -34, and
    // the bucket has to hide that end.
    if (has(p, 0)) {
        c.begin();
        c.moveTo(6, -30);
        c.lineTo(16, -48);
        c.stroke(hex(0x7d4b28), 3);
        c.begin();
        c.poly({ 14, -46, 24, -52, 26, -46, 18, -42 });
        c.flatOutlined(p.accent, 1.1);
    }
    c.begin();
    c.poly({ -20, -34, 20, -34, 15, 0, -15, 0 });
    c.shaded(p.primary, 1.7);
    c.begin();
    cairo_arc(c.cr(), 0, -34, 19, Pi, 2 * Pi);
    c.stroke(darken(p.primary, 0.3), 2);
    if (has(p, 1)) {
        c.begin();
        // The stripe follows the tapering sides, which narrow from 20 at the rim to 15 at the
        // ground: 18.5 at y = -24 and 17.3 at -16. Another height needs new widths.
        c.poly({ -18.5, -24, 18.5, -24, 17.3, -16, -17.3, -16 });
        c.flat(p.secondary);
    }
    c.begin();
    c.ellipse(0, -34, 20, 4);
    c.flatOutlined(darken(p.primary, 0.2), 1.2);
}

// bit 0: ridges
void paintShell(Canvas& c, const Prop& p)
{
    auto body = [&] {
        c.begin();
        c.moveTo(0, -2);
        c.curveTo(-24, -6, -20, -30, 0, -30);
        c.curveTo(20, -30, 24, -6, 0, -2);
        c.close();
    };
    body();
    c.rounded(p.primary, 1.4);
    if (has(p, 0)) {
        c.begin();
        // The angles are measured from straight up, so sine gives x and cosine the height: 0 leads
        // to (0, -27) and 0.9 to about (14, -18). The ridges fan out from one point, which the
        // small ellipse painted later covers.
        for (double a : { -0.9, -0.45, 0.0, 0.45, 0.9 }) {
            c.moveTo(0, -3);
            c.lineTo(std::sin(a) * 18, -3 - std::cos(a) * 24);
        }
        c.stroke(darken(p.primary, 0.3), 1.5);
    }
    c.begin();
    c.ellipse(0, -3, 6, 3);
    c.flatOutlined(darken(p.primary, 0.08), 1);
}

// bit 0: dots along the arms
void paintStarfish(Canvas& c, const Prop& p)
{
    c.begin();
    starPath(c, 0, -21, 21, 9);
    c.rounded(p.primary, 1.4);
    if (has(p, 0)) {
        c.begin();
        for (int i = 0; i < 5; ++i) {
            // Starting at -Pi / 2 puts the first dot straight above the middle, at (0, -32); the
            // others follow a fifth of a turn apart.
            double a = -Pi / 2 + i * 2 * Pi / 5;
            c.circle(std::cos(a) * 11, -21 + std::sin(a) * 11, 2.2);
        }
        c.circle(0, -21, 2.5);
        c.flat(p.accent);
    }
}

// bit 0: open, gold showing (else shut); bit 1: a padlock
void paintChest(Canvas& c, const Prop& p)
{
    c.begin();
    c.rect(-40, -38, 80, 38);
    c.shaded(p.primary, 1.9);
    if (has(p, 0)) {
        // The raised lid is painted before the gold, which lies in front of it. The heap spans -48
        // to -32 and so spills over the box's upper edge at -38. When shut, the lid is a curve
        // from the same edge that rises to -56.
        c.begin();
        c.poly({ -40, -38, 40, -38, 44, -62, -36, -62 });
        c.shaded(darken(p.primary, 0.15), 1.8);
        c.begin();
        c.ellipse(0, -40, 36, 8);
        c.circle(-14, -44, 7);
        c.circle(8, -46, 8);
        c.rounded(p.secondary, 1.2);
    } else {
        c.begin();
        c.moveTo(-40, -38);
        c.curveTo(-40, -62, 40, -62, 40, -38);
        c.close();
        c.shaded(lighten(p.primary, 0.05), 1.9);
    }
    c.begin();
    c.rect(-30, -56, 8, 56);
    c.rect(22, -56, 8, 56);
    c.flat(darken(p.secondary, 0.1), 0.9);
    if (has(p, 1)) {
        c.begin();
        c.roundRect(-7, -34, 14, 14, 3);
        c.shaded(p.accent, 1.2);
        c.begin();
        c.circle(0, -28, 2);
        c.flat(Black);
    }
}

} // namespace levelgen::paint
