/*
 * Turns pointer events into listener calls. Press and click each ask isInteractable() afresh, so a
 * button switched off in between runs nothing. click() itself makes no such check, so direct
 * callers must ask first if it matters.
 */
#include "platform/Button.h"

#include "platform/CanvasGroup.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace spotdiff {

bool Button::isInteractable() const
{
    if (!interactable || !isActiveAndEnabled())
        return false;
    // Starts at the button's own object, so a group there counts too.
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (o->group() && !o->group()->interactable)
            return false;
    return true;
}

void Button::click()
{
    // Copy: a listener may clear or add listeners, or destroy this button.
    auto listeners = m_listeners;
    for (auto& l : listeners)
        l();
}

void Button::onPointerDown(const PointerEvent&)
{
    if (!isInteractable())
        return;
    m_pressed = true;
    scene().setSelected(&gameObject());
}

void Button::onPointerUp(const PointerEvent&)
{
    m_pressed = false;
}

void Button::onPointerClick(const PointerEvent&)
{
    if (isInteractable())
        click();
}

} // namespace spotdiff
