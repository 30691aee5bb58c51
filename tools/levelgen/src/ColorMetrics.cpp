/*
 * Measures how different two 8-bit sRGB colours look, also as seen with a colour vision
 * deficiency. toLab takes a colour through linear light, an optional simulation matrix and XYZ to
 * Lab, and deltaE2000 compares two such results. Both colours must be converted with the same
 * Vision for the distance to mean anything. The decoding table they depend on is built on first
 * use and read-only afterwards.
 */
#include "ColorMetrics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace levelgen {

const char* visionName(Vision v)
{
    switch (v) {
    case Vision::Normal:
        return "normal vision";
    case Vision::Protanopia:
        return "protanopia";
    case Vision::Deuteranopia:
        return "deuteranopia";
    case Vision::Tritanopia:
        return "tritanopia";
    }
    return "?";
}

namespace ColorMetrics {

namespace {

// Decodes a byte to linear light without a pow call per channel. Byte 10 is 0.0392, under 0.04045,
// so it takes the straight part and gives 0.0392 / 12.92 = 0.0030; byte 11, at 0.0431, is the
// first on the power curve.
struct LinearTable {
    std::array<double, 256> value {};
    LinearTable()
    {
        for (int i = 0; i < 256; ++i) {
            double c = i / 255.0;
            value[static_cast<std::size_t>(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
    }
};

const LinearTable& linear()
{
    // A local static is initialised once, even if several threads make the first call together.
    static const LinearTable table;
    return table;
}

using Matrix = std::array<double, 9>;

// The matrices are stored row by row and apply to linear values. Their rows add up to about 1, so
// greys stay grey.
constexpr Matrix Protan { 0.152286, 1.052583, -0.204868, 0.114503, 0.786281, 0.099216, -0.003882, -0.048116,
    1.051998 };
constexpr Matrix Deutan { 0.367322, 0.860646, -0.227968, 0.280085, 0.672501, 0.047413, -0.011820, 0.042940,
    0.968881 };
constexpr Matrix Tritan { 1.255528, -0.076749, -0.178779, -0.078411, 0.930809, 0.147602, 0.004733, 0.691367,
    0.303900 };

// The cube root is too steep near zero, so a straight line replaces it there; both give 6/29 at t
// = e.
double labF(double t)
{
    constexpr double e = 216.0 / 24389.0;
    constexpr double k = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (k * t + 16.0) / 116.0;
}

} // namespace

Lab toLab(std::uint8_t r8, std::uint8_t g8, std::uint8_t b8, Vision vision)
{
    const auto& lin = linear().value;
    double r = lin[r8], g = lin[g8], b = lin[b8];
    const Matrix* m = nullptr;
    switch (vision) {
    case Vision::Normal:
        break;
    case Vision::Protanopia:
        m = &Protan;
        break;
    case Vision::Deuteranopia:
        m = &Deutan;
        break;
    case Vision::Tritanopia:
        m = &Tritan;
        break;
    }
    if (m) {
        const Matrix& k = *m;
        double sr = k[0] * r + k[1] * g + k[2] * b;
        double sg = k[3] * r + k[4] * g + k[5] * b;
        double sb = k[6] * r + k[7] * g + k[8] * b;
        // The matrices can leave the range: pure green under Protan gives a red of 1.052583, which
        // becomes 1.
        r = std::clamp(sr, 0.0, 1.0);
        g = std::clamp(sg, 0.0, 1.0);
        b = std::clamp(sb, 0.0, 1.0);
    }
    // Dividing by the white point makes white x = y = z = 1, and so L = 100 with a and b at 0.
    double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    double y = (0.2126729 * r + 0.7151522 * g + 0.0721750 * b);
    double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    double fx = labF(x), fy = labF(y), fz = labF(z);
    return { 116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz) };
}

double deltaE2000(const Lab& p, const Lab& q)
{
    using std::atan2;
    using std::cos;
    using std::exp;
    using std::fabs;
    using std::pow;
    using std::sin;
    using std::sqrt;
    constexpr double pi = std::numbers::pi;
    constexpr double deg = pi / 180.0;

    double c1 = sqrt(p.a * p.a + p.b * p.b);
    double c2 = sqrt(q.a * q.a + q.b * q.b);
    double cMean = (c1 + c2) / 2.0;
    double c7 = pow(cMean, 7.0);
    double g = 0.5 * (1.0 - sqrt(c7 / (c7 + 6103515625.0))); // 25^7
    double a1 = (1.0 + g) * p.a;
    double a2 = (1.0 + g) * q.a;
    double cp1 = sqrt(a1 * a1 + p.b * p.b);
    double cp2 = sqrt(a2 * a2 + q.b * q.b);
    // A grey has no hue, so it is given 0.
    double h1 = (a1 == 0 && p.b == 0) ? 0.0 : atan2(p.b, a1);
    if (h1 < 0)
        h1 += 2 * pi;
    double h2 = (a2 == 0 && q.b == 0) ? 0.0 : atan2(q.b, a2);
    if (h2 < 0)
        h2 += 2 * pi;

    double dL = q.L - p.L;
    double dC = cp2 - cp1;
    double dh = 0.0;
    // Takes the short way round the hue circle: from 350 to 20 degrees the difference is -330,
    // which becomes 30. The mean below wraps likewise, (370 - 360) / 2 = 5.
    if (cp1 * cp2 != 0) {
        dh = h2 - h1;
        if (dh > pi)
            dh -= 2 * pi;
        else if (dh < -pi)
            dh += 2 * pi;
    }
    double dH = 2.0 * sqrt(cp1 * cp2) * sin(dh / 2.0);

    double lMean = (p.L + q.L) / 2.0;
    double cpMean = (cp1 + cp2) / 2.0;
    double hMean = h1 + h2;
    if (cp1 * cp2 != 0) {
        if (fabs(h1 - h2) <= pi)
            hMean = (h1 + h2) / 2.0;
        else if (h1 + h2 < 2 * pi)
            hMean = (h1 + h2 + 2 * pi) / 2.0;
        else
            hMean = (h1 + h2 - 2 * pi) / 2.0;
    }
    double t = 1.0 - 0.17 * cos(hMean - 30 * deg) + 0.24 * cos(2 * hMean) + 0.32 * cos(3 * hMean + 6 * deg)
        - 0.20 * cos(4 * hMean - 63 * deg);
    double dTheta = 30 * deg * exp(-pow((hMean / deg - 275.0) / 25.0, 2.0));
    double cp7 = pow(cpMean, 7.0);
    double rc = 2.0 * sqrt(cp7 / (cp7 + 6103515625.0));
    double l50 = (lMean - 50.0) * (lMean - 50.0);
    double sl = 1.0 + 0.015 * l50 / sqrt(20.0 + l50);
    double sc = 1.0 + 0.045 * cpMean;
    double sh = 1.0 + 0.015 * cpMean * t;
    // This term couples chroma and hue differences and is strongest near a mean hue of 275
    // degrees, in the blues.
    double rt = -sin(2.0 * dTheta) * rc;
    double tl = dL / sl, tc = dC / sc, th = dH / sh;
    return sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}

} // namespace ColorMetrics

} // namespace levelgen
