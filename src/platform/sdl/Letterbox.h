#pragma once
// Fits the 1080x1920 canvas (y-up, origin lower-left) into an output of any size: one uniform scale,
// centred, the rest left to bars. Everything that crosses between canvas units and output pixels
// (drawing, clipping, pointer positions, text resolution) goes through this one mapping.
#include "platform/Geometry.h"
#include "platform/RenderBackend.h"

namespace spotdiff {

struct Letterbox {
    int outputWidth = static_cast<int>(kCanvasWidth);
    int outputHeight = static_cast<int>(kCanvasHeight);
    float scale = 1;   // output pixels per canvas unit
    float offsetX = 0; // pixels from the output's left edge to the canvas's left edge
    float offsetY = 0; // pixels from the output's top edge to the canvas's top edge

    // NOTE: the offsets are whole pixels so that a canvas-aligned quad of whole pixels stays on the
    // pixel grid; half-pixel offsets would blur every 1:1 text blit.
    static Letterbox fit(int width, int height)
    {
        Letterbox box;
        box.outputWidth = std::max(1, width);
        box.outputHeight = std::max(1, height);
        box.scale = std::min(box.outputWidth / kCanvasWidth, box.outputHeight / kCanvasHeight);
        box.offsetX = std::floor((box.outputWidth - kCanvasWidth * box.scale) / 2 + 0.5f);
        box.offsetY = std::floor((box.outputHeight - kCanvasHeight * box.scale) / 2 + 0.5f);
        return box;
    }

    // Canvas units (y-up) -> output pixels (y-down), as an affine so it composes with a command's.
    Affine canvasToPixels() const { return {scale, 0, 0, -scale, offsetX, offsetY + kCanvasHeight * scale}; }
    Vec2 toPixels(Vec2 canvas) const { return canvasToPixels().apply(canvas); }
    Vec2 toCanvas(Vec2 pixels) const
    {
        return {(pixels.x - offsetX) / scale, kCanvasHeight - (pixels.y - offsetY) / scale};
    }
    // A canvas rect (y-up) as an output rect (y-down, top-left corner).
    Rect toPixels(const Rect& canvas) const
    {
        return {offsetX + canvas.x * scale, offsetY + (kCanvasHeight - canvas.y - canvas.h) * scale,
                canvas.w * scale, canvas.h * scale};
    }
    // The canvas's own area in output pixels.
    Rect canvasPixels() const { return {offsetX, offsetY, kCanvasWidth * scale, kCanvasHeight * scale}; }
};

} // namespace spotdiff
