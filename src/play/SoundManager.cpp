/*
 * Looks its sources up once by child name; callers then hand one of them to the static play, which
 * skips a source that is null, detached or inactive.
 */
#include "play/SoundManager.h"

#include "platform/AudioSource.h"
#include "platform/GameObject.h"

namespace spotdiff {

void SoundManager::play(AudioSource* source)
{
    // A child source is inactive in the hierarchy while this object is off, so callers need no
    // check of the setting.
    if (source && source->attached() && source->gameObject().activeInHierarchy())
        source->play();
}

void SoundManager::awake()
{
    auto find = [this](const char* name) {
        GameObject* o = gameObject().findChild(name);
        return o ? o->getComponent<AudioSource>() : nullptr;
    };
    Click = find("Click");
    LevelComplete = find("LevelComplete");
    Gameover = find("Gameover");
    Right = find("Right");
    Wrong = find("Wrong");
}

} // namespace spotdiff
