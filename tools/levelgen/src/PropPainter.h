#pragma once

#include "Canvas.h"
#include "Prop.h"

namespace levelgen {

// A rectangle in picture pixels; empty when x1 <= x0 or y1 <= y0.
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
    Box united(const Box& o) const;
    Box grown(double by) const { return { x0 - by, y0 - by, x1 + by, y1 + by }; }
    bool intersects(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    double overlapArea(const Box& o) const;
};

// Draws the objects of a scene.
class PropPainter {
public:
    // Draws `prop` at its anchor, scale and orientation, with its ground shadow or ripples.
    static void paint(Canvas& canvas, const Prop& prop);
    // Where `prop` may put paint, in picture pixels (shadows, glows and ripples included).
    static Box bounds(const Prop& prop);
};

} // namespace levelgen
