#pragma once
// A sound on an object: an effect played on demand, or (music) a looping track.
#include "platform/Component.h"

#include <string>

namespace spotdiff {

class AudioSource : public Component {
public:
    std::string clip;   // resource path, e.g. "sounds/right.wav"
    float volume = 1;
    bool music = false; // a looping track on the one music channel
    bool playOnEnable = false;
    bool mute = false;

    void play();
    void stop();
    void onEnable() override
    {
        if (playOnEnable)
            play();
    }
};

} // namespace spotdiff
