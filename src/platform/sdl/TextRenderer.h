#pragma once
// Lays out and rasterises a TextRequest: runs of different colours on one line, or word-wrapped at a
// width (with '\n' always breaking), each line aligned on its own. Text is rasterised at the output's
// pixel density, so a 40-unit line is 40 pixels tall headless and 20 in a half-size window, and
// stays crisp when drawn 1:1.
#include "platform/RenderBackend.h"
#include "platform/sdl/FontLibrary.h"

#include <cstdint>
#include <vector>

namespace spotdiff {

struct TextBitmap {
    int width = 0;  // pixels
    int height = 0;
    std::vector<std::uint32_t> pixels; // ARGB8888, not premultiplied
    int canvasWidth = 0;  // the size to draw it at, in canvas units
    int canvasHeight = 0;
};

class TextRenderer {
public:
    explicit TextRenderer(FontLibrary& fonts) : m_fonts(fonts) {}

    // An empty bitmap (width 0) when there is nothing visible to draw or no font.
    // pixelsPerUnit is the output's scale: canvas units -> pixels.
    TextBitmap render(const TextRequest& request, float pixelsPerUnit);

private:
    FontLibrary& m_fonts;
};

} // namespace spotdiff
