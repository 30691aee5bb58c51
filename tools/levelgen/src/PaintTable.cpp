// On the kitchen table and on its wall.
#include "PaintKit.h"

namespace levelgen::paint {

// bit 0: a stripe; bit 1: a heart; bit 2: steam rising
void paintCup(Canvas& c, const Prop& p)
{
    c.begin();
    c.ellipse(0, -2, 28, 5);
    c.shaded(lighten(p.primary, 0.1), 1.3);
    c.begin();
    c.circle(20, -22, 9);
    // The inner circle is a hole only under the even-odd rule. Both circles run the same way, so
    // the winding rule would fill the handle solid.
    c.circle(20, -22, 5);
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_EVEN_ODD);
    c.flatOutlined(p.primary, 1.3);
    // The fill rule stays set in the cairo context until changed, so it is put back at once for
    // later shapes.
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_WINDING);
    // Path only, used for both the fill and the stripe's clip. The body is painted after the
    // handle and hides the half of it left of x = 20.
    auto body = [&] {
        c.begin();
        c.moveTo(-20, -34);
        c.lineTo(20, -34);
        c.curveTo(20, -12, 14, -4, 0, -4);
        c.curveTo(-14, -4, -20, -12, -20, -34);
        c.close();
    };
    body();
    c.shaded(p.primary, 1.7);
    if (has(p, 0)) {
        c.save();
        body();
        c.clipPath();
        c.begin();
        c.rect(-22, -28, 44, 6);
        // A stripe in the cup's own colour would not show, so white takes its place when the two
        // colours are equal.
        c.flat(p.secondary == p.primary ? White : p.secondary);
        c.restore();
    }
    if (has(p, 1)) {
        c.begin();
        // The heart starts at its lower point, y = -12, climbs the left side to the notch at -21
        // and comes back down the mirrored right side.
        c.moveTo(0, -12);
        c.curveTo(-10, -18, -6, -26, 0, -21);
        c.curveTo(6, -26, 10, -18, 0, -12);
        c.close();
        c.flat(p.accent);
    }
    c.begin();
    // The drink's surface is centred on the body's straight top edge and is as wide, 20 each way,
    // so it turns that edge into a round rim.
    c.ellipse(0, -34, 20, 4);
    c.flatOutlined(hex(0x6b3f22), 1.2);
    if (has(p, 2)) {
        c.begin();
        // Two mirrored wisps in one path. The control points swing 6 to either side of each wisp's
        // x, which makes the S shape.
        c.moveTo(-6, -40);
        c.curveTo(-12, -44, 0, -46, -6, -50);
        c.moveTo(6, -40);
        c.curveTo(0, -44, 12, -46, 6, -50);
        c.stroke(hex(0xdfe6ef), 2.6, 0.95);
    }
}

// bit 0: dots round the rim; bit 1: a biscuit on it
void paintPlate(Canvas& c, const Prop& p)
{
    c.begin();
    c.ellipse(0, -14, 56, 14);
    c.shaded(p.primary, 1.6, 0.25);
    c.begin();
    c.ellipse(0, -14, 40, 9);
    c.flat(darken(p.primary, 0.06));
    if (has(p, 0)) {
        c.begin();
        for (int i = 0; i < 12; ++i) {
            double a = i * Pi / 6;
            // The dots run midway between the plate's two ellipses: (56 + 40) / 2 = 48 across and
            // (14 + 9) / 2 = 11.5 down.
            c.circle(std::cos(a) * 48, -14 + std::sin(a) * 11.5, 2.4);
        }
        // Dots of the plate's own colour would be lost on it, so equal colours fall back to a
        // fixed blue.
        c.flat(p.secondary == p.primary ? hex(0x2f7fe0) : p.secondary);
    }
    if (has(p, 1)) {
        c.begin();
        // The biscuit's centre is 4 above the plate's, so it seems to lie on top of the surface.
        c.ellipse(0, -18, 18, 7);
        c.shaded(hex(0xc8904a), 1.3);
        c.begin();
        c.circle(-6, -19, 2);
        c.circle(5, -17, 2);
        c.circle(1, -21, 1.8);
        c.flat(hex(0x5a3a20));
    }
}

// bit 0: a leaf on the stalk; bit 1: a bite out of it
void paintApple(Canvas& c, const Prop& p)
{
    c.begin();
    // The outline starts and ends in the dip at the top, where the stalk is planted later.
    c.moveTo(0, -38);
    c.curveTo(-10, -46, -24, -38, -22, -22);
    c.curveTo(-20, -6, -8, -2, 0, -4);
    c.curveTo(8, -2, 20, -6, 22, -22);
    c.curveTo(24, -38, 10, -46, 0, -38);
    c.close();
    c.rounded(p.primary, 1.6);
    if (has(p, 1)) {
        c.begin();
        // The bite is a pale disc centred on the apple's right edge at x = 22, painted over the
        // fruit and not cut out of it.
        c.circle(22, -22, 8);
        c.flat(hex(0xf7f0d8));
        c.begin();
        // Half Pi to one and a half Pi passes through the left side of the circle, so only the
        // edge that cuts into the apple is inked.
        cairo_arc(c.cr(), 22, -22, 8, Pi * 0.5, Pi * 1.5);
        c.stroke(Canvas::ink(p.primary), 1.8);
    }
    c.begin();
    c.moveTo(0, -38);
    c.curveTo(0, -44, 2, -48, 4, -50);
    c.stroke(hex(0x6b3f22), 2.6);
    if (has(p, 0)) {
        c.begin();
        // The leaf begins and ends at (2, -44), beside the stalk, so a moved stalk needs a moved
        // leaf.
        c.moveTo(2, -44);
        c.curveTo(8, -52, 16, -50, 18, -46);
        c.curveTo(12, -40, 6, -42, 2, -44);
        c.close();
        c.shaded(p.secondary, 1.1);
    }
}

// bit 0: a leaf
void paintOrange(Canvas& c, const Prop& p)
{
    c.begin();
    c.circle(0, -22, 21);
    c.rounded(p.primary, 1.6);
    c.begin();
    for (int i = 0; i < 7; ++i)
        c.circle(-10 + (i * 37 % 20), -30 + (i * 23 % 18), 0.9);
    c.flat(darken(p.primary, 0.2));
    c.begin();
    c.circle(0, -42, 2.4);
    c.flat(hex(0x6b7a2a));
    if (has(p, 0)) {
        c.begin();
        c.moveTo(1, -42);
        c.curveTo(8, -50, 18, -48, 18, -44);
        c.curveTo(12, -38, 6, -40, 1, -42);
        c.close();
        c.shaded(p.secondary, 1.1);
    }
}

// bit 0: a leaf
void paintPear(Canvas& c, const Prop& p)
{
    c.begin();
    // The path goes down the left side and up the right with mirrored control points, so a change
    // to one side needs the same change to the other.
    c.moveTo(0, -48);
    c.curveTo(-8, -48, -8, -34, -12, -28);
    c.curveTo(-22, -18, -18, -2, 0, -2);
    c.curveTo(18, -2, 22, -18, 12, -28);
    c.curveTo(8, -34, 8, -48, 0, -48);
    c.close();
    c.rounded(p.primary, 1.6);
    c.begin();
    c.moveTo(0, -48);
    c.lineTo(2, -58);
    c.stroke(p.accent, 2.4);
    if (has(p, 0)) {
        c.begin();
        // The leaf leaves the stalk part way up, at (2, -54), and points left, unlike those of the
        // apple and orange.
        c.moveTo(2, -54);
        c.curveTo(-6, -62, -16, -58, -16, -54);
        c.curveTo(-10, -48, -4, -50, 2, -54);
        c.close();
        c.shaded(p.secondary, 1.1);
    }
}

// bit 0: ripe brown spots
void paintBanana(Canvas& c, const Prop& p)
{
    auto body = [&] {
        c.begin();
        c.moveTo(-34, -24);
        // Two curves between the same tips make the crescent. The lower one sags to y = -9 in the
        // middle and the upper one to -15, so the fruit is 6 thick there.
        c.curveTo(-20, -4, 20, -4, 34, -24);
        c.curveTo(22, -12, -22, -12, -34, -24);
        c.close();
    };
    body();
    c.shaded(p.primary, 1.6);
    c.begin();
    // Short strokes carry on from the crescent's tips, 4 up on the right and 3 up on the left.
    c.moveTo(34, -24);
    c.lineTo(37, -28);
    c.moveTo(-34, -24);
    c.lineTo(-37, -27);
    c.stroke(p.secondary, 3);
    if (has(p, 0)) {
        c.begin();
        c.circle(-14, -12, 2.2);
        c.circle(-2, -10, 2.6);
        c.circle(10, -11, 2);
        c.circle(20, -14, 2.2);
        c.flat(hex(0x6b4a22));
    }
}

// bit 0: a knob on the lid; bit 1: dots; bit 2: a band
void paintTeapot(Canvas& c, const Prop& p)
{
    // The spout starts at (30, -30), inside the body's outline, and is painted first so that the
    // body covers its root.
    c.tube({ 30, -30, 46, -36, 48, -52, 56, -62 }, 8, p.primary, 1.5);
    c.begin();
    c.circle(-38, -38, 15);
    c.circle(-38, -38, 9);
    // Even-odd filling opens the handle's hole, as on the cup, and the winding rule is restored
    // after the paint call.
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_EVEN_ODD);
    c.flatOutlined(p.primary, 1.5);
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_WINDING);
    auto body = [&] {
        c.begin();
        c.moveTo(-34, -8);
        c.curveTo(-44, -30, -34, -60, 0, -60);
        c.curveTo(34, -60, 44, -30, 34, -8);
        c.close();
    };
    body();
    c.rounded(p.primary, 1.9);
    // One clip serves both decorations, and it is skipped when neither bit is set.
    if (has(p, 1) || has(p, 2)) {
        c.save();
        body();
        c.clipPath();
        if (has(p, 2)) {
            c.begin();
            c.rect(-44, -36, 88, 8);
            c.flat(p.secondary == p.primary ? White : p.secondary);
        }
        if (has(p, 1)) {
            c.begin();
            for (int i = 0; i < 4; ++i)
                c.circle(-22 + i * 15, -18 - (i % 2) * 4, 3.4);
            c.flat(p.accent);
        }
        c.restore();
    }
    c.begin();
    // The foot overlaps the body's flat bottom at y = -8 and so covers that edge.
    c.roundRect(-30, -10, 60, 8, 4);
    c.shaded(darken(p.primary, 0.1), 1.4);
    c.begin();
    c.ellipse(0, -60, 20, 6);
    c.shaded(darken(p.primary, 0.08), 1.4);
    if (has(p, 0)) {
        c.begin();
        // The knob's lowest point, -70 + 6 = -64, is 2 below the lid's top at -66, so the two
        // touch.
        c.circle(0, -70, 6);
        c.rounded(p.accent, 1.2);
    }
}

// bit 0: a label; bit 1: a checked cloth over the lid
void paintJar(Canvas& c, const Prop& p)
{
    c.begin();
    // The contents are 2 narrower than the glass on each side and stop 4 below its top, so a rim
    // of empty glass shows round them.
    c.roundRect(-22, -56, 44, 56, 8);
    c.shaded(p.secondary, 1.6, 0.25);
    c.begin();
    // The glass is a faint tint laid over the contents. It must follow them, and its outline is a
    // separate stroke so that it keeps full strength.
    c.roundRect(-24, -60, 48, 60, 9);
    c.flat(p.primary, 0.35);
    c.begin();
    c.roundRect(-24, -60, 48, 60, 9);
    c.stroke(Canvas::ink(p.primary), 2);
    c.begin();
    c.rect(-14, -52, 5, 40);
    c.flat(White, 0.5);
    if (has(p, 0)) {
        c.begin();
        // The label is painted after the highlight and covers the part of it that would cross the
        // paper.
        c.roundRect(-16, -36, 32, 18, 3);
        c.flatOutlined(hex(0xf7f2e8), 1.1);
        c.begin();
        c.moveTo(-10, -27);
        c.lineTo(10, -27);
        c.stroke(darken(p.secondary, 0.2), 2);
    }
    c.begin();
    c.rect(-20, -68, 40, 10);
    c.shaded(p.accent, 1.5);
    if (has(p, 1)) {
        c.begin();
        // The cloth is painted white first and then built again with the same points as a clip for
        // the checks. Keep the two lists equal.
        c.poly({ -28, -60, -24, -74, 24, -74, 28, -60, 14, -56, 0, -60, -14, -56 });
        c.flatOutlined(White, 1.2);
        c.save();
        c.begin();
        c.poly({ -28, -60, -24, -74, 24, -74, 28, -60, 14, -56, 0, -60, -14, -56 });
        c.clipPath();
        c.begin();
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 3; ++j)
                if ((i + j) % 2 == 0)
                    c.rect(-28 + i * 8, -76 + j * 7, 8, 7);
        c.flat(p.accent);
        c.restore();
    }
}

// bit 0: a cherry; bit 1: candles; bit 2: icing drips
void paintCake(Canvas& c, const Prop& p)
{
    c.begin();
    c.ellipse(0, -4, 52, 8);
    c.shaded(hex(0xf2f2f2), 1.3);
    c.begin();
    c.rect(-44, -54, 88, 48);
    c.shaded(p.secondary, 1.8);
    c.begin();
    c.rect(-44, -32, 88, 6);
    c.flat(hex(0xf7e6c0));
    c.begin();
    // The icing's outline runs along the top, down the right side, then back to the left along its
    // lower edge, which is either dripping or straight.
    c.moveTo(-46, -54);
    c.lineTo(46, -54);
    c.lineTo(46, -46);
    if (has(p, 2)) {
        for (int i = 0; i < 6; ++i) {
            // Each of the six steps moves 15.3 left: a drip 7 wide, then 8.3 of level edge. The
            // first goes from 46 to 39 and on to 30.7. The last ends at -45.8, almost at the left
            // corner, and the close finishes the side.
            double x = 46 - i * 15.3;
            c.curveTo(x, -36, x - 7, -36, x - 7, -46);
            c.lineTo(x - 15.3, -46);
        }
    } else {
        c.lineTo(-46, -46);
    }
    c.close();
    c.shaded(p.primary, 1.4, 0.2);
    c.begin();
    c.ellipse(0, -56, 46, 6);
    c.flatOutlined(lighten(p.primary, 0.15), 1.2);
    if (has(p, 1)) {
        for (double x : { -24.0, 0.0, 24.0 }) {
            c.begin();
            // A candle's foot at -58 is within the top ellipse, which spans -62 to -50, so it
            // stands on the cake and not at its edge. The flame's lower end meets the wick end at
            // -76.
            c.rect(x - 2.5, -76, 5, 18);
            c.flatOutlined(hex(0xa9d4f5), 1);
            c.begin();
            c.ellipse(x, -81, 3, 5);
            c.fillLight(hex(0xffb03a));
        }
    }
    if (has(p, 0)) {
        c.begin();
        // With candles present the cherry moves to x = 12, where it spans 5 to 19 and fits between
        // the candles at 0 and 24.
        c.circle(has(p, 1) ? 12 : 0, -64, 7);
        c.rounded(p.accent, 1.2);
    }
}

// bit 0: a straw; bit 1: a lemon slice on the rim
void paintGlass(Canvas& c, const Prop& p)
{
    if (has(p, 0)) {
        c.begin();
        // The straw goes first so that the drink hides its lower end and the tinted glass lies
        // over the rest. The same line is stroked twice, 5 wide in ink and 3 wide in colour, which
        // leaves a 1 wide edge.
        c.moveTo(4, -20);
        c.lineTo(10, -58);
        c.lineTo(20, -62);
        c.stroke(Canvas::ink(p.accent), 5);
        c.begin();
        c.moveTo(4, -20);
        c.lineTo(10, -58);
        c.lineTo(20, -62);
        c.stroke(p.accent, 3);
    }
    c.begin();
    // The drink tapers with the glass but stays inside it, and its surface at -38 is 16 below the
    // brim.
    c.poly({ -14, -38, 14, -38, 12, -2, -12, -2 });
    c.shaded(p.secondary, 1.3, 0.2);
    c.begin();
    c.poly({ -17, -54, 17, -54, 13, 0, -13, 0 });
    c.flat(p.primary, 0.35);
    c.begin();
    c.poly({ -17, -54, 17, -54, 13, 0, -13, 0 });
    c.stroke(hex(0x6f8aa0), 2);
    c.begin();
    c.rect(-11, -50, 4, 44);
    c.flat(White, 0.55);
    if (has(p, 1)) {
        c.begin();
        c.circle(-15, -52, 9);
        c.rounded(hex(0xf7d038), 1.2);
        c.begin();
        for (int i = 0; i < 3; ++i) {
            double a = i * Pi / 3;
            // Each line runs through the slice's centre, so three of them at 60 degree steps mark
            // out six segments.
            c.moveTo(-15 - std::cos(a) * 7, -52 - std::sin(a) * 7);
            c.lineTo(-15 + std::cos(a) * 7, -52 + std::sin(a) * 7);
        }
        c.stroke(hex(0xfff4b0), 1.2);
    }
}

// bit 0: a patterned band; bit 1: a third flower
void paintVase(Canvas& c, const Prop& p)
{
    // The stem starts at y = -52, below the vase's mouth at -58, and the body painted later hides
    // that end. It stops 10 below the flower's centre, where the petals cover it.
    auto stem = [&](double x, double top) { c.tube({ 0, -52, x * 0.5, -70, x, top + 10 }, 2.6, p.accent, 1); };
    auto head = [&](double x, double top, Rgb col) {
        c.begin();
        for (int k = 0; k < 5; ++k) {
            double a = k * 2 * Pi / 5;
            // Neighbouring petals are about 7 apart with radius 5.2, so they overlap and, being in
            // one path, form one flower.
            c.circle(x + std::cos(a) * 6, top + std::sin(a) * 6, 5.2);
        }
        c.rounded(col, 1.1);
        c.begin();
        c.circle(x, top, 3.4);
        c.flat(Gold);
    };
    stem(-14, -96);
    stem(12, -104);
    if (has(p, 1))
        stem(0, -112);
    // All heads follow all stems so that no stem crosses a flower. The heads take different shades
    // of one colour to tell them apart.
    head(-14, -96, p.secondary);
    head(12, -104, lighten(p.secondary, 0.2));
    if (has(p, 1))
        head(0, -112, darken(p.secondary, 0.1));
    auto body = [&] {
        c.begin();
        c.moveTo(-10, -58);
        c.curveTo(-10, -48, -26, -38, -24, -18);
        c.curveTo(-22, -4, -12, 0, 0, 0);
        c.curveTo(12, 0, 22, -4, 24, -18);
        c.curveTo(26, -38, 10, -48, 10, -58);
        c.close();
    };
    body();
    c.rounded(p.primary, 1.7);
    if (has(p, 0)) {
        c.save();
        body();
        c.clipPath();
        c.begin();
        c.rect(-30, -28, 60, 8);
        // White would vanish on a white vase, so that case uses a fixed blue.
        c.flat(p.primary == White ? hex(0x2f7fe0) : White);
        c.restore();
    }
    c.begin();
    c.ellipse(0, -58, 11, 3.5);
    c.flatOutlined(darken(p.primary, 0.2), 1);
}

// bit 0: hour ticks; bit 1: shows a later hour (the hour hand moves on)
void paintWallClock(Canvas& c, const Prop& p)
{
    const double cy = -45;
    c.begin();
    c.circle(0, cy, 42);
    c.rounded(p.secondary == p.primary ? hex(0x37343f) : p.secondary, 1.8);
    c.begin();
    c.circle(0, cy, 34);
    c.shaded(p.primary, 1.4, 0.1);
    if (has(p, 0)) {
        c.begin();
        for (int i = 0; i < 12; ++i) {
            double a = i * Pi / 6;
            // Every third tick starts at 24 and the others at 28, all ending at 31, so the quarter
            // hours are 7 long and the rest 3.
            double r0 = (i % 3 == 0) ? 24 : 28;
            c.moveTo(std::cos(a) * r0, cy + std::sin(a) * r0);
            c.lineTo(std::cos(a) * 31, cy + std::sin(a) * 31);
        }
        c.stroke(hex(0x37343f), 2.4);
    }
    // The shape number chooses the time, its remainder by 12 giving the hour. The 4 added by bit 1
    // may take it past 12, which is harmless because 15 and 3 give the same angle.
    int hour = static_cast<int>(p.shape % 12) + (has(p, 1) ? 4 : 0);
    // Angle zero points at three o'clock, so a quarter turn is taken off to start from twelve.
    double ha = -Pi / 2 + hour * Pi / 6;
    // The minute hand stands only on quarter hours. A shape of 40 gives 40 % 12 = 4 for the hour
    // and (40 / 12) % 4 = 3 for the quarter, so it points at nine.
    double ma = -Pi / 2 + static_cast<double>((p.shape / 12) % 4) * Pi / 2;
    c.begin();
    c.moveTo(0, cy);
    c.lineTo(std::cos(ha) * 17, cy + std::sin(ha) * 17);
    c.stroke(hex(0x2a2632), 5);
    c.begin();
    c.moveTo(0, cy);
    c.lineTo(std::cos(ma) * 27, cy + std::sin(ma) * 27);
    c.stroke(p.accent, 3);
    c.begin();
    // The pin is painted last to cover the joint of the two hands.
    c.circle(0, cy, 3.5);
    c.flat(hex(0x2a2632));
}

// bit 0: a sun in the painting; bit 1: carved corners
void paintPictureFrame(Canvas& c, const Prop& p)
{
    c.begin();
    c.rect(-46, -76, 92, 72);
    c.shaded(p.primary, 1.8);
    c.begin();
    // The picture is inset by 10 on all four sides, which leaves an even frame.
    c.rect(-36, -66, 72, 52);
    c.shaded(p.secondary, 1.2, 0.2, 0.1);
    c.begin();
    // The hills stand exactly on the picture's lower edge at -14 and within its sides, so no clip
    // is needed.
    c.poly({ -36, -14, -14, -44, 4, -26, 16, -38, 36, -14 });
    c.shaded(hex(0x5aa454), 1);
    if (has(p, 0)) {
        c.begin();
        c.circle(20, -52, 7);
        c.rounded(p.accent, 1);
    }
    if (has(p, 1)) {
        // These are the corners of the frame's rectangle above and have to move with it.
        const double corners[4][2] = { { -46, -76 }, { 46, -76 }, { -46, -4 }, { 46, -4 } };
        for (const auto& k : corners) {
            c.begin();
            c.circle(k[0], k[1], 6);
            c.rounded(lighten(p.primary, 0.2), 1.2);
        }
    }
}

} // namespace levelgen::paint
