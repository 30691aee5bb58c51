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
    // Any press closes the lock bubbles; the opener learns that this press closed one, so a
    // second tap on the same locked level can offer the unlock panel instead.
    if (input.primaryWentDown())
        gm->closeBubblesOnPress();
    gm->bubblePressHandled = false;
    if (input.keyDown("Escape"))
        gm->handleEscape();
    gm->downloadTimeoutStep(scene().deltaTime());
}

} // namespace spotdiff
