#pragma once
// Hints of the level in play and the tutorial's guiding hands.
namespace spotdiff {

class LevelInPlay;

class Hints {
public:
    explicit Hints(LevelInPlay& level) : m_level(level) {}

    void btnHint();
    void callHint();
    void OnHintsRewardedAdShow();
    void CloseHintsRewardedPopup();
    void giveHints();
    void GenHandZoomAnim();
    // Removes the hint's marks and panel (a find, a failure).
    void endHint();
    // The developer key H: one more hint, used at once.
    void developerKey();
    // The line between the two rings, laid each frame from where the rings are on screen now (the
    // pictures zoom and pan); hidden while either ring is out of its picture's view.
    void followRings();

private:
    LevelInPlay& m_level;
};

} // namespace spotdiff
