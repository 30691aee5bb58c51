#pragma once
// Settings: the main menu's drawer and the game screen's panel, the sound, music and vibration
// switches, the about panel, and the theme of objects made after launch.
namespace spotdiff {

class GameObject;
class Vibration;
struct GameScreens;

class GameSettings {
public:
    GameSettings(GameScreens& screens, Vibration& vibration) : m_screens(screens), m_vibration(vibration) {}

    void btnSettings();
    void btnSettingsMain();
    void btnAboutUs();
    void btnSound();
    void btnMusic();
    void btnVibration();
    // Every switch, the sound manager and the music as the stored settings say.
    void CheckSettings();
    // Colours an object made from a template after launch (icons, hearts, bubbles) for the theme.
    void themeObject(GameObject& object) const;
    // Closes the main menu's drawer (a level opens over it).
    void closeDrawer();

private:
    GameScreens& m_screens;
    Vibration& m_vibration;
};

} // namespace spotdiff
