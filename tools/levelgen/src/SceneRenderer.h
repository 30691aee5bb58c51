#pragma once

#include "Image.h"
#include "Scene.h"

namespace levelgen {

// A rectangle of whole pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

// Draws a scene: backdrop stages interleaved with the objects of each layer, far to near.
class SceneRenderer {
public:
    static Image render(const Scene& scene);
    // Just the pixels of `region` (inside the picture), as an image of the region's size;
    // each pixel equals the same pixel of the whole picture.
    static Image render(const Scene& scene, const PixelRect& region);
};

} // namespace levelgen
