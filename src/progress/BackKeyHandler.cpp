#include "progress/BackKeyHandler.h"

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "progress/GameManager.h"
#include "services/AdsManager.h"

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
    // Under a full-screen ad the back key belongs to the ad's screen, not to the game beneath.
    bool adOnScreen = AdsManager::Instance && AdsManager::Instance->fullScreenAdShowing();
    if (input.keyDown("Escape") && !adOnScreen)
        gm->handleEscape();
    gm->downloadTimeoutStep(scene().deltaTime());
}

} // namespace spotdiff
