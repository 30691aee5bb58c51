#pragma once
// Wrong taps, lives and the clock of the level in play, and what happens when either runs out.
//
// NOTE: a wrong tap waits out the double-tap window: if a second press follows close by, the pair
// was a zoom and the first tap costs nothing.
#include "platform/GameObject.h"
#include "platform/Geometry.h"

namespace spotdiff {

class LevelInPlay;

class LivesAndClock {
public:
    explicit LivesAndClock(LevelInPlay& level) : m_level(level) {}

    // A tap on a picture that hit no marker (the pictures' own action).
    void WrongDifference();
    void updateHearts(int remaininglives);
    void levelFailEvent();
    void rewardExtraLive();
    void rewardExtraTime();
    void giveExtraLive();
    void giveExtraTime();
    // The per-frame step: the clock while the game screen is in front, presses, waiting wrong taps.
    void update();
    // Forgets a wrong tap still waiting (the level is reset).
    void dropPendingTap() { m_pending.waiting = false; }

private:
    void applyWrongTap(GameObject* pressed, Vec2 pointer);
    // The lives or the time ran out: the game-over panel, the failure, its sound and haptic.
    void levelLost(GameObject* gameOverPanel);
    void levelTimeOver();
    LevelInPlay& m_level;
    double m_lastPressTime = -10;
    bool m_doubleTapPress = false; // the press now down is the second of a double tap (a zoom)
    struct PendingWrongTap {
        bool waiting = false;
        double pressTime = 0;
        Vec2 position;          // where the pointer was released
        ObjectHandle pressed;   // the picture content that took the press
    };
    PendingWrongTap m_pending;
};

} // namespace spotdiff
