#pragma once

#include "Color.h"
#include "PropKind.h"
#include "Rng.h"
#include "Scene.h"

#include <vector>

namespace levelgen {

// A band of the picture where objects of one sort stand: its anchor range, the
// scale at its far (top) and near (bottom) edge, and how its objects are drawn.
struct Zone {
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    double s0 = 1, s1 = 1;
    int layer = 2;
    std::uint32_t style = StyleNone;
    bool perspective = true; // scale follows y from s0 to s1; else a random scale in [s0, s1]
};

// How many of a kind a theme puts in which zone.
struct ThemeItem {
    PropKind kind;
    int zone;
    int min;
    int max;
    double scale = 1; // on top of the zone's scale
    bool dense = true; // the count grows with the level's clutter
    bool addable = true; // may appear as an "added" difference
};

struct ThemeRecipe {
    std::vector<Zone> zones;
    std::vector<ThemeItem> items;
    std::uint32_t style = StyleNone; // applied to every object (snow, night)
    Rgb grade {}; // a colour cast over every object
    double gradeAmount = 0;
};

namespace ThemeCatalog {

// Picks the band edges (`horizon`, `shore`) of a new scene of `scene.theme`.
void layout(Scene& scene, Rng& rng);
// The zones and objects of the scene's theme, for its band edges.
ThemeRecipe recipe(const Scene& scene);

} // namespace ThemeCatalog

} // namespace levelgen
