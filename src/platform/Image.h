#pragma once
// A picture or a drawn shape filling the object's rectangle, tinted by colour. Images are the
// touch targets of the hit test unless raycastTarget is off.
#include "platform/Component.h"
#include "platform/Picture.h"

namespace spotdiff {

enum class ImageShape : std::uint8_t { Rect, RoundedRect, Ellipse, Ring };
enum class FillMethod : std::uint8_t { None, Horizontal, Vertical };

class Image : public Component {
public:
    PicturePtr picture;      // shown when set; otherwise the shape is drawn in colour
    Color color;
    ImageShape shape = ImageShape::Rect;
    float radius = 0;        // corner radius, or line width of a ring (units)
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;    // 0..1 of the rectangle, from the left or the bottom
    bool preserveAspect = false;
    bool raycastTarget = true;
    bool visible = true;     // false: nothing drawn, but it can still be hit (an invisible button)
    std::string colorKey;    // the palette entry the colour came from (themes re-apply it)

    void setPicture(PicturePtr p) { picture = std::move(p); }
};

} // namespace spotdiff
