#pragma once
// The five effect sources of play: its children named Click, LevelComplete, Gameover, Right and
// Wrong, each with an AudioSource. The sound setting switches this object off to silence them.
#include "platform/Component.h"

namespace spotdiff {

class AudioSource;

class SoundManager : public Component {
public:
    AudioSource* Click = nullptr;
    AudioSource* LevelComplete = nullptr;
    AudioSource* Gameover = nullptr;
    AudioSource* Right = nullptr;
    AudioSource* Wrong = nullptr;

    // Plays a source when it is there and switched on.
    static void play(AudioSource* source);

    void awake() override;
};

} // namespace spotdiff
