/*
 * Keeps a number within a range and shows it as the fill of a child image. Pointer positions
 * become values in setFromPointer and go through setValue, like values set by code.
 */
#include "platform/Slider.h"

#include "platform/GameObject.h"
#include "platform/Image.h"

#include <algorithm>
#include <cmath>

namespace spotdiff {

void Slider::setValue(float value)
{
    float v = std::clamp(value, minValue, maxValue);
    if (wholeNumbers)
        v = std::round(v);
    bool changed = v != m_value;
    m_value = v;
    // Redrawn even when the value is unchanged, since the range may have been altered. The
    // callback comes last and sees the finished state.
    refresh();
    if (changed && onValueChanged)
        onValueChanged(v);
}

float Slider::normalizedValue() const
{
    return maxValue > minValue ? (m_value - minValue) / (maxValue - minValue) : 0.f;
}

void Slider::refresh()
{
    if (!attached())
        return;
    if (GameObject* fill = gameObject().findDescendant("Fill"))
        if (Image* image = fill->image()) {
            image->fill = FillMethod::Horizontal;
            image->fillAmount = normalizedValue();
        }
}

void Slider::setFromPointer(Vec2 position)
{
    Vec2 local = gameObject().worldToLocal(position);
    Rect r = gameObject().localRect();
    if (r.w <= 0)
        return;
    // With a range of 0 to 10 and a width of 200, a pointer 50 from the left edge gives t = 0.25
    // and the value 2.5.
    float t = std::clamp((local.x - r.x) / r.w, 0.f, 1.f);
    setValue(minValue + t * (maxValue - minValue));
}

} // namespace spotdiff
