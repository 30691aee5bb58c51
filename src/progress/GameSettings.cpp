/*
 * Drives the settings screens from button handlers. Each of the three switch handlers flips its
 * stored value, then calls CheckSettings(), which reads the store again and repaints both copies
 * of every on/off pair. The store is thus the one source of truth, and the handlers keep no state
 * of their own. The panels work differently: a handler decides what to do from what is shown at
 * that moment.
 */
#include "progress/GameSettings.h"

#include "core/ClickSound.h"
#include "core/GameScreens.h"
#include "core/Vibration.h"
#include "core/ObjectOps.h"
#include "core/Prefs.h"
#include "core/ProgressKeys.h"
#include "platform/Animator.h"
#include "platform/Services.h"
#include "progress/ThemeManager.h"

namespace spotdiff {

namespace {

// The settings are stored inverted: 0 means on and 1 means off. Any nonzero value flips back to 0.
void flip(const char* key) { prefs::setInt(key, prefs::getInt(key) == 0 ? 1 : 0); }

} // namespace

void GameSettings::btnSettings()
{
    setShown(m_screens.SettingsPanel, !activeNow(m_screens.SettingsPanel));
    playClick(m_screens);
}

void GameSettings::btnSettingsMain()
{
    GameObject* drawer = m_screens.SettingsMain;
    auto* animator = drawer ? drawer->getComponent<Animator>() : nullptr;
    // The drawer counts as open when its animator has a state other than the closing one. An empty
    // state counts as closed, so the first tap takes the opening path below.
    if (animator && !animator->state().empty() && animator->state() != "SettingsMainClose") {
        animator->play("SettingsMainClose");
        drawer->setActive(false);
        playClick(m_screens);
        return;
    }
    if (drawer) {
        drawer->setActive(true);
        if (animator) {
            animator->play("SettingsMainOpen");
            animator->restart();
        }
    }
    setShown(m_screens.AboutUsPanel, false);
    playClick(m_screens);
}

void GameSettings::closeDrawer()
{
    if (GameObject* drawer = m_screens.SettingsMain)
        if (auto* animator = drawer->getComponent<Animator>()) {
            animator->play("SettingsMainClose");
            drawer->setActive(false);
        }
}

void GameSettings::btnAboutUs()
{
    setShown(m_screens.AboutUsPanel, !activeNow(m_screens.AboutUsPanel));
    playClick(m_screens);
}

void GameSettings::btnSound()
{
    flip(keys::kSound);
    playClick(m_screens);
    CheckSettings();
}

void GameSettings::btnMusic()
{
    flip(keys::kMusic);
    playClick(m_screens);
    CheckSettings();
}

void GameSettings::btnVibration()
{
    flip(keys::kVibration);
    m_vibration.LightVibration();
    playClick(m_screens);
    CheckSettings();
}

void GameSettings::CheckSettings()
{
    // Nothing here depends on the previous values, so it can be called at any time, as Launch does
    // after the first-run seeding.
    GameScreens& s = m_screens;
    bool sound = prefs::getInt(keys::kSound) == 0;
    bool music = prefs::getInt(keys::kMusic) == 0;
    bool vibration = prefs::getInt(keys::kVibration) == 0;
    for (GameObject* o : {s.SoundOn, s.SoundOnMain})
        setShown(o, sound);
    for (GameObject* o : {s.SoundOff, s.SoundOffMain})
        setShown(o, !sound);
    setShown(s.soundManager, sound);
    for (GameObject* o : {s.MusicOn, s.MusicOnMain})
        setShown(o, music);
    for (GameObject* o : {s.MusicOff, s.MusicOffMain})
        setShown(o, !music);
    // The music object is touched only when its state differs from the setting. Flipping sound or
    // vibration therefore leaves a playing track alone.
    if (s.BGMusic && s.BGMusic->activeSelf() != music) {
        s.BGMusic->setActive(music);
        if (!music)
            Services::get().stopMusic();
    }
    for (GameObject* o : {s.VibrationOn, s.VibrationOnMain})
        setShown(o, vibration);
    for (GameObject* o : {s.VibrationOff, s.VibrationOffMain})
        setShown(o, !vibration);
}

void GameSettings::themeObject(GameObject& object) const
{
    if (ThemeManager::Instance)
        ThemeManager::Instance->applyTo(object);
}

} // namespace spotdiff
