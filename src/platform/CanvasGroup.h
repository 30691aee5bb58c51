#pragma once
// An opacity group: multiplies the alpha of everything below it, and decides whether the controls
// below take input (interactable) and whether they are hit at all (blocksRaycasts).
#include "platform/Component.h"

namespace spotdiff {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

} // namespace spotdiff
