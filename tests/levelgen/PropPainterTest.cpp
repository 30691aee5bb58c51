// The drawing: every kind of object stays inside the box the generator measures
// its changes in, whatever its details, looks and orientation.
#include "PropCatalog.h"
#include "PropPainter.h"
#include "SceneRenderer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>

namespace levelgen {
namespace {

TEST(PropCatalog, EveryKindIsDescribed)
{
    for (int i = 0; i < static_cast<int>(PropKind::Count); ++i) {
        const KindInfo& k = PropCatalog::info(static_cast<PropKind>(i));
        // A kind without an entry must stop the test, since the messages below print its name.
        ASSERT_NE(k.name, nullptr) << "kind " << i << " has no catalogue entry";
        EXPECT_GT(k.width, 0) << k.name;
        EXPECT_GT(k.height, 0) << k.name;
        // The painting tests below take element 0 of each of the three palettes, so none may be
        // empty.
        EXPECT_FALSE(k.primaries.empty()) << k.name;
        EXPECT_FALSE(k.secondaries.empty()) << k.name;
        EXPECT_FALSE(k.accents.empty()) << k.name;
    }
}

TEST(PropPainter, EveryKindPaintsOnlyInsideItsBounds)
{
    const int size = 900;
    // The anchor keeps its distance from the image's edges, so that paint straying past the bounds
    // lands on the surface and is counted instead of being clipped away.
    const double ax = 450, ay = 600;
    const std::uint32_t looks[] = { StyleNone, StyleNight, StyleSnowy | StyleNoShadow, StyleAfloat };
    for (int i = 0; i < static_cast<int>(PropKind::Count); ++i) {
        const PropKind kind = static_cast<PropKind>(i);
        const KindInfo& info = PropCatalog::info(kind);
        for (std::uint32_t style : looks) {
            // No details and all of them together are the two extremes; single bits are drawn in
            // the next test.
            for (std::uint32_t details : { 0u, info.detailMask }) {
                for (bool mirrored : { false, true }) {
                    Prop p;
                    p.kind = kind;
                    p.x = ax;
                    p.y = ay;
                    // A scale other than 1 shows whether the bounds grow along with the drawing.
                    p.scale = 1.5;
                    p.mirrored = mirrored;
                    p.details = details;
                    p.style = style;
                    // Gives each kind its own repeatable shape value. The + 1 keeps kind 0 from
                    // getting 0, and the unsigned product wraps around by definition.
                    p.shape = 0x9e3779b9u * (static_cast<std::uint32_t>(i) + 1);
                    p.primary = hex(info.primaries[0]);
                    p.secondary = hex(info.secondaries[0]);
                    p.accent = hex(info.accents[0]);

                    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
                    cairo_t* cr = cairo_create(s);
                    Canvas canvas(cr);
                    PropPainter::paint(canvas, p);
                    // The context is released before the pixels are read, and the surface after.
                    // The image is used once the surface is gone, so it must hold its own pixels.
                    cairo_destroy(cr);
                    Image img = Image::fromSurface(s);
                    cairo_surface_destroy(s);

                    const Box b = PropPainter::bounds(p);
                    int outside = 0, inside = 0;
                    for (int y = 0; y < size; ++y)
                        for (int x = 0; x < size; ++x) {
                            // The surface starts out fully transparent, so non-zero alpha marks a
                            // pixel the painter touched, soft edges included.
                            if (img.pixel(x, y)[3] == 0)
                                continue;
                            // Pixel x covers x to x + 1 and counts as inside if it touches the box
                            // at all. With b.x0 at 100.4, pixel 100 is inside (101 >= 100.4) and
                            // pixel 99 is outside (100 < 100.4).
                            bool in = x + 1 >= b.x0 && x <= b.x1 && y + 1 >= b.y0 && y <= b.y1;
                            (in ? inside : outside) += 1;
                        }
                    EXPECT_EQ(outside, 0) << info.name << " style " << style << " details " << details
                                          << (mirrored ? " mirrored" : "") << " paints outside its bounds";
                    // An empty drawing would satisfy the check above, so a minimum of painted
                    // pixels is required too.
                    EXPECT_GT(inside, 200) << info.name << " draws next to nothing";
                }
            }
        }
    }
}

TEST(PropPainter, DetailBitsAndMirroringChangeTheDrawing)
{
    // A detail bit the catalogue lists must show; a mirrorable kind must look different flipped.
    for (int i = 0; i < static_cast<int>(PropKind::Count); ++i) {
        const PropKind kind = static_cast<PropKind>(i);
        const KindInfo& info = PropCatalog::info(kind);
        // Shape, colours and place are the same in each call, so two images can differ only
        // through the details or the mirroring.
        auto draw = [&](std::uint32_t details, bool mirrored) {
            Prop p;
            p.kind = kind;
            p.x = 300;
            p.y = 420;
            p.details = details;
            p.mirrored = mirrored;
            p.shape = 12345;
            p.primary = hex(info.primaries[0]);
            p.secondary = hex(info.secondaries[0]);
            p.accent = hex(info.accents[0]);
            cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 600, 480);
            cairo_t* cr = cairo_create(s);
            Canvas canvas(cr);
            PropPainter::paint(canvas, p);
            cairo_destroy(cr);
            Image img = Image::fromSurface(s);
            cairo_surface_destroy(s);
            return img;
        };
        const Image plain = draw(0, false);
        for (int bit = 0; bit < 32; ++bit) {
            // The shift binds tighter than the &, so this tests one bit of the mask. Bits the
            // catalogue does not list are not drawn.
            if (info.detailMask >> bit & 1u) {
                EXPECT_NE(draw(1u << bit, false), plain) << info.name << " ignores detail bit " << bit;
            }
        }
        // Kinds not marked mirrorable are skipped, as they may look the same both ways.
        if (info.mirrorable) {
            EXPECT_NE(draw(0, true), plain) << info.name << " looks the same mirrored";
        }
    }
}

TEST(SceneRenderer, APartOfThePictureIsDrawnFromTheSameScene)
{
    // The generator measures a change on a part of the picture; the part must show
    // the same objects as the whole (up to cairo's rounding of gradients).
    Scene s;
    s.theme = Theme::Meadow;
    Prop p;
    p.kind = PropKind::Tree;
    p.id = 1;
    p.x = 400;
    p.y = 600;
    p.layer = 2;
    p.primary = hex(0x4caf50);
    p.secondary = hex(0x7d4b28);
    p.accent = hex(0xe8453c);
    s.props.push_back(p);
    Image whole = SceneRenderer::render(s);
    // Surrounds the tree's anchor at (400, 600): columns 300 to 519 and rows 350 to 629. Pixel (0,
    // 0) of the part is therefore (300, 350) of the whole.
    PixelRect r { 300, 350, 220, 280 };
    Image part = SceneRenderer::render(s, r);
    ASSERT_EQ(part.width(), r.w);
    // Counts colour channels, not pixels, that differ by more than 16: 100 against 116 passes, 100
    // against 117 counts as one.
    int far = 0;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            for (int c = 0; c < 3; ++c)
                far += std::abs(part.pixel(x, y)[c] - whole.pixel(r.x + x, r.y + y)[c]) > 16;
    EXPECT_EQ(far, 0);
}

} // namespace
} // namespace levelgen
