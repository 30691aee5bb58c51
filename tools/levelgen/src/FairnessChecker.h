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
    int seamPixels = 0; // changed pixels too close to their patch's edge
    int fringePixels = 0; // pixels the layer drawn at the game's size gets wrong
    bool ok() const { return failures.empty(); }
};

// Checks a level as the player gets it: the picture, the difference layer drawn
// over it for the second picture, and the marker positions.
//
// A layer pixel is a change where the second picture differs from the picture beneath
// it by more than ChangeTolerance in a channel; layer pixels that repeat the picture
// beneath are margin. The second picture must give nothing away but its changes:
//  - every patch keeps a margin of the picture beneath between its changes and its
//    edge (a patch cut tight to its change shows the old object's rim outside it);
//  - drawn at the game's size (the content area, in screenshot pixels) the layer,
//    scaled on its own as the renderer scales it, must give what the whole second
//    picture scaled gives (a transparent pixel of another colour than the picture
//    beneath bleeds into the edge of the patch next to it).
class FairnessChecker {
public:
    static constexpr int ChangeTolerance = 3;
    static constexpr int DrawnTolerance = 6;

    FairnessChecker(ContentArea area, FairnessRules rules);

    CheckReport check(const Image& picture, const Image& layer, const LevelPositions& positions) const;

    // Compares a second picture (picture and layer composed) with the scene it is meant to
    // show: no pixel may be further from the scene than the same scene run through the
    // picture's own encoding (`sceneEncoded`) is, plus ChangeTolerance. Returns the
    // failures, empty when the second picture is the scene.
    static std::vector<std::string> compareWithScene(const Image& second, const Image& scene, const Image& sceneEncoded);

private:
    ContentArea m_area;
    FairnessRules m_rules;
};

} // namespace levelgen
