#pragma once
// What the level in play asks of the game around it. The level reports its moments here and never
// reaches the menus, grids, calendars or records itself; the game manager answers.
namespace spotdiff {

class GameObject;
class LevelInPlay;

class LevelHost {
public:
    virtual ~LevelHost() = default;

    // An object made from a template during play (icon, heart, hand, cross) takes the theme.
    virtual void themeObject(GameObject& object) const = 0;
    // The level is set up: the menus make way for the game screen.
    virtual void levelShown() = 0;
    // The last difference was found: record it, reward it, show the completion panel of its type.
    virtual void levelCompleted(const LevelInPlay& level) = 0;
    // The lives or the time ran out.
    virtual void levelFailed(const LevelInPlay& level) = 0;
    // The level's objects are gone: whatever counts levels recounts.
    virtual void levelReset() = 0;
};

} // namespace spotdiff
