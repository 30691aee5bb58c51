// Animals. They face right; the mirror turns them round.
#include "PaintKit.h"

namespace levelgen::paint {

namespace {

// The ground is y = 0 and up is negative, so top has to be less than -5 for the leg to get a
// positive height. With top = -36 the leg is 31 tall and ends at -5, while the hoof runs from -6
// to 0; the unit of overlap leaves no gap. Callers draw the legs before the body, which is then
// painted over their upper ends.
void legs(Canvas& c, std::initializer_list<double> xs, double top, double w, Rgb col, Rgb hoof)
{
    for (double x : xs) {
        c.begin();
        c.rect(x - w / 2, top, w, -top - 5);
        c.shaded(col, 1.4);
        c.begin();
        c.rect(x - w / 2, -6, w, 6);
        c.flatOutlined(hoof, 1.2);
    }
}

} // namespace

// bit 0: stripes; bit 1: a tall back fin; bit 2: spots
void paintFish(Canvas& c, const Prop& p)
{
    // The whole fish is placed relative to cy. The body curves rise three quarters of their
    // control offset, 20 * 0.75 = 15 units, to -37, and sink 13.5 to -8.5, so the fish hovers
    // above the ground line. Tail and back fin go first because their inner edges lie inside the
    // body, which then covers the joins.
    const double cy = -22;
    c.begin();
    c.poly({ -26, cy, -38, cy - 14, -36, cy + 14 });
    c.shaded(darken(p.primary, 0.1), 1.5);
    c.begin();
    if (has(p, 1))
        c.poly({ -14, cy - 12, 0, cy - 24, 10, cy - 12 });
    else
        c.poly({ -10, cy - 12, -2, cy - 18, 8, cy - 12 });
    c.shaded(darken(p.primary, 0.1), 1.3);
    // One outline serves both the painting and the clip, so the markings end exactly at the edge
    // of the body. A change to the shape has to be made here once.
    auto body = [&] {
        c.begin();
        c.moveTo(-28, cy);
        c.curveTo(-18, cy - 20, 22, cy - 20, 34, cy);
        c.curveTo(22, cy + 18, -18, cy + 18, -28, cy);
        c.close();
    };
    body();
    c.rounded(p.primary, 1.6);
    // Stripes and spots may be set together and share one clip. A stripe spans cy - 20 to cy + 20,
    // taller than the body on both sides, and relies on the clip to trim it. The restore has to
    // come before the eye and mouth, or they would be drawn under the same clip.
    if (has(p, 0) || has(p, 2)) {
        c.save();
        body();
        c.clipPath();
        if (has(p, 0)) {
            for (double x : { -12.0, 4.0 }) {
                c.begin();
                c.rect(x, cy - 20, 6, 40);
                c.flat(p.secondary);
            }
        }
        if (has(p, 2)) {
            c.begin();
            c.circle(-4, cy - 6, 3.2);
            c.circle(8, cy + 5, 3.2);
            c.circle(-16, cy + 3, 2.8);
            c.flat(p.accent);
        }
        c.restore();
    }
    eye(c, 20, cy - 4, 4.2);
    c.begin();
    c.moveTo(28, cy + 6);
    c.lineTo(33, cy + 4);
    c.stroke(Black, 1.5);
}

// bit 0: spots on the bell
void paintJellyfish(Canvas& c, const Prop& p)
{
    // The tentacles hang at x = -15, -5, 5 and 15. They start at -44, level with the ends of the
    // bell's rim, and the rim dips to about -39.5 in the middle, so painting the bell afterwards
    // covers their tops.
    for (int i = 0; i < 4; ++i) {
        double x = -15 + i * 10;
        c.tube({ x, -44, x - 6, -30, x + 6, -16, x - 2, -4 }, 3, darken(p.primary, 0.1), 1);
    }
    c.begin();
    c.moveTo(-25, -44);
    c.curveTo(-28, -90, 28, -90, 25, -44);
    c.curveTo(12, -38, -12, -38, -25, -44);
    c.close();
    c.rounded(p.primary, 1.6);
    if (has(p, 0)) {
        c.begin();
        c.circle(-10, -62, 4);
        c.circle(6, -68, 4.5);
        c.circle(12, -54, 3);
        c.flat(p.accent);
    }
    eyes(c, 0, -54, 3.2, 12);
}

// bit 0: claws raised high (else held low)
void paintCrab(Canvas& c, const Prop& p)
{
    const double cy = -16;
    c.begin();
    // s mirrors the legs to both sides and i spreads them: knees at 26, 28 and 30, feet at 30, 32
    // and 34. The feet share y = cy + 16 = 0, so the crab stands on the ground. All six go into
    // one path for a single stroke.
    for (int s : { -1, 1 })
        for (int i = 0; i < 3; ++i) {
            c.moveTo(s * 14, cy + 2 + i * 3);
            c.lineTo(s * (26 + i * 2), cy + 8 + i * 3);
            c.lineTo(s * (30 + i * 2), cy + 16);
        }
    c.stroke(darken(p.primary, 0.25), 2.4);
    // Arm and claw are both placed from armY, so the bit moves them together: -38 when raised, -20
    // when low. The claw then spans -48 to -30 or -30 to -12.
    double armY = has(p, 0) ? cy - 22 : cy - 4;
    for (int s : { -1, 1 }) {
        // s is an int, so 14.0 and 24.0 make the products double; a non-constant int inside a
        // braced list of doubles would be a narrowing error.
        c.tube({ s * 14.0, cy - 4, s * 24.0, armY + 6 }, 3.5, p.primary, 1);
        c.begin();
        c.moveTo(s * 24, armY + 8);
        c.curveTo(s * 36, armY + 4, s * 36, armY - 10, s * 26, armY - 10);
        c.lineTo(s * 25, armY - 2);
        c.lineTo(s * 20, armY - 8);
        c.close();
        c.rounded(p.primary, 1.2);
    }
    // The shell is painted after legs and arms because these start at x = 14 on either side, well
    // inside its half-width of 20. The eye stalks follow it, as they stand in front.
    c.begin();
    c.ellipse(0, cy, 20, 13);
    c.rounded(p.primary, 1.6);
    c.tube({ -5.0, cy - 10, -6.0, cy - 18 }, 1.6, p.primary, 0.8);
    c.tube({ 5.0, cy - 10, 6.0, cy - 18 }, 1.6, p.primary, 0.8);
    eye(c, -6, cy - 20, 3.4);
    eye(c, 6, cy - 20, 3.4);
}

// bit 0: patches; bit 1: a bell; bit 2: horns
void paintCow(Canvas& c, const Prop& p)
{
    legs(c, { -40, -22, 26, 42 }, -36, 11, p.primary, hex(0x37343f));
    c.tube({ -54, -62, -64, -50, -62, -34 }, 3, p.primary, 1.2);
    auto body = [&] {
        c.begin();
        c.roundRect(-56, -74, 104, 44, 20);
    };
    body();
    c.shaded(p.primary, 2);
    if (has(p, 0)) {
        // The third patch reaches up to y = -78 while the body ends at -74, so without the clip it
        // would stick out above the back. The clip is dropped again before the udder and head,
        // which lie partly outside the body.
        c.save();
        body();
        c.clipPath();
        c.begin();
        c.ellipse(-30, -60, 14, 10);
        c.ellipse(8, -48, 16, 11);
        c.ellipse(26, -70, 10, 8);
        c.flat(p.secondary);
        c.restore();
    }
    c.begin();
    c.moveTo(-20, -30);
    c.curveTo(-20, -24, -8, -24, -8, -30);
    c.flat(p.accent);
    // head
    if (has(p, 2)) {
        // The horns start at y = -86, inside the head that is painted over them later and reaches
        // up to -90. Drawn after the head, their roots would show on the forehead. The ears below
        // depend on the same order.
        c.begin();
        c.moveTo(46, -86);
        c.curveTo(42, -96, 48, -98, 50, -94);
        c.moveTo(66, -86);
        c.curveTo(70, -96, 64, -98, 62, -94);
        c.stroke(hex(0xf2e6c8), 4);
    }
    c.begin();
    c.ellipse(40, -78, 9, 5);
    c.ellipse(72, -78, 9, 5);
    c.shaded(p.primary, 1.2);
    c.begin();
    c.roundRect(42, -90, 28, 36, 12);
    c.shaded(p.primary, 1.8);
    c.begin();
    c.ellipse(56, -58, 15, 10);
    c.rounded(p.accent, 1.4);
    c.begin();
    c.circle(51, -58, 2);
    c.circle(61, -58, 2);
    c.flat(darken(p.accent, 0.5));
    eyes(c, 56, -78, 3.6, 12);
    if (has(p, 1)) {
        c.begin();
        c.moveTo(46, -52);
        c.lineTo(60, -48);
        c.stroke(hex(0xe8453c), 3);
        c.begin();
        c.moveTo(48, -48);
        c.lineTo(56, -48);
        c.lineTo(58, -36);
        c.lineTo(46, -36);
        c.close();
        c.rounded(Gold, 1.1);
    }
}

// bit 0: spots; bit 1: a curly tail
void paintPig(Canvas& c, const Prop& p)
{
    legs(c, { -30, -14, 18, 32 }, -24, 10, p.primary, darken(p.primary, 0.35));
    if (has(p, 1)) {
        c.begin();
        c.moveTo(-44, -42);
        c.curveTo(-58, -46, -56, -60, -48, -56);
        c.curveTo(-42, -52, -52, -44, -56, -50);
        // The tail is stroked twice along the same curve: 4 wide in ink, then 2 wide in the body
        // colour, which leaves an outline of 1 unit on either side. Both curves must stay
        // identical. The root at x = -44 disappears under the body, whose left edge is at -46.
        c.stroke(Canvas::ink(p.primary), 4);
        c.begin();
        c.moveTo(-44, -42);
        c.curveTo(-58, -46, -56, -60, -48, -56);
        c.curveTo(-42, -52, -52, -44, -56, -50);
        c.stroke(p.primary, 2);
    }
    auto body = [&] {
        c.begin();
        c.ellipse(-4, -40, 42, 24);
    };
    body();
    c.shaded(p.primary, 1.9);
    if (has(p, 0)) {
        c.save();
        body();
        c.clipPath();
        c.begin();
        c.ellipse(-18, -48, 9, 7);
        c.ellipse(6, -30, 10, 7);
        c.flat(p.secondary, 0.8);
        c.restore();
    }
    c.begin();
    c.circle(36, -44, 18);
    c.shaded(p.primary, 1.8);
    c.begin();
    c.poly({ 26, -58, 30, -70, 38, -60 });
    c.poly({ 38, -60, 46, -68, 46, -56 });
    c.shaded(darken(p.primary, 0.08), 1.2);
    c.begin();
    c.ellipse(50, -40, 7, 8);
    c.rounded(darken(p.primary, 0.1), 1.3);
    c.begin();
    c.circle(48, -42, 1.8);
    c.circle(52, -38, 1.8);
    c.flat(darken(p.primary, 0.5));
    eye(c, 38, -50, 3.2);
}

// bit 0: a big tail fan; bit 1: a wing mark
void paintHen(Canvas& c, const Prop& p)
{
    c.begin();
    c.moveTo(-4, -10);
    c.lineTo(-6, 0);
    c.moveTo(6, -10);
    c.lineTo(6, 0);
    c.stroke(hex(0xf0a030), 2.6);
    c.begin();
    // Both tail shapes begin and end at points inside the body ellipse, so the body painted next
    // hides the root whichever one is chosen.
    if (has(p, 0))
        c.poly({ -14, -30, -28, -52, -20, -50, -24, -40, -14, -22 });
    else
        c.poly({ -14, -28, -24, -42, -12, -22 });
    c.shaded(darken(p.primary, 0.15), 1.3);
    c.begin();
    c.ellipse(0, -24, 18, 14);
    c.circle(12, -38, 9);
    c.shaded(p.primary, 1.7);
    c.begin();
    c.circle(10, -48, 3.5);
    c.circle(14, -48, 3.5);
    c.circle(17, -46, 3);
    c.flatOutlined(p.secondary, 0.9);
    c.begin();
    c.poly({ 20, -40, 28, -37, 20, -34 });
    c.flatOutlined(p.accent, 0.9);
    c.begin();
    c.ellipse(18, -30, 2.4, 4);
    c.flat(p.secondary);
    eye(c, 13, -40, 2.6);
    if (has(p, 1)) {
        c.begin();
        c.moveTo(-8, -28);
        c.curveTo(0, -34, 10, -26, 6, -18);
        c.curveTo(0, -16, -6, -20, -8, -28);
        c.close();
        c.shaded(darken(p.primary, 0.18), 1.1);
    }
}

// bit 0: a bell; bit 1: curled horns
void paintSheep(Canvas& c, const Prop& p)
{
    legs(c, { -26, -12, 14, 28 }, -24, 8, p.secondary, darken(p.secondary, 0.3));
    Rng rng = shapeRng(p);
    c.begin();
    // Seven puffs sit on an ellipse of 26 by 14 around (-6, -44), the first at (20, -44). The
    // random part varies each radius between 12.5 and 15.5. The draws happen in loop order, so
    // another draw placed before or between them would change the fleece of existing sheep. The
    // wide ellipse added after the loop fills the middle of the ring.
    for (int i = 0; i < 7; ++i) {
        double a = i * 2 * Pi / 7;
        c.circle(-6 + std::cos(a) * 26, -44 + std::sin(a) * 14, 14 + rng.range(-1.5, 1.5));
    }
    c.ellipse(-6, -44, 28, 16);
    c.shadedInk(p.primary, mix(p.primary, hex(0x6a6070), 0.6), 1.6, 0.05, 0.14);
    c.begin();
    c.ellipse(32, -48, 11, 14);
    c.shaded(p.secondary, 1.5);
    c.begin();
    c.ellipse(22, -54, 7, 4);
    c.shaded(p.secondary, 1.1);
    // This tuft is painted after face and ear so that the wool falls over the forehead; it repeats
    // the fleece's fill and ink colours to match it.
    c.begin();
    c.circle(30, -60, 8);
    c.circle(24, -58, 6);
    c.shadedInk(p.primary, mix(p.primary, hex(0x6a6070), 0.6), 1.2, 0.05, 0.1);
    eye(c, 35, -50, 2.8);
    if (has(p, 1)) {
        c.begin();
        // Cairo angles grow clockwise when y points down, so this sweep of 1.5 * Pi leaves a
        // quarter of the circle open and reads as a curl.
        cairo_arc(c.cr(), 24, -54, 6, -Pi * 0.2, Pi * 1.3);
        c.stroke(hex(0xc8a070), 3.4);
    }
    if (has(p, 0)) {
        c.begin();
        c.moveTo(26, -36);
        c.lineTo(34, -38);
        c.stroke(hex(0xe8453c), 2.4);
        c.begin();
        c.circle(30, -31, 5);
        c.rounded(p.accent, 1);
    }
}

// bit 0: one ear flopped (else both up); bit 1: a white tail puff
void paintRabbit(Canvas& c, const Prop& p)
{
    if (has(p, 1)) {
        c.begin();
        c.circle(-18, -14, 7);
        c.rounded(White, 1.2);
    }
    c.begin();
    c.ellipse(-2, -18, 17, 16);
    c.shaded(p.primary, 1.6);
    c.begin();
    c.ellipse(10, -6, 9, 5);
    c.shaded(p.primary, 1.2);
    // ears
    c.begin();
    c.ellipse(6, -58, 4.5, 12);
    if (has(p, 0)) {
        // The flopped ear is built around its own root: the origin moves to (16, -46) and turns by
        // 1.1 radians, which carries the ellipse's centre from (0, -8) to about (23, -50). The
        // restore undoes the transform but not the path, so both ears are still painted by the one
        // call below. The head comes later and covers their roots.
        c.save();
        c.translate(16, -46);
        c.rotate(1.1);
        c.ellipse(0, -8, 4.5, 12);
        c.restore();
    } else {
        c.ellipse(14, -56, 4.5, 12);
    }
    c.shaded(p.primary, 1.3);
    c.begin();
    c.circle(10, -38, 11);
    c.shaded(p.primary, 1.6);
    c.begin();
    c.circle(20, -36, 2);
    c.flat(p.secondary);
    eye(c, 13, -41, 2.6);
}

// bit 0: tabby stripes; bit 1: a collar; bit 2: the tail curled round (else up)
void paintCat(Canvas& c, const Prop& p)
{
    // Either tail is painted before the body, which hides its root. The curled one ends at x = 22,
    // beyond the body's foot at 16, and stays visible there.
    if (has(p, 2))
        c.tube({ -12, -4, 4, 2, 18, 0, 22, -6 }, 6, p.primary, 1.3);
    else
        c.tube({ -14, -8, -30, -14, -28, -36, -20, -44 }, 6, p.primary, 1.3);
    auto body = [&] {
        c.begin();
        c.moveTo(-16, 0);
        c.curveTo(-22, -20, -14, -38, 0, -38);
        c.curveTo(14, -38, 22, -20, 16, 0);
        c.close();
    };
    body();
    c.shaded(p.primary, 1.7);
    c.begin();
    c.poly({ -12, -50, -10, -62, -2, -54 });
    c.poly({ 12, -50, 10, -62, 2, -54 });
    c.shaded(p.primary, 1.3);
    c.begin();
    c.circle(0, -44, 13);
    c.shaded(p.primary, 1.7);
    if (has(p, 0)) {
        // The stripes start at x = 20 on either side, outside the body's widest point of about 18,
        // so the clip ends them at the fur's edge. The forehead marks lie between -56 and -51,
        // above the body's top at -38, and would vanish if they were drawn before the restore.
        c.save();
        body();
        c.clipPath();
        c.begin();
        for (double y : { -28.0, -18.0, -8.0 }) {
            c.moveTo(-20, y);
            c.lineTo(-8, y + 3);
            c.moveTo(20, y);
            c.lineTo(8, y + 3);
        }
        c.stroke(darken(p.primary, 0.3), 3);
        c.restore();
        c.begin();
        c.moveTo(-4, -56);
        c.lineTo(-3, -51);
        c.moveTo(4, -56);
        c.lineTo(3, -51);
        c.stroke(darken(p.primary, 0.3), 2);
    }
    eyes(c, 1, -46, 3.4, 11);
    c.begin();
    c.poly({ -2, -40, 2, -40, 0, -37 });
    c.flat(hex(0xe87a8a));
    c.begin();
    c.moveTo(6, -39);
    c.lineTo(18, -41);
    c.moveTo(6, -37);
    c.lineTo(18, -35);
    c.moveTo(-6, -39);
    c.lineTo(-18, -41);
    c.moveTo(-6, -37);
    c.lineTo(-18, -35);
    c.stroke(darken(p.primary, 0.45), 0.9);
    if (has(p, 1)) {
        c.begin();
        c.roundRect(-10, -33, 20, 5, 2.5);
        c.flatOutlined(p.accent, 0.9);
        c.begin();
        c.circle(0, -27, 3);
        c.rounded(Gold, 0.8);
    }
}

// bit 0: ear tufts; bit 1: a scalloped belly
void paintOwl(Canvas& c, const Prop& p)
{
    c.begin();
    c.moveTo(-20, -4);
    c.curveTo(-26, -30, -20, -58, 0, -58);
    c.curveTo(20, -58, 26, -30, 20, -4);
    c.curveTo(10, 0, -10, 0, -20, -4);
    c.close();
    c.shaded(p.primary, 1.7);
    if (has(p, 0)) {
        c.begin();
        c.poly({ -16, -52, -18, -64, -8, -56 });
        c.poly({ 16, -52, 18, -64, 8, -56 });
        c.shaded(p.primary, 1.2);
    }
    c.begin();
    c.ellipse(0, -20, 13, 15);
    c.shaded(p.secondary, 1.2, 0.1);
    if (has(p, 1)) {
        c.begin();
        for (int row = 0; row < 3; ++row)
            for (int k = -1; k <= 1; ++k) {
                // Odd rows move by 3.5, half a spacing, and the -1.75 splits that shift evenly
                // about the middle: row 0 has x = -8.75, -1.75, 5.25 and row 1 has -5.25, 1.75,
                // 8.75.
                double x = k * 7 + (row % 2) * 3.5 - 1.75, y = -28 + row * 7;
                // Starting at the arc's first point keeps cairo from joining this scallop to the
                // one before with a line. Going from Pi down to 0 passes through the lowest point,
                // so the scallops hang downwards.
                c.moveTo(x - 3, y);
                cairo_arc_negative(c.cr(), x, y, 3, Pi, 0);
            }
        c.stroke(darken(p.secondary, 0.35), 1.3);
    }
    for (int s : { -1, 1 }) {
        c.begin();
        c.circle(s * 9, -42, 8.5);
        c.flatOutlined(White, 1);
        c.begin();
        c.circle(s * 9, -42, 4.5);
        c.flat(Black);
    }
    c.begin();
    c.poly({ -3, -36, 3, -36, 0, -30 });
    c.flatOutlined(p.accent, 0.9);
}

// bit 0: a white tail tip; bit 1: a white chest
void paintFox(Canvas& c, const Prop& p)
{
    legs(c, { -24, -12, 16, 28 }, -22, 6, p.primary, hex(0x37343f));
    auto tail = [&] {
        c.begin();
        c.moveTo(-28, -34);
        c.curveTo(-44, -40, -56, -30, -50, -14);
        c.curveTo(-44, -22, -34, -22, -26, -24);
        c.close();
    };
    tail();
    c.shaded(p.primary, 1.5);
    if (has(p, 0)) {
        c.save();
        // The tip is a plain circle around (-52, -18); clipping it to the tail gives it the tail's
        // outer edge and leaves a curved border towards the body.
        tail();
        c.clipPath();
        c.begin();
        c.circle(-52, -18, 10);
        c.flat(p.secondary);
        c.restore();
    }
    c.begin();
    c.ellipse(0, -32, 32, 13);
    c.shaded(p.primary, 1.7);
    if (has(p, 1)) {
        c.begin();
        c.ellipse(24, -30, 9, 9);
        c.flat(p.secondary);
    }
    c.begin();
    c.poly({ 22, -50, 26, -62, 32, -50 });
    c.poly({ 34, -50, 40, -62, 42, -48 });
    c.shaded(p.primary, 1.2);
    c.begin();
    c.moveTo(20, -40);
    c.curveTo(20, -54, 40, -56, 44, -46);
    c.lineTo(54, -38);
    c.curveTo(46, -32, 28, -30, 20, -40);
    c.close();
    c.shaded(p.primary, 1.6);
    c.begin();
    c.circle(54, -38, 2.6);
    c.flat(p.accent);
    eye(c, 36, -46, 2.6);
}

// bit 0: an apple on its spines
void paintHedgehog(Canvas& c, const Prop& p)
{
    c.begin();
    // Eleven steps give twelve points from Pi to 2 * Pi, over the back from left to right. Even
    // points lie at radius 26 and odd ones at 36, which makes six tips; the last is at (34, -4),
    // low at the front, where the face is painted over it. The factor 0.9 flattens the back, so
    // the tip at i = 5 reaches about -36.
    const int spikes = 11;
    c.moveTo(-30, -4);
    for (int i = 0; i <= spikes; ++i) {
        double a = Pi + i * Pi / spikes;
        double r = (i % 2) ? 36 : 26;
        c.lineTo(-2 + std::cos(a) * r, -4 + std::sin(a) * r * 0.9);
    }
    c.close();
    c.shaded(darken(p.primary, 0.15), 1.6);
    c.begin();
    c.moveTo(14, -4);
    c.curveTo(14, -22, 24, -24, 34, -8);
    c.curveTo(28, -2, 18, -2, 14, -4);
    c.close();
    c.shaded(p.secondary, 1.4);
    c.begin();
    c.circle(34, -8, 2.6);
    c.flat(Black);
    c.begin();
    c.circle(23, -14, 1.8);
    c.flat(Black);
    if (has(p, 0)) {
        c.begin();
        c.circle(-4, -36, 8);
        c.rounded(p.accent, 1.2);
        c.begin();
        c.moveTo(-4, -43);
        c.lineTo(-2, -48);
        c.stroke(hex(0x5a3a20), 1.6);
    }
}

// bit 0: two humps (else one); bit 1: a saddle blanket
void paintCamel(Canvas& c, const Prop& p)
{
    legs(c, { -34, -20, 22, 36 }, -52, 8, p.primary, darken(p.primary, 0.3));
    c.begin();
    c.roundRect(-50, -84, 100, 36, 16);
    // The humps join the body's path before it is painted, so they share its shading. They are
    // centred on the back at y = -84 and only their upper halves rise above it: to -104 for the
    // pair, to -108 for the single one.
    if (has(p, 0)) {
        c.ellipse(-22, -84, 20, 20);
        c.ellipse(14, -84, 20, 20);
    } else {
        c.ellipse(-6, -84, 28, 24);
    }
    c.shaded(p.primary, 1.9);
    if (has(p, 1)) {
        c.begin();
        c.roundRect(-18, -84, 30, 24, 4);
        c.shaded(p.secondary, 1.3);
        c.begin();
        c.rect(-18, -64, 30, 4);
        c.flat(p.accent);
    }
    c.tube({ 42, -70, 56, -80, 58, -100, 56, -112 }, 14, p.primary, 1.6);
    c.begin();
    c.roundRect(50, -126, 26, 16, 7);
    c.shaded(p.primary, 1.5);
    c.begin();
    c.ellipse(54, -128, 3, 5);
    c.flat(darken(p.primary, 0.2));
    eye(c, 62, -120, 2.6);
    c.tube({ -50, -76, -58, -64, -56, -50 }, 3, p.primary, 1.1);
}

// bit 0: dots on the wings
void paintButterfly(Canvas& c, const Prop& p)
{
    const double cy = -17;
    c.begin();
    c.ellipse(-10, cy - 6, 10, 9);
    c.ellipse(10, cy - 6, 10, 9);
    c.shaded(p.primary, 1.3);
    c.begin();
    c.ellipse(-8, cy + 7, 7, 6);
    c.ellipse(8, cy + 7, 7, 6);
    c.shaded(p.secondary, 1.2);
    if (has(p, 0)) {
        c.begin();
        c.circle(-11, cy - 7, 3.2);
        c.circle(11, cy - 7, 3.2);
        c.flat(White);
    }
    // The body goes on after the wings because the upper pair meets at x = 0; it covers the seam.
    c.begin();
    c.ellipse(0, cy, 2.6, 11);
    c.flat(p.accent);
    c.begin();
    c.moveTo(-1, cy - 10);
    c.lineTo(-5, cy - 17);
    c.moveTo(1, cy - 10);
    c.lineTo(5, cy - 17);
    c.stroke(p.accent, 1.2);
}

} // namespace levelgen::paint
