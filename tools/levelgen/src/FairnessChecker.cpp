/*
 * Decides whether a level can be played fairly, by measuring the pixels its layer changes against
 * the marker positions and the rules. Changed pixels are grouped into connected patches, each
 * patch is given to the marker whose tap circle holds most of it, and size, visibility and border
 * distance are then judged per marker. Two further passes look for traces of the patches
 * themselves, at full size and at the size of the content area. Apart from unusable input,
 * problems do not stop the check: they gather in the report, so one run lists them together.
 */
#include "FairnessChecker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace levelgen {

namespace {

// The arguments go through C varargs, so strings must be passed as c_str(). Text beyond 511
// characters is cut off.
std::string fmt(const char* f, auto... args)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, f, args...);
    return buf;
}

// One connected patch of changed pixels. The box is inclusive and grows with each pixel added.
struct Component {
    std::vector<int> pixels; // y * width + x
    PixelBox box;
};

// The layer pixel drawn over the picture pixel, as the game blends it.
void blend(const std::uint8_t* base, const std::uint8_t* over, std::uint8_t* shown)
{
    // Rounds as Image::composite does, so over an opaque picture both give the same colours. For
    // 200 over 100 at alpha 128: (25600 + 12700 + 127) / 255 = 150.
    unsigned a = over[3];
    for (int c = 0; c < 3; ++c)
        shown[c] = static_cast<std::uint8_t>((over[c] * a + base[c] * (255 - a) + 127) / 255);
    shown[3] = 255;
}

// The largest difference in red, green or blue; alpha is ignored. Differences of 2, 7 and 4 give
// 7.
int channelDistance(const std::uint8_t* p, const std::uint8_t* q)
{
    return std::max({ std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2]) });
}

// The layer's changes: pixels where it makes the second picture differ from the picture.
std::vector<unsigned char> changedMask(const Image& picture, const Image& layer)
{
    const std::size_t n = static_cast<std::size_t>(layer.width()) * layer.height();
    std::vector<unsigned char> mask(n, 0);
    const std::uint8_t* l = layer.data().data();
    const std::uint8_t* p = picture.data().data();
    for (std::size_t i = 0; i < n; ++i) {
        if (l[i * 4 + 3] == 0)
            continue;
        std::uint8_t shown[4];
        blend(p + i * 4, l + i * 4, shown);
        // The comparison is strict: a pixel 3 levels off still counts as margin, one 4 levels off
        // is a change.
        mask[i] = channelDistance(shown, p + i * 4) > FairnessChecker::ChangeTolerance;
    }
    return mask;
}

// 8-connected components of the mask's pixels.
std::vector<Component> components(const std::vector<unsigned char>& mask, int w, int h)
{
    // The flood fill uses its own stack, so a large patch cannot exhaust the call stack. The
    // buffer is reused between patches, as it is empty again whenever one is complete.
    std::vector<unsigned char> seen(static_cast<std::size_t>(w) * h, 0);
    std::vector<Component> out;
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (seen[start] || !mask[static_cast<std::size_t>(start)])
            continue;
        Component c;
        seen[start] = 1;
        stack.push_back(start);
        while (!stack.empty()) {
            int p = stack.back();
            stack.pop_back();
            int x = p % w, y = p / w;
            c.pixels.push_back(p);
            c.box.add(x, y);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                        continue;
                    int q = ny * w + nx;
                    if (!seen[q] && mask[static_cast<std::size_t>(q)]) {
                        // Marked when pushed, not when popped; otherwise several neighbours could
                        // push the same pixel and it would be counted more than once.
                        seen[q] = 1;
                        stack.push_back(q);
                    }
                }
            }
        }
        out.push_back(std::move(c));
    }
    return out;
}

// Whether a transparent layer pixel lies within `margin` pixels (a square around it) of (x, y).
bool nearPatchEdge(const Image& layer, int x, int y, int margin)
{
    // The window is clamped to the image, so the picture's border does not itself count as a patch
    // edge.
    const int w = layer.width(), h = layer.height();
    for (int ny = std::max(0, y - margin); ny <= std::min(h - 1, y + margin); ++ny)
        for (int nx = std::max(0, x - margin); nx <= std::min(w - 1, x + margin); ++nx)
            if (layer.pixel(nx, ny)[3] == 0)
                return true;
    return false;
}

} // namespace

int DifferenceStats::visibleUnderWorstVision() const
{
    // The smallest count over the four visions, meaning the vision under which the difference is
    // hardest to see.
    return *std::min_element(visiblePixels.begin(), visiblePixels.end());
}

FairnessChecker::FairnessChecker(ContentArea area, FairnessRules rules)
    : m_area(area)
    , m_rules(rules)
{
}

// An empty picture or a layer of another size returns at once with no difference statistics,
// because everything after it indexes both images with the same coordinates. Other failures are
// added and the check goes on.
CheckReport FairnessChecker::check(const Image& picture, const Image& layer, const LevelPositions& positions) const
{
    CheckReport report;
    auto fail = [&](std::string msg) { report.failures.push_back(std::move(msg)); };

    if (picture.empty()) {
        fail("the picture is empty");
        return report;
    }
    if (layer.width() != picture.width() || layer.height() != picture.height()) {
        fail(fmt("the difference layer is %dx%d but the picture is %dx%d; both must have one size", layer.width(),
            layer.height(), picture.width(), picture.height()));
        return report;
    }
    const int w = picture.width(), h = picture.height();
    double pictureAspect = static_cast<double>(w) / h;
    double contentAspect = m_area.contentWidth / m_area.contentHeight;
    // The tolerance is 1% of the content aspect. With the default area of 1040 x 729.6 the aspect
    // is about 1.425, so a picture may be off by about 0.014.
    if (std::fabs(pictureAspect - contentAspect) > 0.01 * contentAspect)
        fail(fmt("the picture is %dx%d (aspect %.3f) but the content area is %gx%g (aspect %.3f); it would be "
                 "stretched",
            w, h, pictureAspect, m_area.contentWidth, m_area.contentHeight, contentAspect));

    const std::size_t n = positions.levelsData.size();
    if (n == 0)
        fail("the level has no differences");
    if (positions.istimer && !(positions.time > 0))
        fail("the level is timed but its time is not above 0");

    // Units per picture pixel, kept to turn the pixel radius back into content units for the
    // messages.
    const double k = m_area.unitsPerPixel(w);
    const double radius = m_area.tapRadiusPixels(w) * m_rules.tapRadiusFraction;
    report.differences.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& p = positions.levelsData[i];
        // The centre is stored in picture pixels because the ownership test below measures there,
        // while the bounds test works on the content units.
        auto px = m_area.toPicture(p.x, p.y, w, h);
        report.differences[i].pixelX = px.x;
        report.differences[i].pixelY = px.y;
        if (std::fabs(p.x) > m_area.contentWidth / 2 || std::fabs(p.y) > m_area.contentHeight / 2)
            fail(fmt("difference %zu at (%s, %s) lies outside the picture (x within +-%g, y within +-%g)", i + 1,
                formatFloat(p.x).c_str(), formatFloat(p.y).c_str(), m_area.contentWidth / 2,
                m_area.contentHeight / 2));
    }
    // Measured between centres in content units, so the result does not depend on the picture's
    // resolution. Markers exactly this far apart pass.
    const double minSeparation = m_area.markerSize * m_rules.separationFactor;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const auto& a = positions.levelsData[i];
            const auto& b = positions.levelsData[j];
            double d = std::hypot(double(a.x) - b.x, double(a.y) - b.y);
            if (d < minSeparation)
                fail(fmt("differences %zu and %zu are %.1f units apart; their markers (%g across) overlap, they "
                         "must be at least %.1f apart",
                    i + 1, j + 1, d, m_area.markerSize, minSeparation));
        }
    }

    // Each connected patch of changed pixels belongs to the difference whose tap
    // circle holds most of it; a patch in no circle is a change nobody can tap.
    std::vector<std::vector<int>> owned(n);
    // For each difference, the pixels of its own patches that fall outside its circle.
    std::vector<int> outside(n, 0);
    int strayReported = 0;
    const std::vector<unsigned char> changed = changedMask(picture, layer);
    for (const Component& c : components(changed, w, h)) {
        std::vector<int> inside(n, 0);
        for (int p : c.pixels) {
            // The half pixel gives the pixel's centre, matching the coordinates toPicture returns.
            // A pixel in two overlapping circles counts for both.
            double x = p % w + 0.5, y = p / w + 0.5;
            for (std::size_t i = 0; i < n; ++i) {
                double dx = x - report.differences[i].pixelX, dy = y - report.differences[i].pixelY;
                if (dx * dx + dy * dy <= radius * radius)
                    ++inside[i];
            }
        }
        // On a tie the difference listed first wins. Without differences best is the end iterator,
        // so n == 0 has to be tested before it is dereferenced.
        auto best = std::max_element(inside.begin(), inside.end());
        if (n == 0 || *best == 0) {
            report.strayPixels += static_cast<int>(c.pixels.size());
            // Only the first 8 stray patches get their own message, but the counter runs on: 10
            // patches give 8 messages and a closing "2 more".
            if (strayReported++ < 8) {
                // The box is inclusive, so 1 is added to reach its far side: columns 10..19 are
                // centred at (10 + 19 + 1) / 2 = 15.
                auto centre = m_area.toContent((c.box.x0 + c.box.x1 + 1) / 2.0, (c.box.y0 + c.box.y1 + 1) / 2.0, w, h);
                fail(fmt("%zu changed pixels at picture (%d..%d, %d..%d), around content (%.1f, %.1f), lie outside "
                         "every difference's tap area",
                    c.pixels.size(), c.box.x0, c.box.x1, c.box.y0, c.box.y1, centre.x, centre.y));
            }
            continue;
        }
        auto i = static_cast<std::size_t>(best - inside.begin());
        // The whole patch goes to the winner, including what its circle misses. A patch of 100
        // pixels with 90 inside adds 10 here and 100 to the owned pixels.
        outside[i] += static_cast<int>(c.pixels.size()) - *best;
        owned[i].insert(owned[i].end(), c.pixels.begin(), c.pixels.end());
    }
    if (strayReported > 8)
        fail(fmt("... and %d more patches of changed pixels outside every tap area", strayReported - 8));

    for (std::size_t i = 0; i < n; ++i) {
        DifferenceStats& s = report.differences[i];
        const auto& p = positions.levelsData[i];
        std::string name = fmt("difference %zu at (%s, %s)", i + 1, formatFloat(p.x).c_str(), formatFloat(p.y).c_str());
        s.changedPixels = static_cast<int>(owned[i].size());
        // Skips the remaining tests, since the empty bounds and zero counts would only add
        // misleading messages about the border and faintness.
        if (owned[i].empty()) {
            fail(name + " changes nothing in the picture");
            continue;
        }
        if (outside[i] > 0)
            fail(fmt("%s reaches %d pixels beyond its tap area (radius %.0f units)", name.c_str(), outside[i],
                radius * k));
        // Each owned pixel is compared with the first picture under each vision separately, so a
        // red-green change may pass for normal sight and still fail for a dichromacy.
        for (int q : owned[i]) {
            int x = q % w, y = q / w;
            s.bounds.add(x, y);
            const std::uint8_t* base = picture.pixel(x, y);
            std::uint8_t shown[4];
            blend(base, layer.pixel(x, y), shown);
            for (std::size_t v = 0; v < AllVisions.size(); ++v)
                if (ColorMetrics::deltaE(base, shown, AllVisions[v]) >= m_rules.minDeltaE)
                    ++s.visiblePixels[v];
        }
        const int m = m_rules.edgeMarginPixels;
        // With a margin of 3 in a picture 1300 wide, changed columns must lie within 3..1296.
        if (s.bounds.x0 < m || s.bounds.y0 < m || s.bounds.x1 >= w - m || s.bounds.y1 >= h - m)
            fail(fmt("%s touches the picture edge (changed pixels %d..%d, %d..%d); part of it may be cut off",
                name.c_str(), s.bounds.x0, s.bounds.x1, s.bounds.y0, s.bounds.y1));
        for (std::size_t v = 0; v < AllVisions.size(); ++v) {
            if (s.visiblePixels[v] < m_rules.minVisiblePixels)
                fail(fmt("%s is too faint under %s: %d pixels differ by CIEDE2000 >= %g, needs %d", name.c_str(),
                    visionName(AllVisions[v]), s.visiblePixels[v], m_rules.minDeltaE, m_rules.minVisiblePixels));
        }
    }

    // The patches' edges: a change right at the edge of its patch leaves whatever the
    // picture holds just outside it (the old object's rim) in the second picture.
    const int margin = std::max(0, m_rules.patchMarginPixels);
    // A margin of 0 or less switches this test off. A margin of 2 searches the 5 x 5 square around
    // each changed pixel, and transparent holes within a patch count as edges too.
    int seamX = 0, seamY = 0;
    for (int y = 0; y < h && margin > 0; ++y)
        for (int x = 0; x < w; ++x)
            if (changed[static_cast<std::size_t>(y) * w + x] && nearPatchEdge(layer, x, y, margin)) {
                if (report.seamPixels++ == 0) {
                    seamX = x;
                    seamY = y;
                }
            }
    if (report.seamPixels > 0)
        fail(fmt("%d changed pixels of the difference layer lie within %d pixels of their patch's edge (the first at "
                 "picture %d, %d): the second picture would show what the first has around the change; give every "
                 "patch a margin of the unchanged picture",
            report.seamPixels, margin, seamX, seamY));

    // The second picture at the size the game draws it: the picture and the layer are
    // scaled apart and then blended; they must give the whole second picture scaled.
    const int dw = static_cast<int>(std::lround(m_area.contentWidth));
    const int dh = static_cast<int>(std::lround(m_area.contentHeight));
    // The default 1040 x 729.6 becomes 1040 x 730. When the picture already has the drawn size
    // there is no scaling that could cause a fringe.
    if (dw > 0 && dh > 0 && (dw != w || dh != h)) {
        const Image scaledPicture = picture.scaled(dw, dh);
        // Image::scaled interpolates colour and alpha independently, so a transparent pixel's
        // hidden colour matters. Halfway between an opaque 200 and a transparent 0 it gives 100 at
        // alpha 128, which over a picture of 200 shows 150; had the transparent pixel held 200,
        // the result would be 200.
        const Image scaledLayer = layer.scaled(dw, dh);
        const Image scaledSecond = picture.composite(layer).scaled(dw, dh);
        int firstX = 0, firstY = 0;
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x) {
                if (scaledLayer.pixel(x, y)[3] == 0)
                    continue;
                std::uint8_t shown[4];
                blend(scaledPicture.pixel(x, y), scaledLayer.pixel(x, y), shown);
                // The tolerance is tested first, so only wrong pixels reach the increment, and the
                // first of them in row order is remembered.
                if (channelDistance(shown, scaledSecond.pixel(x, y)) > DrawnTolerance && report.fringePixels++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        // The position is mapped back to the full picture through the pixel's centre: column 100
        // of 1040 becomes 100.5 * 1300 / 1040 = 125.
        if (report.fringePixels > 0)
            fail(fmt("drawn at the game's size (%dx%d) the difference layer gets %d pixels of the second picture wrong "
                     "(the first near picture %d, %d): its transparent pixels next to a patch need the colour of the "
                     "picture beneath",
                dw, dh, report.fringePixels, static_cast<int>((firstX + 0.5) * w / dw),
                static_cast<int>((firstY + 0.5) * h / dh)));
    }
    return report;
}

// Images of unequal size yield a single failure, as they cannot be compared pixel by pixel.
// Otherwise all wrong pixels are summed up in one message.
std::vector<std::string> FairnessChecker::compareWithScene(const Image& second, const Image& scene,
    const Image& sceneEncoded)
{
    std::vector<std::string> failures;
    if (second.width() != scene.width() || second.height() != scene.height() || sceneEncoded.width() != scene.width()
        || sceneEncoded.height() != scene.height()) {
        failures.push_back("the second picture and the scene it should show differ in size");
        return failures;
    }
    int wrong = 0, firstX = 0, firstY = 0, worst = 0;
    for (int y = 0; y < scene.height(); ++y)
        for (int x = 0; x < scene.width(); ++x) {
            const int off = channelDistance(second.pixel(x, y), scene.pixel(x, y));
            // The allowance is set per pixel: where encoding moves the scene by 5 levels, up to 8
            // are accepted, and a pixel 10 off is wrong by 2.
            const int allowed = channelDistance(sceneEncoded.pixel(x, y), scene.pixel(x, y)) + ChangeTolerance;
            if (off <= allowed)
                continue;
            if (wrong++ == 0) {
                firstX = x;
                firstY = y;
            }
            worst = std::max(worst, off - allowed);
        }
    if (wrong > 0)
        failures.push_back(fmt("the second picture differs from the changed scene at %d pixels (the first at picture "
                               "%d, %d; up to %d levels beyond what the encoding itself changes)",
            wrong, firstX, firstY, worst));
    return failures;
}

} // namespace levelgen
