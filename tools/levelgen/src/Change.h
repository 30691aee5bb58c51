#pragma once

#include "Prop.h"
#include "Scene.h"

#include <array>
#include <cstdint>
#include <optional>

namespace levelgen {

// The ways the second picture can differ from the first.
enum class ChangeKind { Removed, Added, Recoloured, Resized, Moved, Mirrored, Swapped, Detail, Count };

inline constexpr int ChangeKindCount = static_cast<int>(ChangeKind::Count);

const char* changeKindName(ChangeKind kind);

// One difference: the object it touches and what that object becomes. For
// Removed, `after` is unused; for Added, `after` is the new object.
struct Change {
    ChangeKind kind = ChangeKind::Removed;
    std::uint32_t propId = 0;
    Prop after;

    // `scene` with this change made.
    void applyTo(Scene& scene) const;
};

} // namespace levelgen
