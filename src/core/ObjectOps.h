#pragma once
// Small operations on screen objects that every game area uses; each accepts a missing object.
#include "platform/CanvasGroup.h"
#include "platform/GameObject.h"
#include "platform/Text.h"

#include <string>
#include <vector>

namespace spotdiff {

inline void setShown(GameObject* object, bool shown)
{
    if (object)
        object->setActive(shown);
}

inline bool activeNow(const GameObject* object) { return object && object->activeInHierarchy(); }
inline bool shownNow(const GameObject* object) { return object && object->isShown(); }

// Sets a label's text; an unchanged text is left alone, so its texture is kept.
inline void setLabel(GameObject* object, const std::string& text)
{
    if (object && object->text() && object->text()->text() != text)
        object->text()->setText(text);
}

// Shows or hides a panel that is switched by its opacity group (seen, pressable, blocking touches).
inline void setGroupShown(GameObject* panel, bool shown)
{
    if (!panel || !panel->group())
        return;
    CanvasGroup* g = panel->group();
    g->alpha = shown ? 1.f : 0.f;
    g->interactable = shown;
    g->blocksRaycasts = shown;
}

inline void setAlpha(GameObject* object, float alpha)
{
    if (object && object->group())
        object->group()->alpha = alpha;
}

inline float alphaOf(const GameObject& object) { return object.group() ? object.group()->alpha : 1.f; }

// Children that are not on their way out: a reset and the next set-up can share a frame.
inline std::vector<GameObject*> liveChildren(GameObject* parent)
{
    std::vector<GameObject*> out;
    if (parent)
        for (auto& c : parent->children())
            if (!c->destroyed())
                out.push_back(c.get());
    return out;
}

} // namespace spotdiff
