// Vehicles and boats. They face right; the mirror turns them round.
#include "PaintKit.h"

namespace levelgen::paint {

namespace {

// Draws a dark tyre with a hub over it. Without a hubcap, the hub colour is ignored and a plain
// grey is used.
void wheel(Canvas& c, double x, double y, double r, bool hubcap, Rgb hub)
{
    c.begin();
    c.circle(x, y, r);
    c.rounded(hex(0x2f2c36), 1.4);
    c.begin();
    c.circle(x, y, r * 0.48);
    c.rounded(hubcap ? hub : hex(0x5b6470), 1);
    if (hubcap) {
        c.begin();
        for (int i = 0; i < 5; ++i) {
            double a = i * 2 * Pi / 5;
            c.moveTo(x, y);
            // Spokes stop at 0.45 of the radius, just inside the hub's edge at 0.48, and are 72
            // degrees apart.
            c.lineTo(x + std::cos(a) * r * 0.45, y + std::sin(a) * r * 0.45);
        }
        c.stroke(darken(hub, 0.4), 1.2);
    }
}

// By day the lamp is a plain outlined disc. At night it is painted as a light with a halo.
void headlight(Canvas& c, const Prop& p, double x, double y, double r)
{
    c.begin();
    c.circle(x, y, r);
    if (night(p)) {
        c.fillLight(hex(0xfff4c0));
        // The halo is centred on the lamp's right edge, so it spreads ahead of a vehicle that
        // faces right. Its size is fixed whatever the lamp's radius.
        c.glow(x + r, y, 34, hex(0xfff4c0), 0.4);
    } else {
        c.rounded(hex(0xfff4c0), 1);
    }
}

} // namespace

// bit 0: a racing stripe; bit 1: a roof rack with a case; bit 2: hubcaps; bit 3: an aerial
void paintCar(Canvas& c, const Prop& p)
{
    if (has(p, 3)) {
        c.begin();
        c.moveTo(-38, -56);
        c.lineTo(-50, -74);
        c.stroke(hex(0x37343f), 1.8);
    }
    if (has(p, 1)) {
        c.begin();
        c.roundRect(-30, -74, 52, 14, 3);
        c.shaded(hex(0x9a6234), 1.4);
        c.begin();
        c.rect(-26, -60, 4, 4);
        c.rect(14, -60, 4, 4);
        c.flat(hex(0x37343f));
    }
    // cabin
    c.begin();
    // The cabin's base at -40 is 2 below the top of the body, which is painted later and hides the
    // seam.
    c.moveTo(-46, -40);
    c.lineTo(-32, -60);
    c.lineTo(24, -60);
    c.lineTo(44, -40);
    c.close();
    c.shaded(p.primary, 2);
    c.begin();
    // Both panes are in one path. The space from x = -6 to 0 is left as a pillar, and their lower
    // edges meet the body's top at -42.
    c.poly({ -38, -42, -28, -55, -6, -55, -6, -42 });
    c.poly({ 0, -42, 0, -55, 21, -55, 34, -42 });
    // At night the glass changes from the prop's own colour to a fixed dark blue.
    c.shaded(night(p) ? hex(0x34406a) : p.secondary, 1.2, 0.4, 0.05);
    // body
    c.begin();
    c.roundRect(-74, -42, 148, 30, 12);
    c.shaded(p.primary, 2.2);
    if (has(p, 0)) {
        c.begin();
        // The stripe needs no clip: it stops 2 short of each end, at a height where the body's
        // sides are almost straight.
        c.rect(-72, -31, 144, 6);
        // A white stripe would not show on a white car, so that one gets red.
        c.flat(p.primary == White ? hex(0xe8453c) : White);
    }
    c.begin();
    c.moveTo(-4, -40);
    c.lineTo(-4, -16);
    c.stroke(darken(p.primary, 0.3), 1.4);
    headlight(c, p, 68, -32, 5);
    c.begin();
    c.rect(-74, -34, 6, 8);
    c.flat(hex(0xd0304a));
    // The wheels' centres are on the body's lower edge at -12. They are painted last so that their
    // upper halves cover it.
    wheel(c, -44, -12, 14, has(p, 2), p.accent);
    wheel(c, 44, -12, 14, has(p, 2), p.accent);
}

// bit 0: a stripe along the side; bit 1: a lit route sign; bit 2: a folding door
void paintBus(Canvas& c, const Prop& p)
{
    c.begin();
    c.roundRect(-130, -108, 260, 90, 14);
    c.shaded(p.primary, 2.2, 0.15, 0.15);
    for (int i = 0; i < 5; ++i)
        window(c, p, -116 + i * 40, -96, 32, 30, (i % 2) == 0, false);
    c.begin();
    c.roundRect(94, -96, 30, 36, 5);
    c.shaded(night(p) ? hex(0x34406a) : p.secondary, 1.4, 0.4, 0.05);
    if (has(p, 0)) {
        c.begin();
        c.rect(-128, -54, 256, 8);
        c.flat(p.accent);
    }
    if (has(p, 1)) {
        c.begin();
        // The sign's lower edge, -122 + 14 = -108, rests exactly on the roof.
        c.roundRect(-60, -122, 80, 14, 4);
        c.flatOutlined(hex(0x37343f), 1.2);
        c.begin();
        for (int k = 0; k < 6; ++k)
            c.rect(-52 + k * 11, -119, 7, 8);
        c.fillLight(hex(0xffb03a));
    }
    if (has(p, 2)) {
        c.begin();
        // The door must follow the windows and the stripe, because it spans 62 to 88 and covers
        // the end of the fifth window and part of the stripe.
        c.rect(62, -90, 26, 70);
        c.shaded(night(p) ? hex(0x34406a) : p.secondary, 1.4, 0.4, 0.05);
        c.begin();
        // The fold is at x = 75, halfway across the door.
        c.moveTo(75, -90);
        c.lineTo(75, -20);
        c.stroke(hex(0x5b6470), 2);
    }
    headlight(c, p, 124, -34, 6);
    wheel(c, -82, -18, 17, true, hex(0xb8c2cc));
    wheel(c, 84, -18, 17, true, hex(0xb8c2cc));
}

// bit 0: an exhaust pipe; bit 1: a headlight; bit 2: a stripe on the bonnet
void paintTractor(Canvas& c, const Prop& p)
{
    if (has(p, 0)) {
        c.begin();
        // The pipe reaches down to -56, but the bonnet painted later starts at -76 and hides the
        // rest.
        c.rect(20, -96, 7, 40);
        c.flatOutlined(hex(0x5b6470), 1.2);
        c.begin();
        c.rect(18, -100, 11, 6);
        c.flatOutlined(hex(0x37343f), 1.2);
    }
    // cabin frame
    c.begin();
    c.rect(-54, -108, 50, 6);
    // The posts overlap the roof bar by 2 at the top, and the body, which starts at -58, covers
    // their feet at -54.
    c.rect(-54, -104, 5, 50);
    c.rect(-9, -104, 5, 50);
    c.shaded(p.secondary, 1.4);
    // The pane is 1 clear of the post on each side, spanning -48 to -10 between -49 and -9.
    window(c, p, -48, -100, 38, 34, false, false);
    c.begin();
    c.roundRect(-60, -58, 130, 34, 8);
    c.shaded(p.primary, 2);
    c.begin();
    c.roundRect(-4, -76, 70, 24, 6);
    c.shaded(p.primary, 2);
    if (has(p, 2)) {
        c.begin();
        c.rect(0, -68, 64, 6);
        c.flat(White);
    }
    if (has(p, 1))
        headlight(c, p, 68, -64, 6);
    c.begin();
    c.rect(-20, -72, 4, 16);
    c.flat(darken(p.primary, 0.3));
    // Both wheels have a centre as high as their radius, 34 at the back and 20 in front, so they
    // stand on the same line, y = 0. Keep the two numbers equal when resizing.
    wheel(c, -36, -34, 34, true, p.accent);
    wheel(c, 50, -20, 20, true, p.accent);
}

// bit 0: portholes; bit 1: a lifebuoy on the cabin; bit 2: a pennant on a mast
void paintBoat(Canvas& c, const Prop& p)
{
    if (has(p, 2)) {
        c.begin();
        // The mast's foot at -50 is inside the cabin, which is painted next and covers it.
        c.moveTo(-8, -50);
        c.lineTo(-8, -88);
        c.stroke(hex(0x5a4a3a), 2.4);
        c.begin();
        c.poly({ -8, -88, 14, -82, -8, -76 });
        c.flatOutlined(p.accent, 1);
    }
    c.begin();
    c.roundRect(-36, -58, 58, 30, 5);
    c.shaded(p.secondary, 1.8);
    c.begin();
    c.rect(-30, -52, 46, 12);
    c.shaded(night(p) ? hex(0x34406a) : WindowGlass, 1.2, 0.35);
    if (has(p, 1)) {
        c.begin();
        c.circle(34, -44, 9);
        c.circle(34, -44, 4.5);
        // The even-odd rule opens the middle of the ring. It is put back after the paint call
        // because the context would keep it for the hull.
        cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_EVEN_ODD);
        c.flatOutlined(hex(0xf08a24), 1.2);
        cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_WINDING);
    }
    c.begin();
    // The hull's top edge climbs from -32 at the stern to -36 at the bow, and the pale line below
    // it follows with a rise of 3. The hull also covers the cabin's base at -28.
    c.moveTo(-76, -32);
    c.lineTo(76, -36);
    c.curveTo(64, -12, 50, -2, 30, -2);
    c.lineTo(-56, -2);
    c.curveTo(-66, -10, -72, -20, -76, -32);
    c.close();
    c.shaded(p.primary, 2.2, 0.15, 0.2);
    c.begin();
    c.moveTo(-72, -26);
    c.lineTo(72, -29);
    c.stroke(lighten(p.primary, 0.45), 3);
    if (has(p, 0)) {
        c.begin();
        for (double x : { -40.0, -16.0, 8.0, 32.0 })
            c.circle(x, -17, 4.5);
        c.flatOutlined(WindowGlass, 1.2);
    }
}

// bit 0: a stripe across the sail; bit 1: a flag at the masthead; bit 2: a jib
void paintSailboat(Canvas& c, const Prop& p)
{
    c.begin();
    // The mast starts at -14, well inside the hull, which is painted last and hides its foot and
    // the lower end of any stroke there.
    c.moveTo(0, -14);
    c.lineTo(0, -150);
    c.stroke(hex(0x5a4a3a), 3.2);
    if (has(p, 1)) {
        c.begin();
        c.poly({ 0, -150, -18, -145, 0, -140 });
        c.flatOutlined(p.accent, 1);
    }
    // Path only, shared by the fill, the stripe's clip and the second inking.
    auto sail = [&] {
        c.begin();
        c.moveTo(4, -146);
        c.curveTo(40, -110, 54, -60, 52, -26);
        c.lineTo(4, -26);
        c.close();
    };
    sail();
    c.shaded(p.secondary, 1.8, 0.05, 0.12);
    if (has(p, 0)) {
        c.save();
        sail();
        c.clipPath();
        c.begin();
        c.rect(0, -82, 60, 14);
        c.flat(p.accent);
        c.restore();
        // The stripe covers the inner half of the sail's outline, so it is inked again. This comes
        // after the restore, since the clip would cut away the stroke's outer half.
        sail();
        c.stroke(Canvas::ink(p.secondary), 2);
    }
    if (has(p, 2)) {
        c.begin();
        // The jib's straight edge is at x = -4 and the mainsail's at 4, so the mast stays visible
        // between them.
        c.moveTo(-4, -130);
        c.curveTo(-30, -96, -42, -60, -48, -30);
        c.lineTo(-4, -30);
        c.close();
        c.shaded(lighten(p.secondary, 0.05), 1.6, 0.05, 0.12);
    }
    c.begin();
    c.moveTo(-62, -28);
    c.lineTo(62, -28);
    c.curveTo(52, -8, 40, -2, 24, -2);
    c.lineTo(-40, -2);
    c.curveTo(-52, -8, -58, -16, -62, -28);
    c.close();
    c.shaded(p.primary, 2, 0.15, 0.2);
}

// bit 0: white bands; bit 1: a light on top
void paintBuoy(Canvas& c, const Prop& p)
{
    if (has(p, 1)) {
        c.begin();
        // The lamp's path is built once and painted by whichever branch runs. Its lower edge meets
        // the top of the body at -46.
        c.rect(-4, -56, 8, 10);
        if (night(p)) {
            c.fillLight(p.accent);
            c.glow(0, -52, 18, p.accent, 0.5);
        } else {
            c.rounded(p.accent, 1.2);
        }
    }
    auto body = [&] {
        c.begin();
        c.moveTo(-16, -2);
        c.lineTo(-10, -46);
        c.lineTo(10, -46);
        c.lineTo(16, -2);
        c.close();
    };
    body();
    c.shaded(p.primary, 1.8);
    if (has(p, 0)) {
        c.save();
        body();
        c.clipPath();
        c.begin();
        // Two bands 9 high with a gap of 9 between them. They are wider than the buoy, and the
        // clip slopes their ends to match its sides.
        c.rect(-20, -36, 40, 9);
        c.rect(-20, -18, 40, 9);
        c.flat(p.secondary);
        c.restore();
        // Inked again outside the clip, because the bands have covered the inner half of the
        // outline.
        body();
        c.stroke(Canvas::ink(p.primary), 2);
    }
}

} // namespace levelgen::paint
