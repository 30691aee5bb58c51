#pragma once

#include "PropPainter.h"
#include "Rng.h"
#include "Scene.h"
#include "ThemeCatalog.h"

#include <optional>

namespace levelgen {

// Lays out a scene of a theme: band edges first, then its objects zone by zone,
// big ones first, with perspective (smaller towards the horizon) and without
// hiding one object behind another.
class SceneComposer {
public:
    static constexpr int MinProps = 25;
    static constexpr int MaxProps = 80;

    // `density` scales how many small objects the theme gets (1 = its usual amount).
    static Scene compose(Theme theme, double density, std::uint64_t seed);

    // A new object of one of the theme's addable kinds at a free spot, for an
    // "added" difference; nullopt when no spot is free.
    static std::optional<Prop> addition(const Scene& scene, Rng& rng);

    // A fresh object of `kind` with colours and details drawn from `rng`.
    static Prop makeProp(PropKind kind, Rng& rng);

    // The box the object's body covers (bounds without glow and shadow), used to keep objects apart.
    static Box bodyBox(const Prop& prop);
    // True if `candidate` would hide too much of an object already in `scene`, or be hidden itself.
    static bool crowded(const Scene& scene, const Prop& candidate, std::uint32_t ignoreId = 0);
};

} // namespace levelgen
