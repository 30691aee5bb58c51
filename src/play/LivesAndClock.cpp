/*
 * Charges the player for taps that hit no difference and fails the level when lives or time run
 * out. WrongDifference only stores a miss; update later drops it as half of a double tap or hands
 * it to applyWrongTap, which takes 30 seconds from a timed level or a life from an untimed one.
 * Running out of either leads to levelLost, and giveExtraLive or giveExtraTime lets play go on.
 * WrongDifference relies on update having recorded the press position, time and tap count.
 */
#include "play/LivesAndClock.h"

#include "core/GameScreens.h"
#include "core/Vibration.h"
#include "core/ObjectOps.h"
#include "platform/Component.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "play/DownloadFile.h"
#include "play/LevelHost.h"
#include "play/LevelInPlay.h"
#include "play/SoundManager.h"
#include "services/AdsManager.h"

namespace spotdiff {

namespace {

// Chooses the penalty: without a positions object the level counts as untimed, so misses cost
// lives.
bool timedLevel(const LevelInPlay& level)
{
    DownloadFile* d = level.positions();
    return d && d->ServerData.istimer;
}

} // namespace

void LivesAndClock::WrongDifference()
{
    GameScreens& s = m_level.screens();
    Vec2 pointer = Input::instance().primaryPosition();
    // The limit is on the distance from the press point: a move of (6, 8) is exactly 10 and still
    // a tap, while (8, 8) is about 11.3 and is dropped.
    if ((pointer - m_level.touchPos).length() > 10 || m_doubleTapPress)
        return; // a pan, or the second tap of a double-tap zoom
    if (!m_level.startPlaying || m_level.completed)
        return;
    // The selection may be another object or none; the first picture then stands in, because the
    // crosses need a picture to be placed under.
    GameObject* pressed = m_level.owner().scene().selected();
    if (pressed != s.Picture1Content && pressed != s.Picture2Content)
        pressed = s.Picture1Content;
    // Counted once no second press can make this the first half of a double tap (see update).
    m_pending = {true, m_lastPressTime, pointer, pressed};
}

void LivesAndClock::applyWrongTap(GameObject* pressed, Vec2 pointer)
{
    GameScreens& s = m_level.screens();
    logInfo("Wrong");
    if (SoundManager* sm = m_level.sounds())
        SoundManager::play(sm->Wrong);
    m_level.vibration().LightVibration();

    GameObject* other = pressed == s.Picture1Content ? s.Picture2Content : s.Picture1Content;
    if (s.WrongIcon && pressed && other) {
        GameObject& cross = m_level.make(*s.WrongIcon, *pressed, {});
        // Once the first cross is placed by world position, its local position can be read back,
        // which puts its twin on the same spot of the other picture.
        cross.setWorldPosition(pointer);
        m_level.make(*s.WrongIcon, *other, cross.localPosition());
    }

    if (timedLevel(m_level)) {
        float& timer = m_level._timer;
        // Time is already up, so a late miss must not fail the level a second time.
        if (timer <= 0)
            return;
        // Seconds, like the clock: 75 drops to 45, while 20 drops to -10 and ends the level.
        timer -= 30;
        setLabel(s.RemainingTimeText, LevelInPlay::timeWithFormat(timer));
        if (s.Timer && s.TimerMinusAnim)
            m_level.make(*s.TimerMinusAnim, *s.Timer, {}).setActive(true);
        if (timer <= 0)
            levelTimeOver();
        return;
    }
    // Despite its name this counts misses upwards; the level is lost once it reaches LivesCount.
    m_level.RemainingLives += 1;
    updateHearts(m_level.RemainingLives);
    if (m_level.RemainingLives >= m_level.LivesCount)
        levelLost(s.GameOverPanelLives);
}

void LivesAndClock::updateHearts(int remaininglives)
{
    auto hearts = liveChildren(m_level.screens().HeartsParent);
    // Hearts go dark from last to first: with LivesCount 3 the first miss gives index 2 and the
    // third gives index 0. An index outside the row changes nothing.
    int index = m_level.LivesCount - remaininglives;
    if (index >= 0 && index < static_cast<int>(hearts.size()))
        if (GameObject* active = hearts[static_cast<size_t>(index)]->findChild("Active"))
            active->setActive(false);
}

void LivesAndClock::levelLost(GameObject* gameOverPanel)
{
    if (m_level.completed)
        return; // a completed level is not failed afterwards
    setShown(gameOverPanel, true);
    levelFailEvent();
    if (SoundManager* sm = m_level.sounds())
        SoundManager::play(sm->Gameover);
    m_level.vibration().HardVibration();
    m_level.hints.endHint();
}

void LivesAndClock::levelTimeOver()
{
    // Written out as zero because a frame step or a penalty can leave the timer negative.
    setLabel(m_level.screens().RemainingTimeText, "00:00");
    levelLost(m_level.screens().GameOverPanelTime);
}

void LivesAndClock::levelFailEvent() { m_level.host().levelFailed(m_level); }

void LivesAndClock::rewardExtraLive()
{
    if (AdsManager::Instance)
        AdsManager::Instance->ShowRewardedVideo(AdsManager::RewardType::MoreLiveGP);
}

void LivesAndClock::rewardExtraTime()
{
    if (AdsManager::Instance)
        AdsManager::Instance->ShowRewardedVideo(AdsManager::RewardType::MoreTimeGP);
}

void LivesAndClock::giveExtraLive()
{
    GameScreens& s = m_level.screens();
    if (SoundManager* sm = m_level.sounds())
        SoundManager::play(sm->Click);
    // Takes back one miss. After a loss with LivesCount 3 the count goes from 3 to 2, so the next
    // miss darkens the front heart again, the one relit here.
    m_level.RemainingLives -= 1;
    auto hearts = liveChildren(s.HeartsParent);
    if (!hearts.empty())
        if (GameObject* active = hearts.front()->findChild("Active"))
            active->setActive(true);
    setShown(s.GameOverPanelLives, false);
}

void LivesAndClock::giveExtraTime()
{
    GameScreens& s = m_level.screens();
    if (SoundManager* sm = m_level.sounds())
        SoundManager::play(sm->Click);
    // Sets the clock to 60 seconds instead of adding to it; a value above zero also lets update
    // count down again.
    m_level._timer = 60;
    setLabel(s.RemainingTimeText, LevelInPlay::timeWithFormat(60));
    setShown(s.GameOverPanelTime, false);
}

void LivesAndClock::update()
{
    GameScreens& s = m_level.screens();
    Scene& sc = m_level.owner().scene();
    Input& input = Input::instance();
    float& timer = m_level._timer;
    // The clock stands still while one of these panels or a full-screen ad is up. Requiring a
    // positive timer makes expiry happen once, until giveExtraTime refills it.
    if (timedLevel(m_level) && !m_level.completed && shownNow(s.GameplayPanel) && timer > 0 && !shownNow(s.LevelCompletePanel) &&
        !shownNow(s.LevelCompletePanelDailyChallenge) && !shownNow(s.GameOverPanelTime) && !shownNow(s.SettingsPanel) &&
        !shownNow(s.ExitLevelPanel) && !(AdsManager::Instance && AdsManager::Instance->fullScreenAdShowing())) {
        timer -= sc.deltaTime();
        setLabel(s.RemainingTimeText, LevelInPlay::timeWithFormat(timer));
        if (timer <= 0)
            levelTimeOver();
    }

    // Presses are recorded before the waiting tap is judged, since that decision depends on
    // whether this press completes a double tap.
    if (input.primaryWentDown()) {
        m_level.touchPos = input.primaryPosition();
        m_doubleTapPress = input.primaryTapCount() == 2; // the input layer's rule, as the zoom sees it
        m_lastPressTime = sc.time();
        if (m_pending.waiting && m_doubleTapPress)
            m_pending.waiting = false; // the pair was a double tap: a zoom, not a miss
    }
    // A waiting wrong tap counts once its double-tap window is over, or at once when another press
    // has begun that is not its pair.
    if (m_pending.waiting &&
        (!DoubleTap::windowOpen(m_pending.pressTime, sc.time()) || (input.primaryWentDown() && !m_doubleTapPress))) {
        m_pending.waiting = false;
        // The level may have been completed or stopped during the wait, so both conditions are
        // tested again.
        if (m_level.startPlaying && !m_level.completed)
            applyWrongTap(m_pending.pressed.get(), m_pending.position);
    }
}

} // namespace spotdiff
