/*
 * Plays the sound source on the sound manager's "Click" child, silently doing nothing when the
 * child or its source is missing.
 */
#include "core/ClickSound.h"

#include "core/GameScreens.h"
#include "core/ObjectOps.h"
#include "platform/AudioSource.h"

namespace spotdiff {

void playClick(const GameScreens& screens)
{
    if (!activeNow(screens.soundManager))
        return;
    if (GameObject* click = screens.soundManager->findChild("Click"))
        if (auto* source = click->getComponent<AudioSource>())
            source->play();
}

} // namespace spotdiff
