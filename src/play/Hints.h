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

private:
    LevelInPlay& m_level;
};

} // namespace spotdiff
