#pragma once

#include "Prop.h"
#include "Theme.h"

#include <cstdint>
#include <vector>

namespace levelgen {

// One picture before it is drawn: its theme, the few numbers that shape the
// backdrop, and every object in it. The backdrop (sky, hills, sea, ground) is
// painted from `backdropSeed` and never changes between the two pictures.
struct Scene {
    Theme theme = Theme::Meadow;
    int width = 1300;
    int height = 912;
    std::uint64_t backdropSeed = 0;
    double horizon = 400; // where the sky meets the land or sea, or the wall meets the table
    double shore = 600; // a second band edge: sea to sand, water to quay, road to pavement
    std::vector<Prop> props;
    std::uint32_t nextId = 1;

    const Prop* find(std::uint32_t id) const;
    Prop* find(std::uint32_t id);
};

} // namespace levelgen
