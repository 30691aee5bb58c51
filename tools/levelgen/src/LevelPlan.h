#pragma once

#include "Change.h"
#include "Theme.h"

#include <array>
#include <cstdint>

namespace levelgen {

// What a level asks of the generator, from its number: how many differences,
// how big, of which kinds, how cluttered the scene, and whether it is timed.
struct LevelPlan {
    int level = 1;
    Theme theme = Theme::Meadow;
    int differences = 5;
    bool tutorial = false;
    bool difficult = false;
    bool timed = false;
    float time = 0; // seconds, when timed
    double density = 1; // clutter: how many small objects relative to the theme's usual
    // Visibly changed pixels each difference covers at zoom 1, in picture pixels.
    int minArea = 2000;
    int maxArea = 12000;
    // Relative weights of the kinds of change.
    std::array<double, ChangeKindCount> weights {};
    // How far a resize goes (>1 grows; the shrink is its reciprocal) and a move shifts.
    double resizeFactor = 1.45;
    double moveDistance = 50;

    // The built-in level `level` (1 to 100; numbers above keep the hardest settings).
    static LevelPlan forLevel(int level);
    // An ordinary level (neither the tutorial nor a difficult one, not timed) at
    // `hardness` from 0 (the first levels) to 1 (level 100), themed as level `level`.
    static LevelPlan graded(int level, double hardness);
    static bool isDifficult(int level);
    static bool isTimed(int level);
    // Clock time for a timed level with `differences` differences at `hardness` (0 to 1).
    static float timeFor(int differences, double hardness, bool difficult);
};

} // namespace levelgen
