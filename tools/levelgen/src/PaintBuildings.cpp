// Buildings. They are big, so their differences are in their details: a window,
// a chimney, a sign, a stripe.
#include "PaintKit.h"

namespace levelgen::paint {

namespace {

// Which windows of a building are lit at night: a fixed pattern from its shape seed.
bool litAt(const Prop& p, int i) { return (Rng::mix(p.shape, static_cast<std::uint64_t>(i) + 77) % 3) != 0; }

} // namespace

// bit 0: a chimney; bit 1: a second upstairs window; bit 2: a round window in the door;
// bit 3: shutters; bit 4: a flower box
void paintHouse(Canvas& c, const Prop& p)
{
    // Walls and roof are centred on x = 0: the walls run from -75 to 75 and up to -110, and the
    // ridge is at -188. The chimney is painted first, since its foot at -130 lies behind the roof
    // slope, which passes x = 34 at about -157 and covers it.
    const double w = 150, wallH = 110, roofH = 78;
    if (has(p, 0)) {
        c.begin();
        c.rect(34, -wallH - roofH + 8, 20, 50);
        c.shaded(hex(0xb5532e), 1.6);
        if (snowy(p)) {
            c.begin();
            c.roundRect(32, -wallH - roofH + 4, 24, 8, 4);
            c.flatOutlined(Snow, 0.8);
        }
    }
    c.begin();
    c.rect(-w / 2, -wallH, w, wallH);
    c.shaded(p.primary, 2, 0.12, 0.15);
    // roof
    c.begin();
    c.poly({ -w / 2 - 14, -wallH + 4, 0, -wallH - roofH, w / 2 + 14, -wallH + 4 });
    c.shaded(p.secondary, 2.2, 0.18, 0.2);
    c.begin();
    // These rows of tiles narrow in step with their height: i = 2 gives y = -145 and a half-width
    // of 44.5. The roof itself is 4 units taller than roofH because its eaves hang below the wall
    // top, so the lines stop just inside the slopes.
    for (int i = 1; i < 4; ++i) {
        double y = -wallH + 4 - roofH * i / 4.0;
        double half = (w / 2 + 14) * (1 - i / 4.0);
        c.moveTo(-half, y);
        c.lineTo(half, y);
    }
    c.stroke(darken(p.secondary, 0.25), 1.4);
    if (snowy(p)) {
        snowCap(c, -w / 2 - 14, -wallH + 2, 0, -wallH - roofH, 8);
        snowCap(c, 0, -wallH - roofH, w / 2 + 14, -wallH + 2, 8);
    }
    // door
    c.begin();
    c.roundRect(-16, -58, 32, 58, 6);
    c.shaded(p.accent, 1.8);
    c.begin();
    c.circle(9, -28, 2.6);
    c.flat(Gold);
    // Index 9 keeps the door's light apart from the windows, which use 0 to 2. litAt depends on
    // the shape seed and the index alone, so two windows with one index would be lit or dark
    // together.
    if (has(p, 2))
        window(c, p, -7, -50, 14, 14, litAt(p, 9), false);
    // windows
    auto win = [&](double x, double y, int i) {
        if (has(p, 3)) {
            c.begin();
            c.rect(x - 10, y, 9, 30);
            c.rect(x + 31, y, 9, 30);
            c.shaded(p.accent, 1.2);
        }
        window(c, p, x, y, 30, 30, litAt(p, i));
        if (has(p, 4)) {
            c.begin();
            c.rect(x - 3, y + 30, 36, 8);
            c.shaded(hex(0x9a6234), 1.2);
            c.begin();
            for (int k = 0; k < 4; ++k)
                c.circle(x + 3 + k * 8, y + 28, 3.6);
            c.rounded(hex(0xe8453c), 0.8);
        }
    };
    win(-58, -92, 0);
    win(28, -92, 1);
    // This window sits in the gable, from y = -154 to -124, and so must come after the roof. At
    // -154 the roof is still about 37 wide on either side, which leaves room for the shutters that
    // reach out to 25.
    if (has(p, 1))
        win(-15, -wallH - 44, 2);
}

// bit 0: a balcony; bit 1: a water tank on the roof; bit 2: an awning over the entrance;
// bit 3: one window with a potted plant
void paintBuilding(Canvas& c, const Prop& p)
{
    const double w = 150, h = 270;
    // The tank and the mast exclude each other, so the roof carries one or the other. The tank's
    // legs end at -278, behind the ledge painted later from -280 to -268, which hides their feet.
    if (has(p, 1)) {
        c.begin();
        c.rect(20, -h - 38, 10, 30);
        c.rect(46, -h - 38, 10, 30);
        c.flatOutlined(hex(0x5b6470), 1.2);
        c.begin();
        c.roundRect(14, -h - 64, 48, 32, 6);
        c.shaded(hex(0x9a6234), 1.6);
    } else {
        c.begin();
        c.moveTo(-40, -h);
        c.lineTo(-40, -h - 34);
        c.stroke(hex(0x5b6470), 2.5);
    }
    c.begin();
    c.rect(-w / 2, -h, w, h);
    c.shaded(p.primary, 2.1, 0.12, 0.16);
    c.begin();
    c.rect(-w / 2 - 6, -h - 10, w + 12, 12);
    c.shaded(p.secondary, 1.8);
    if (snowy(p)) {
        c.begin();
        c.roundRect(-w / 2 - 6, -h - 16, w + 12, 8, 4);
        c.flatOutlined(Snow, 0.8);
    }
    // i runs on across the rows, so the panes get indices 0 to 14 and each has its own light.
    // Columns start at x = -59, -15 and 29; rows are 44 apart from -252, and the last one ends at
    // -46, just above the door's top at -44.
    int i = 0;
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 3; ++col, ++i) {
            double x = -w / 2 + 16 + col * 44, y = -h + 18 + row * 44;
            window(c, p, x, y, 30, 30, litAt(p, i));
            // The plant belongs to index 5, the right pane of the second row. It is drawn inside
            // the loop, after its own pane, so that it stands in front of the glass.
            if (row == 1 && col == 2 && has(p, 3)) {
                c.begin();
                c.rect(x + 6, y + 18, 18, 12);
                c.shaded(hex(0xb5532e), 1);
                c.begin();
                c.circle(x + 11, y + 14, 6);
                c.circle(x + 19, y + 12, 6);
                c.rounded(hex(0x4caf50), 1);
            }
        }
    }
    if (has(p, 0)) {
        // This repeats the row formula for row 2 and adds the pane's height of 30, giving -134:
        // the slab lies right under the left pane of the third row, and the railing crosses its
        // lower 16 units. A change to the window grid has to be carried over here.
        double y = -h + 18 + 2 * 44 + 30;
        c.begin();
        c.rect(-w / 2 + 8, y, 50, 6);
        c.shaded(p.secondary, 1.4);
        c.begin();
        for (int k = 0; k <= 5; ++k) {
            c.moveTo(-w / 2 + 10 + k * 9.2, y);
            c.lineTo(-w / 2 + 10 + k * 9.2, y - 16);
        }
        c.moveTo(-w / 2 + 8, y - 16);
        c.lineTo(-w / 2 + 58, y - 16);
        c.stroke(Canvas::ink(p.secondary), 2.2);
    }
    c.begin();
    c.rect(-18, -44, 36, 44);
    c.shaded(p.accent, 1.8);
    // Index 20 lies beyond the 0 to 14 of the panes above, so the entrance is lit independently of
    // them.
    window(c, p, -12, -38, 24, 16, litAt(p, 20), false);
    if (has(p, 2)) {
        c.begin();
        c.poly({ -28, -50, 28, -50, 34, -38, -34, -38 });
        c.shaded(p.secondary, 1.5);
    }
}

// bit 0: a striped awning (else plain); bit 1: a sign board; bit 2: goods in the window
void paintShop(Canvas& c, const Prop& p)
{
    const double w = 170, h = 150;
    c.begin();
    c.rect(-w / 2, -h, w, h);
    c.shaded(p.primary, 2, 0.12, 0.15);
    c.begin();
    c.rect(-w / 2 - 4, -h - 8, w + 8, 10);
    c.shaded(darken(p.primary, 0.25), 1.6);
    if (snowy(p)) {
        c.begin();
        c.roundRect(-w / 2 - 4, -h - 14, w + 8, 8, 4);
        c.flatOutlined(Snow, 0.8);
    }
    if (has(p, 1)) {
        c.begin();
        c.roundRect(-46, -h + 8, 92, 26, 6);
        c.shaded(hex(0xf7f2e8), 1.6);
        c.begin();
        for (int k = 0; k < 5; ++k)
            c.roundRect(-36 + k * 15, -h + 16, 11, 10, 2);
        c.flat(p.accent);
    }
    window(c, p, -w / 2 + 12, -86, 86, 60, true, false);
    if (has(p, 2)) {
        c.begin();
        c.circle(-w / 2 + 32, -34, 10);
        c.circle(-w / 2 + 56, -34, 10);
        c.circle(-w / 2 + 80, -34, 10);
        c.rounded(hex(0xf08a24), 1.2);
    }
    c.begin();
    c.roundRect(30, -80, 40, 80, 5);
    c.shaded(p.accent, 1.8);
    window(c, p, 38, -72, 24, 26, true, false);
    // awning
    const double ay = -108, ah = 22;
    c.begin();
    c.poly({ -w / 2 - 6, ay + ah, -w / 2 + 4, ay, w / 2 - 4, ay, w / 2 + 6, ay + ah });
    c.shaded(p.secondary, 1.8);
    if (has(p, 0)) {
        // The step of 2 colours every other one of the nine panels, starting and ending with
        // white. The shift of the top corners falls by 1.8 per panel edge, from 8 on the left to
        // -8.2 on the right, so the stripes lean towards the middle as the awning's sides do.
        for (int k = 0; k < 9; k += 2) {
            double x0 = -w / 2 - 6 + k * (w + 12) / 9, x1 = x0 + (w + 12) / 9;
            c.begin();
            c.poly({ x0, ay + ah, x0 + 8 - k * 1.8, ay, x1 + 8 - (k + 1) * 1.8, ay, x1, ay + ah });
            c.flat(White);
        }
    }
    c.begin();
    for (int k = 0; k < 9; ++k) {
        double x0 = -w / 2 - 6 + k * (w + 12) / 9;
        c.moveTo(x0, ay + ah);
        // The radius is half a panel, about 10.1, so the scallops touch each other. The angle
        // falls from Pi to 0 through the lowest point and makes them hang below the edge; the
        // moveTo before it starts each one afresh.
        cairo_arc_negative(c.cr(), x0 + (w + 12) / 18, ay + ah, (w + 12) / 18, Pi, 0);
    }
    c.close();
    c.flatOutlined(has(p, 0) ? White : p.secondary, 1.2);
}

// bit 0: a loft door; bit 1: a cross on the doors; bit 2: a weathervane
void paintBarn(Canvas& c, const Prop& p)
{
    const double w = 180, wallH = 100;
    if (has(p, 2)) {
        c.begin();
        c.moveTo(0, -wallH - 80);
        c.lineTo(0, -wallH - 104);
        c.stroke(hex(0x37343f), 2.5);
        c.begin();
        c.poly({ -14, -wallH - 100, 10, -wallH - 104, 16, -wallH - 98, 10, -wallH - 96 });
        c.flatOutlined(hex(0x37343f), 1);
    }
    c.begin();
    c.poly({ -w / 2, 0, -w / 2, -wallH, -w / 2 + 26, -wallH - 52, 0, -wallH - 80, w / 2 - 26, -wallH - 52, w / 2,
        -wallH, w / 2, 0 });
    c.shaded(p.primary, 2.2, 0.12, 0.18);
    c.begin();
    c.moveTo(-w / 2 - 8, -wallH + 4);
    c.lineTo(-w / 2 + 26, -wallH - 54);
    c.lineTo(0, -wallH - 84);
    c.lineTo(w / 2 - 26, -wallH - 54);
    c.lineTo(w / 2 + 8, -wallH + 4);
    // The roof is a line stroked twice along the same points, 12 wide in ink and 8 wide in colour,
    // which leaves 2 units of outline on either side. The points have to be changed in both
    // places.
    c.stroke(Canvas::ink(hex(0x5a4a4a)), 12);
    c.begin();
    c.moveTo(-w / 2 - 8, -wallH + 4);
    c.lineTo(-w / 2 + 26, -wallH - 54);
    c.lineTo(0, -wallH - 84);
    c.lineTo(w / 2 - 26, -wallH - 54);
    c.lineTo(w / 2 + 8, -wallH + 4);
    c.stroke(hex(0x5a4a4a), 8);
    if (snowy(p)) {
        snowCap(c, -w / 2 - 8, -wallH + 2, 0, -wallH - 84, 8);
        snowCap(c, 0, -wallH - 84, w / 2 + 8, -wallH + 2, 8);
    }
    // doors
    c.begin();
    c.rect(-34, -72, 68, 72);
    c.flatOutlined(p.secondary, 1.6);
    c.begin();
    c.rect(-28, -66, 56, 66);
    c.flat(darken(p.primary, 0.08));
    c.begin();
    c.moveTo(0, -66);
    c.lineTo(0, 0);
    // The cross only adds lines to the open path, so one stroke paints it together with the gap
    // between the doors.
    if (has(p, 1)) {
        c.moveTo(-28, -66);
        c.lineTo(28, 0);
        c.moveTo(28, -66);
        c.lineTo(-28, 0);
    }
    c.stroke(p.secondary, 5);
    if (has(p, 0)) {
        c.begin();
        c.rect(-16, -wallH - 40, 32, 30);
        c.flatOutlined(p.secondary, 1.6);
        c.begin();
        c.rect(-11, -wallH - 35, 22, 22);
        c.flat(hex(0x3a2a24));
    }
    window(c, p, -w / 2 + 14, -74, 26, 26, litAt(p, 1));
    window(c, p, w / 2 - 40, -74, 26, 26, litAt(p, 2));
}

// bit 0: bands; bit 1: a ladder
void paintSilo(Canvas& c, const Prop& p)
{
    c.begin();
    c.rect(-32, -180, 64, 180);
    c.shaded(p.primary, 2, 0.3, 0.18);
    c.begin();
    // From Pi to 2 * Pi the arc runs over the top, because y points down. Its radius of 32 is half
    // the silo's width, so the dome meets the walls exactly. The snow uses the same circle but
    // leaves 0.15 * Pi free at either end.
    cairo_arc(c.cr(), 0, -180, 32, Pi, 2 * Pi);
    c.close();
    c.rounded(p.secondary, 2);
    if (snowy(p)) {
        c.begin();
        cairo_arc(c.cr(), 0, -180, 32, 1.15 * Pi, 1.85 * Pi);
        c.stroke(Snow, 8);
    }
    if (has(p, 0)) {
        for (double y : { -150.0, -100.0, -50.0 }) {
            c.begin();
            c.rect(-32, y, 64, 6);
            c.flat(darken(p.primary, 0.25));
        }
    }
    if (has(p, 1)) {
        c.begin();
        c.moveTo(14, -4);
        c.lineTo(14, -176);
        c.moveTo(24, -4);
        c.lineTo(24, -172);
        // Rungs run from -14 to -158 in steps of 12; the strict comparison leaves out -170 and so
        // gives thirteen.
        for (double y = -14; y > -170; y -= 12) {
            c.moveTo(14, y);
            c.lineTo(24, y);
        }
        c.stroke(hex(0x5b6470), 2);
    }
}

// bit 0: a door; bit 1: a window
void paintWindmill(Canvas& c, const Prop& p)
{
    c.begin();
    c.poly({ -40, 0, -26, -150, 26, -150, 40, 0 });
    c.shaded(p.primary, 2, 0.12, 0.15);
    c.begin();
    c.moveTo(-34, -146);
    c.curveTo(-34, -196, 34, -196, 34, -146);
    c.close();
    c.shaded(p.secondary, 2);
    if (snowy(p)) {
        c.begin();
        c.moveTo(-26, -168);
        c.curveTo(-16, -186, 16, -186, 26, -168);
        c.stroke(Snow, 6);
    }
    if (has(p, 0)) {
        c.begin();
        c.roundRect(-13, -40, 26, 40, 8);
        c.shaded(p.accent, 1.6);
    }
    if (has(p, 1))
        window(c, p, -11, -110, 22, 24, litAt(p, 3));
    // sails
    const double hx = 0, hy = -160;
    // The shape seed picks a whole angle from 0 to 89 degrees. With four sails a quarter turn
    // apart, a turn of 90 would look the same as 0.
    double turn = (p.shape % 90) * Pi / 180.0;
    for (int i = 0; i < 4; ++i) {
        // Each sail is drawn along the x axis with the hub as origin. Without the save and restore
        // the moves and turns would add up from one sail to the next. The cloth lies on one side
        // of the arm, and its three bars split it into four bays of 14.
        c.save();
        c.translate(hx, hy);
        c.rotate(turn + i * Pi / 2);
        c.begin();
        c.rect(6, -4, 68, 8);
        c.flatOutlined(hex(0x7d4b28), 1.2);
        c.begin();
        c.rect(16, 4, 56, 18);
        c.shaded(hex(0xf7f2e8), 1.4, 0.05);
        c.begin();
        for (int k = 1; k < 4; ++k) {
            c.moveTo(16 + k * 14, 4);
            c.lineTo(16 + k * 14, 22);
        }
        c.stroke(hex(0xb9a88a), 1.2);
        c.restore();
    }
    // The arms start 6 units from the centre, so a hub of radius 7 painted last covers their inner
    // ends.
    c.begin();
    c.circle(hx, hy, 7);
    c.rounded(hex(0x5b6470), 1.4);
}

// bit 0: three stripes (else two); bit 1: a window; bit 2: a railed gallery
void paintLighthouse(Canvas& c, const Prop& p)
{
    auto tower = [&] {
        c.begin();
        c.poly({ -30, 0, -20, -200, 20, -200, 30, 0 });
    };
    tower();
    c.shaded(p.primary, 2, 0.15, 0.15);
    c.save();
    tower();
    c.clipPath();
    int stripes = has(p, 0) ? 3 : 2;
    for (int i = 0; i < stripes; ++i) {
        // 170.0 keeps the division in floating point. Three stripes are placed from y = -40, -96.7
        // and -153.3, two from -40 and -125. They are 80 wide, more than the tower's 60 at its
        // foot, and the clip gives them its slanted ends.
        double y = -30 - i * (170.0 / stripes) - 10;
        c.begin();
        c.rect(-40, y - 22, 80, 24);
        c.flat(p.secondary);
    }
    c.restore();
    // The stripes run right up to the tower's edge, so the outline is stroked again on top, after
    // the restore so that its outer half is not clipped.
    tower();
    c.stroke(Canvas::ink(p.primary), 2.2);
    if (has(p, 1))
        window(c, p, -7, -134, 14, 20, true, false);
    // lamp room
    c.begin();
    c.rect(-26, -208, 52, 10);
    c.shaded(hex(0x37343f), 1.4);
    c.begin();
    c.rect(-16, -236, 32, 28);
    if (night(p)) {
        c.fillLight(p.accent);
        c.glow(0, -222, 48, p.accent, 0.5);
    } else {
        c.shaded(lighten(p.accent, 0.3), 1.6, 0.3);
    }
    c.begin();
    c.poly({ -20, -236, 0, -258, 20, -236 });
    c.shaded(p.secondary, 1.6);
    if (has(p, 2)) {
        c.begin();
        c.moveTo(-28, -208);
        c.lineTo(-28, -222);
        c.lineTo(28, -222);
        c.lineTo(28, -208);
        // The frame already draws the end posts at -28 and 28; the loop adds those between, at
        // -18, -8, 2, 12 and 22.
        for (double x = -18; x < 28; x += 10) {
            c.moveTo(x, -208);
            c.lineTo(x, -222);
        }
        c.stroke(hex(0x37343f), 2);
    }
}

// bit 0: a dark entrance; bit 1: a golden cap
void paintPyramid(Canvas& c, const Prop& p)
{
    const double w = 260, h = 150;
    c.begin();
    // Both faces share the edge from the tip to x = 58.5, which is 0.45 of the half-width, and the
    // lighter and darker fills make it a corner.
    c.poly({ -w / 2, 0, 0, -h, w / 2 * 0.45, 0 });
    c.shaded(lighten(p.primary, 0.08), 2, 0.15, 0.1);
    c.begin();
    c.poly({ w / 2 * 0.45, 0, 0, -h, w / 2, 0 });
    c.shaded(darken(p.primary, 0.22), 2, 0.1, 0.1);
    c.begin();
    for (int i = 1; i < 7; ++i) {
        double y = -h * i / 7.0;
        // t is the height as a fraction, and the face narrows by 1 - t, so the lines end on its
        // edges: i = 1 gives y = -21.4 and runs from -111.4 to 50.1.
        double t = i / 7.0;
        c.moveTo(-w / 2 * (1 - t), y);
        c.lineTo(w / 2 * 0.45 * (1 - t), y);
    }
    c.stroke(darken(p.primary, 0.22), 1.4);
    if (has(p, 0)) {
        c.begin();
        c.moveTo(-24, 0);
        c.lineTo(-24, -18);
        cairo_arc(c.cr(), -14, -18, 10, Pi, 2 * Pi);
        c.lineTo(-4, 0);
        c.close();
        c.flat(hex(0x3a2a1a));
    }
    if (has(p, 1)) {
        c.begin();
        // The cap is the top 0.14 of the lighter face. 0.86 and 0.14 have to add up to 1, or its
        // lower corners, here (-18.2, -129) and (8.2, -129), would leave the face's edges.
        c.poly({ -w / 2 * 0.14, -h * 0.86, 0, -h, w / 2 * 0.45 * 0.14, -h * 0.86 });
        c.rounded(p.accent, 1.4);
    }
}

} // namespace levelgen::paint
