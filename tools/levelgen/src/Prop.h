#pragma once

#include "Color.h"
#include "PropKind.h"

#include <cstdint>

namespace levelgen {

// Scene-wide looks a painter honours.
enum PropStyle : std::uint32_t {
    StyleNone = 0,
    StyleSnowy = 1u << 0, // snow on roofs, branches and lids
    StyleNight = 1u << 1, // windows and lamps lit
    StyleAfloat = 1u << 2, // sits in water: ripples instead of a ground shadow
    StyleNoShadow = 1u << 3, // hangs in the air or in water, or on a wall: no shadow under it
};

// One drawn object of a scene. The anchor (x, y) is where it meets the ground,
// in picture pixels; the painter draws around it at `scale`.
struct Prop {
    PropKind kind = PropKind::Rock;
    std::uint32_t id = 0;
    double x = 0;
    double y = 0;
    double scale = 1;
    bool mirrored = false;
    Rgb primary;
    Rgb secondary;
    Rgb accent;
    std::uint32_t details = 0; // kind-specific optional parts, one bit each
    std::uint32_t shape = 0; // seed of the small irregularities of its outline
    std::uint32_t style = StyleNone;
    int layer = 0; // drawing pass: 0 sky, 1 far (on the backdrop), 2 scene, 3 in front of everything
    double depth = 0; // order within the pass, far to near
    bool changeable = false; // may carry a difference (wholly inside the picture)
};

} // namespace levelgen
