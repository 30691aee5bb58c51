#include "progress/BackKeyHandler.h"

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "progress/GameManager.h"

namespace spotdiff {

void BackKeyHandler::update()
{
    GameManager* gm = GameManager::Instance;
    if (!gm)
        return;
    Input& input = Input::instance();
    if (input.primaryWentDown()) {
        // Any press closes the lock bubbles; the opener learns that this press closed one, so a
        // second tap on the same locked level can offer the unlock panel instead.
        auto bubbles = scene().findAllWithTag("Bubble");
        gm->bubbleClosedByPress = !bubbles.empty();
        for (GameObject* bubble : bubbles)
            bubble->destroy();
    }
    if (input.keyDown("Escape"))
        gm->handleEscape();
    gm->downloadTimeoutStep(scene().deltaTime());
}

} // namespace spotdiff
