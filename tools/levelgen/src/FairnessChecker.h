#pragma once

#include "ColorMetrics.h"
#include "ContentArea.h"
#include "FairnessRules.h"
#include "Image.h"
#include "LevelPositions.h"

#include <array>
#include <string>
#include <vector>

namespace levelgen {

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // inclusive; empty when x1 < x0
    bool empty() const { return x1 < x0; }
    void add(int x, int y)
    {
        if (empty()) {
            x0 = x1 = x;
            y0 = y1 = y;
            return;
        }
        x0 = x < x0 ? x : x0;
        x1 = x > x1 ? x : x1;
        y0 = y < y0 ? y : y0;
        y1 = y > y1 ? y : y1;
    }
};

struct DifferenceStats {
    double pixelX = 0; // marker centre in picture pixels
    double pixelY = 0;
    int changedPixels = 0;
    std::array<int, 4> visiblePixels {}; // per Vision, in AllVisions order
    PixelBox bounds;
    int visibleUnderWorstVision() const;
};

struct CheckReport {
    std::vector<std::string> failures;
    std::vector<DifferenceStats> differences;
    int strayPixels = 0;
    bool ok() const { return failures.empty(); }
};

// Checks a level as the player gets it: the picture, the difference layer drawn
// over it for the second picture, and the marker positions.
class FairnessChecker {
public:
    FairnessChecker(ContentArea area, FairnessRules rules);

    CheckReport check(const Image& picture, const Image& layer, const LevelPositions& positions) const;

private:
    ContentArea m_area;
    FairnessRules m_rules;
};

} // namespace levelgen
