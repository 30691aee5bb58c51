#pragma once

#include "Canvas.h"
#include "Scene.h"

namespace levelgen {

// Paints what stays the same in both pictures: the sky, the far hills or sea or
// skyline, the ground, and a last overlay (light rays, snowfall). Objects of
// layer n are drawn after backdrop stage n, so stage 1 stands in front of the sky
// things and stage 2 (the ground) in front of the far ones.
class BackdropPainter {
public:
    enum Stage { Sky = 0, Far = 1, Ground = 2, Overlay = 3 };

    static void paint(Canvas& canvas, const Scene& scene, Stage stage);
};

} // namespace levelgen
