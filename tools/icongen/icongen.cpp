// spotdiff-icongen: draws the game's icon with cairo: two stacked pictures of one small landscape
// on the game's orange, the lower one with a balloon the upper lacks, circled as a found difference.
// Writes the freedesktop icon theme sizes as PNG, a scalable SVG, and the window icon.
//
//   spotdiff-icongen OUT_DIR NAME WINDOW_ICON.png
//     OUT_DIR/hicolor/<n>x<n>/apps/NAME.png for n in 16 22 24 32 48 64 128 256 512
//     OUT_DIR/hicolor/scalable/apps/NAME.svg
//     WINDOW_ICON.png at 128 x 128
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
constexpr int kWindowIconSize = 128;

// Channels run from 0 to 1, as cairo takes them.
struct Rgb {
    double r, g, b;
};

// Splits 0xRRGGBB into its bytes: 0xEE6630 gives 238, 102 and 48, so about 0.93, 0.4 and 0.19.
constexpr Rgb hex(unsigned v) { return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0}; }

// The game's palette (assets/layout/00_palette.json) and the landscape's colours.
constexpr Rgb kAccent = hex(0xEE6630);
constexpr Rgb kAccentDark = hex(0xD9572A);
constexpr Rgb kCard = hex(0xFFFFFF);
constexpr Rgb kInk = hex(0x2B2A33);
constexpr Rgb kGold = hex(0xFFC23D);
constexpr Rgb kSky = hex(0x8FD3F4);
constexpr Rgb kSkyLow = hex(0xCDEFFB);
constexpr Rgb kHill = hex(0x5CC26B);
constexpr Rgb kHillFar = hex(0x3E9E57);
constexpr Rgb kTrunk = hex(0x8A5A3B);
constexpr Rgb kBalloon = hex(0xE8344E);

void set(cairo_t* cr, Rgb c, double alpha = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Adds the outline to the path without painting it. Only the corners are drawn explicitly, because
// `cairo_arc` joins each arc to the previous point with a straight line, which makes the sides.
// `r` must not exceed half the shorter side.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double x, double y, double r)
{
    // Without a new sub-path, cairo would draw a line from the current point to the start of the
    // arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

struct Frame {
    double x, y, w, h;
};

// One picture: sky, sun, two hills and a tree. Small icons leave out what would only be noise.
void drawLandscape(cairo_t* cr, const Frame& f, bool detailed)
{
    // A clip can only be narrowed, so the save here and the restore at the end are what free the
    // next picture from this one's clip.
    cairo_save(cr);
    roundedRect(cr, f.x, f.y, f.w, f.h, f.w * 0.06);
    cairo_clip(cr);

    cairo_pattern_t* sky = cairo_pattern_create_linear(0, f.y, 0, f.y + f.h);
    cairo_pattern_add_color_stop_rgb(sky, 0, kSky.r, kSky.g, kSky.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, kSkyLow.r, kSkyLow.g, kSkyLow.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);

    set(cr, kGold);
    circle(cr, f.x + f.w * 0.24, f.y + f.h * 0.32, f.h * 0.16);
    cairo_fill(cr);

    set(cr, kHillFar);
    cairo_save(cr);
    cairo_translate(cr, f.x + f.w * 0.78, f.y + f.h * 1.02);
    // The scale turns the unit circle into an ellipse. Its centre lies below the frame, so only
    // the top shows: 1.02 - 0.48 puts the crest at 0.54 of the height. The path survives
    // `cairo_restore`, so the fill can follow it.
    cairo_scale(cr, f.w * 0.55, f.h * 0.48);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
    cairo_fill(cr);

    set(cr, kHill);
    cairo_save(cr);
    cairo_translate(cr, f.x + f.w * 0.22, f.y + f.h * 1.1);
    // This crest is at 1.1 - 0.42 = 0.68 of the height, lower than the far hill, and it is painted
    // later so that it lies in front.
    cairo_scale(cr, f.w * 0.7, f.h * 0.42);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
    cairo_fill(cr);

    if (detailed) {
        // `ground` is below the far hill's crest at this x, so the trunk, from 0.50 to 0.68 of the
        // height, stands on the slope and not in the sky.
        double tx = f.x + f.w * 0.8, ground = f.y + f.h * 0.66;
        set(cr, kTrunk);
        cairo_rectangle(cr, tx - f.w * 0.018, ground - f.h * 0.16, f.w * 0.036, f.h * 0.18);
        cairo_fill(cr);
        set(cr, kHillFar);
        circle(cr, tx, ground - f.h * 0.24, f.h * 0.13);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// The icon in a 1 x 1 square; size is the pixel size it is drawn at.
void drawIcon(cairo_t* cr, int size)
{
    // Sizes 16, 22 and 24 are tiny, 32 is neither tiny nor detailed, and 48 and up are detailed.
    const bool tiny = size <= 24;
    const bool detailed = size >= 48;

    // The orange tile, a little darker at the bottom.
    double m = tiny ? 0.02 : 0.05;
    roundedRect(cr, m, m, 1 - 2 * m, 1 - 2 * m, 0.2);
    cairo_pattern_t* tile = cairo_pattern_create_linear(0, m, 0, 1 - m);
    cairo_pattern_add_color_stop_rgb(tile, 0, kAccent.r, kAccent.g, kAccent.b);
    cairo_pattern_add_color_stop_rgb(tile, 1, kAccentDark.r, kAccentDark.g, kAccentDark.b);
    cairo_set_source(cr, tile);
    cairo_fill(cr);
    cairo_pattern_destroy(tile);

    // Two white cards, one above the other, each holding the same picture.
    double border = tiny ? 0.045 : 0.028;
    double cx = tiny ? 0.12 : 0.17, cw = 1 - 2 * cx;
    double gap = tiny ? 0.06 : 0.05;
    // The cards share what the margins and the gap leave: normally (1 - 0.28 - 0.05) / 2 = 0.335
    // each, so the lower card runs from 0.525 to 0.86 and leaves the same margin as the top.
    double top = tiny ? 0.1 : 0.14, ch = (1 - 2 * top - gap) / 2;
    Frame cards[2] = {{cx, top, cw, ch}, {cx, top + ch + gap, cw, ch}};
    for (const Frame& c : cards) {
        set(cr, kCard);
        roundedRect(cr, c.x, c.y, c.w, c.h, c.w * 0.08);
        cairo_fill(cr);
        drawLandscape(cr, {c.x + border, c.y + border, c.w - 2 * border, c.h - 2 * border}, detailed);
    }

    // The difference: a balloon only the lower picture has, and the ring of a find around it.
    const Frame& lower = cards[1];
    double bx = lower.x + lower.w * 0.53, by = lower.y + lower.h * 0.38;
    double br = lower.h * (tiny ? 0.17 : 0.13);
    if (!tiny) {
        set(cr, kInk, 0.7);
        // Keeps the string at least one pixel wide: 1/32 of the icon at size 32, while at 256 and
        // 512 the minimum of 0.006 takes over.
        cairo_set_line_width(cr, std::max(0.006, 1.0 / size));
        cairo_move_to(cr, bx, by + br);
        cairo_curve_to(cr, bx - br * 0.3, by + br * 1.6, bx + br * 0.3, by + br * 2.0, bx, by + br * 2.5);
        cairo_stroke(cr);
    }
    set(cr, kBalloon);
    cairo_save(cr);
    cairo_translate(cr, bx, by);
    cairo_scale(cr, br * 0.86, br);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
    cairo_fill(cr);
    if (detailed) {
        set(cr, kCard, 0.55);
        circle(cr, bx - br * 0.3, by - br * 0.35, br * 0.22);
        cairo_fill(cr);
    }

    double ringR = br * (tiny ? 1.9 : 2.1), ringW = tiny ? 0.07 : 0.036;
    // The ring's centre is moved down by half a balloon radius to take in the string. The string
    // ends 2.0 radii below that centre, just inside the ring's 2.1. Tiny icons have no string and
    // keep the ring centred.
    double ringY = by + (tiny ? 0 : br * 0.5);
    circle(cr, bx, ringY, ringR);
    set(cr, kInk, 0.35);
    cairo_set_line_width(cr, ringW + (tiny ? 0.02 : 0.022));
    // Keeps the circle for the gold stroke on top. The dark stroke is 0.022 wider, so 0.011 of it
    // shows on each side of the gold.
    cairo_stroke_preserve(cr);
    set(cr, kGold);
    cairo_set_line_width(cr, ringW);
    cairo_stroke(cr);
}

// Cairo reports a failed creation through an error object instead of null, and drawing on that
// does nothing, so the status of the final write covers the earlier steps too.
bool writePng(const std::filesystem::path& file, int size)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    // Maps the 1 x 1 square of `drawIcon` onto the whole surface. The corners outside the tile
    // stay transparent.
    cairo_scale(cr, size, size);
    drawIcon(cr, size);
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

bool writeSvg(const std::filesystem::path& file)
{
    constexpr double kUnits = 512;
    cairo_surface_t* surface = cairo_svg_surface_create(file.c_str(), kUnits, kUnits);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kUnits, kUnits);
    // The size only selects the level of detail and the string's width here, since the output
    // scales.
    drawIcon(cr, static_cast<int>(kUnits));
    cairo_destroy(cr);
    // Finishing writes out the rest of the file, so a write error may show in the status only
    // after this call. The status must also be read before the surface is destroyed.
    cairo_surface_finish(surface);
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

} // namespace

// Returns 2 for wrong usage, 1 at the first file that can't be written and 0 when all are done.
// Files written before a failure stay in place.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: spotdiff-icongen OUT_DIR NAME WINDOW_ICON.png\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::string name = argv[2];
    const std::filesystem::path windowIcon = argv[3];
    // Passing an error code keeps `create_directories` from throwing. A folder that can't be made
    // then shows up as a failed write of the file in it.
    std::error_code ec;
    auto fail = [](const std::filesystem::path& file) {
        std::fprintf(stderr, "spotdiff-icongen: cannot write %s\n", file.c_str());
        return 1;
    };

    for (int size : kSizes) {
        std::string dims = std::to_string(size) + "x" + std::to_string(size);
        std::filesystem::path dir = out / "hicolor" / dims / "apps";
        std::filesystem::create_directories(dir, ec);
        if (!writePng(dir / (name + ".png"), size))
            return fail(dir / (name + ".png"));
    }
    std::filesystem::path scalable = out / "hicolor" / "scalable" / "apps";
    std::filesystem::create_directories(scalable, ec);
    if (!writeSvg(scalable / (name + ".svg")))
        return fail(scalable / (name + ".svg"));

    // A bare file name has no parent folder to make.
    if (windowIcon.has_parent_path())
        std::filesystem::create_directories(windowIcon.parent_path(), ec);
    if (!writePng(windowIcon, kWindowIconSize))
        return fail(windowIcon);
    return 0;
}
