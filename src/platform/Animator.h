#pragma once
// A small animation controller: a named state, and for each state a procedural clip that moves,
// scales, turns or fades the object relative to where the layout put it. restart() plays the
// current state from its beginning, and so does enabling the object again. A looping clip with a
// repeat count plays that many cycles and then rests where the layout put the object (a nudge that
// ends, so that an idle screen stops changing); without one it loops for as long as it is shown.
#include "platform/Component.h"

#include <map>
#include <string>

namespace spotdiff {

enum class ClipKind : std::uint8_t { None, Pulse, Bob, Spin, Blink, Appear, SlideIn, Shake, Tap };

struct AnimationClip {
    ClipKind kind = ClipKind::None;
    float period = 1;     // seconds per cycle, or the duration of a one-shot clip
    float amount = 0.1f;  // scale fraction, units of movement, or degrees per second for Spin
    Vec2 direction {0, 1};
    bool loop = true;
    int repeats = 0; // cycles a looping clip plays before it rests; 0: no end
};

class Animator : public Component {
public:
    std::map<std::string, AnimationClip> clips;

    const std::string& state() const { return m_state; }
    void play(const std::string& state);
    void restart();
    float stateTime() const { return m_time; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void captureBase();
    void restoreBase();
    std::string m_state;
    float m_time = 0;
    bool m_resting = false; // a counted clip's cycles are over and the object is back at its base
    bool m_hasBase = false;
    Vec2 m_basePosition;
    Vec2 m_baseScale {1, 1};
    float m_baseRotation = 0;
};

} // namespace spotdiff
