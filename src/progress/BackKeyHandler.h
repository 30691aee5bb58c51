#pragma once
// The per-frame input of the screens around play: the system back key (Escape), the lock bubbles
// that any press closes, and the chapter download's time-out.
#include "platform/Component.h"

namespace spotdiff {

class BackKeyHandler : public Component {
public:
    void awake() override { setProcess(true); }
    void update() override;
};

} // namespace spotdiff
