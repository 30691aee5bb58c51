#pragma once

namespace levelgen {

// What makes a level fair to play. The defaults are the floor every level must
// clear (the `check` command uses them); the generator asks for more.
struct FairnessRules {
    // A pixel counts as visibly changed when it differs by at least this CIEDE2000.
    double minDeltaE = 10.0;
    // Visibly changed pixels a difference needs at zoom 1, under every simulated vision.
    int minVisiblePixels = 150;
    // A difference closer than this to the picture border is taken as clipped by it.
    int edgeMarginPixels = 3;
    // Fraction of the marker radius the changed pixels must stay within (1: the whole tap circle).
    double tapRadiusFraction = 1.0;
    // Markers are at least markerSize * this apart, so two never overlap.
    double separationFactor = 1.0;
    // A patch of the difference layer keeps at least this many pixels of the picture beneath
    // (unchanged) between its changed pixels and its edge, so that its edge never shows.
    int patchMarginPixels = 2;
};

} // namespace levelgen
