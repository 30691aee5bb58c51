#include "FairnessChecker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace levelgen {

namespace {

std::string fmt(const char* f, auto... args)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, f, args...);
    return buf;
}

struct Component {
    std::vector<int> pixels; // y * width + x
    PixelBox box;
};

// 8-connected components of the layer's non-transparent pixels.
std::vector<Component> components(const Image& layer)
{
    const int w = layer.width(), h = layer.height();
    std::vector<unsigned char> seen(static_cast<std::size_t>(w) * h, 0);
    std::vector<Component> out;
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (seen[start] || layer.data()[static_cast<std::size_t>(start) * 4 + 3] == 0)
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
                    if (!seen[q] && layer.data()[static_cast<std::size_t>(q) * 4 + 3] != 0) {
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

} // namespace

int DifferenceStats::visibleUnderWorstVision() const
{
    return *std::min_element(visiblePixels.begin(), visiblePixels.end());
}

FairnessChecker::FairnessChecker(ContentArea area, FairnessRules rules)
    : m_area(area)
    , m_rules(rules)
{
}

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
    if (std::fabs(pictureAspect - contentAspect) > 0.01 * contentAspect)
        fail(fmt("the picture is %dx%d (aspect %.3f) but the content area is %gx%g (aspect %.3f); it would be "
                 "stretched",
            w, h, pictureAspect, m_area.contentWidth, m_area.contentHeight, contentAspect));

    const std::size_t n = positions.levelsData.size();
    if (n == 0)
        fail("the level has no differences");
    if (positions.istimer && !(positions.time > 0))
        fail("the level is timed but its time is not above 0");

    const double k = m_area.unitsPerPixel(w);
    const double radius = m_area.tapRadiusPixels(w) * m_rules.tapRadiusFraction;
    report.differences.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& p = positions.levelsData[i];
        auto px = m_area.toPicture(p.x, p.y, w, h);
        report.differences[i].pixelX = px.x;
        report.differences[i].pixelY = px.y;
        if (std::fabs(p.x) > m_area.contentWidth / 2 || std::fabs(p.y) > m_area.contentHeight / 2)
            fail(fmt("difference %zu at (%s, %s) lies outside the picture (x within +-%g, y within +-%g)", i + 1,
                formatFloat(p.x).c_str(), formatFloat(p.y).c_str(), m_area.contentWidth / 2,
                m_area.contentHeight / 2));
    }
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
    std::vector<int> outside(n, 0);
    int strayReported = 0;
    for (const Component& c : components(layer)) {
        std::vector<int> inside(n, 0);
        for (int p : c.pixels) {
            double x = p % w + 0.5, y = p / w + 0.5;
            for (std::size_t i = 0; i < n; ++i) {
                double dx = x - report.differences[i].pixelX, dy = y - report.differences[i].pixelY;
                if (dx * dx + dy * dy <= radius * radius)
                    ++inside[i];
            }
        }
        auto best = std::max_element(inside.begin(), inside.end());
        if (n == 0 || *best == 0) {
            report.strayPixels += static_cast<int>(c.pixels.size());
            if (strayReported++ < 8) {
                auto centre = m_area.toContent((c.box.x0 + c.box.x1 + 1) / 2.0, (c.box.y0 + c.box.y1 + 1) / 2.0, w, h);
                fail(fmt("%zu changed pixels at picture (%d..%d, %d..%d), around content (%.1f, %.1f), lie outside "
                         "every difference's tap area",
                    c.pixels.size(), c.box.x0, c.box.x1, c.box.y0, c.box.y1, centre.x, centre.y));
            }
            continue;
        }
        auto i = static_cast<std::size_t>(best - inside.begin());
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
        if (owned[i].empty()) {
            fail(name + " changes nothing in the picture");
            continue;
        }
        if (outside[i] > 0)
            fail(fmt("%s reaches %d pixels beyond its tap area (radius %.0f units)", name.c_str(), outside[i],
                radius * k));
        for (int q : owned[i]) {
            int x = q % w, y = q / w;
            s.bounds.add(x, y);
            const std::uint8_t* base = picture.pixel(x, y);
            const std::uint8_t* over = layer.pixel(x, y);
            std::uint8_t shown[4];
            unsigned a = over[3];
            for (int c = 0; c < 3; ++c)
                shown[c] = static_cast<std::uint8_t>((over[c] * a + base[c] * (255 - a) + 127) / 255);
            for (std::size_t v = 0; v < AllVisions.size(); ++v)
                if (ColorMetrics::deltaE(base, shown, AllVisions[v]) >= m_rules.minDeltaE)
                    ++s.visiblePixels[v];
        }
        const int m = m_rules.edgeMarginPixels;
        if (s.bounds.x0 < m || s.bounds.y0 < m || s.bounds.x1 >= w - m || s.bounds.y1 >= h - m)
            fail(fmt("%s touches the picture edge (changed pixels %d..%d, %d..%d); part of it may be cut off",
                name.c_str(), s.bounds.x0, s.bounds.x1, s.bounds.y0, s.bounds.y1));
        for (std::size_t v = 0; v < AllVisions.size(); ++v) {
            if (s.visiblePixels[v] < m_rules.minVisiblePixels)
                fail(fmt("%s is too faint under %s: %d pixels differ by CIEDE2000 >= %g, needs %d", name.c_str(),
                    visionName(AllVisions[v]), s.visiblePixels[v], m_rules.minDeltaE, m_rules.minVisiblePixels));
        }
    }
    return report;
}

} // namespace levelgen
