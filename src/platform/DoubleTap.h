#pragma once
// The one double-tap rule of the game: a press within kWindowSeconds and kReach canvas units of
// the press before it is the second of a double tap, and a third press starts a new pair. Input
// counts every press with it (InputEvent::tapCount, Touch::tapCount, Input::primaryTapCount);
// whatever must wait to know whether a tap was the first of a pair asks windowOpen().
#include "platform/Geometry.h"

namespace spotdiff {

class DoubleTap {
public:
    static constexpr double kWindowSeconds = 0.35;
    static constexpr float kReach = 60; // canvas units

    // Counts one press: 2 when it completes a double tap, else 1.
    int press(double now, Vec2 position)
    {
        bool second = now - m_lastPress < kWindowSeconds && (position - m_lastPosition).length() < kReach;
        m_lastPress = second ? kNever : now;
        m_lastPosition = position;
        return second ? 2 : 1;
    }
    // Whether a second press may still follow one made at pressTime.
    static bool windowOpen(double pressTime, double now) { return now - pressTime < kWindowSeconds; }

private:
    static constexpr double kNever = -10;
    double m_lastPress = kNever;
    Vec2 m_lastPosition;
};

} // namespace spotdiff
