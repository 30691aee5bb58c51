/*
 * Turns taps on locked levels into a bubble, then an offer, then an unlock. The two taps are tied
 * together by bubbleLevel and bubbleClosedByPress, which outlive the first call. Once the offer is
 * made, tmpLevelNum names the level for every later step, including a video reward that arrives
 * after the tap is long over. The unlock itself is a stored value, after which the grids are
 * refreshed.
 */
#include "progress/LevelLocks.h"

#include "core/ClickSound.h"
#include "core/GameScreens.h"
#include "core/ObjectOps.h"
#include "core/Prefs.h"
#include "core/ProgressKeys.h"
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Input.h"
#include "platform/Layout.h"
#include "platform/Scene.h"
#include "progress/GameSettings.h"
#include "progress/LevelGrids.h"
#include "progress/Navigation.h"
#include "services/AdsManager.h"
#include "services/CoinsAndRating.h"

namespace spotdiff {

bool LevelLocks::lockedLevelTapped(int n)
{
    // Has to come before the test below, which reads the flag it sets. If the press was handled
    // already, the call returns at once and the flag keeps its value.
    if (Input::instance().primaryWentDown())
        closeBubblesOnPress();
    // A level whose pictures are not here is not sold: unlocked, it still could not open. Its
    // bubble points at the chapter's download instead, when the chapter has one.
    const bool playable = LevelGrids::levelFilesPresent(n);
    // A first tap on level 30 stores bubbleLevel 30 and returns false. The next press removes that
    // bubble, and if it lands on 30 again the panel opens for 30. If it lands on 31, a new bubble
    // is shown for 31.
    if (playable && bubbleClosedByPress && bubbleLevel == n) {
        tmpLevelNum = n;
        setShown(m_screens.UnlockLevelPanel, true);
        return true;
    }
    GameObject* bubble = showLockBubble();
    if (bubble && !playable)
        setLabel(bubble->findChild("Text"), chapterDownloadOffered() ? "Locked. Get its chapter to play it."
                                                                     : "Locked. Not available yet.");
    bubbleLevel = n;
    return false;
}

bool LevelLocks::chapterDownloadOffered() const
{
    GameObject* control = m_owner.scene().selected();
    GameObject* chapter = control ? control->parent() : nullptr;
    return chapter && activeNow(chapter->findChild("btnDownloadCategory"));
}

void LevelLocks::closeBubblesOnPress()
{
    // A second pass for the same press would search again and overwrite bubbleClosedByPress, and
    // the second tap could be taken for a first one.
    if (bubblePressHandled)
        return;
    bubblePressHandled = true;
    auto bubbles = m_owner.scene().findAllWithTag("Bubble");
    bubbleClosedByPress = !bubbles.empty();
    for (GameObject* bubble : bubbles)
        bubble->destroy();
}

GameObject* LevelLocks::showLockBubble()
{
    Scene& scene = m_owner.scene();
    GameObject* control = scene.selected();
    if (!control)
        return nullptr;
    GameObject* posRight = control->findChild("BubblePosRight");
    GameObject* posLeft = control->findChild("BubblePosLeft");
    if (!posRight || !posLeft)
        return nullptr;
    GameObject* shown = nullptr;
    Layout* layout = Layout::current();
    GameObject* canvas = scene.findIncludingInactive("Canvas");
    if (!canvas)
        canvas = &scene.root();
    // The bubble opens toward the middle: a button at x = 200 gets BubbleLeft at its left anchor,
    // while one at 0 or below gets BubbleRight at its right anchor.
    bool right = control->localPosition().x > 0;
    const Template* prefab = right ? m_screens.BubbleLeft : m_screens.BubbleRight;
    GameObject* anchor = right ? posLeft : posRight;
    if (layout && prefab) {
        GameObject& bubble = layout->instantiate(*prefab, *canvas);
        bubble.setLocalScale(1);
        bubble.setWorldPosition(anchor->worldPosition());
        m_settings.themeObject(bubble);
        shown = &bubble;
    }
    // The chapter's download button is animated even when no bubble could be made.
    if (GameObject* chapter = control->parent())
        if (GameObject* download = chapter->findChild("btnDownloadCategory"))
            if (auto* animator = download->getComponent<Animator>()) {
                animator->setEnabled(true);
                animator->play("Attention");
                animator->restart();
            }
    return shown;
}

void LevelLocks::UnlockLevel()
{
    // Acts on whatever tmpLevelNum holds, so the caller must have set it beforehand.
    prefs::setInt(keys::levelLocked(tmpLevelNum), keys::kSet);
    setShown(m_screens.UnlockLevelPanel, false);
    m_grids.UpdateLevelData(false);
}

// The owner runs the named method later, and that method reads tmpLevelNum, which must not change
// in between.
void LevelLocks::UnlockLevelandPlay() { m_owner.invoke("unlockDifficultAndOpen", 0.01f); }

void LevelLocks::btnUnlockLevelVideo()
{
    playClick(m_screens);
    if (AdsManager::Instance)
        AdsManager::Instance->ShowRewardedVideo(AdsManager::RewardType::UnlockLevel);
}

void LevelLocks::btnUnlockLevelCoins()
{
    if (!LevelGrids::levelFilesPresent(tmpLevelNum)) {
        setShown(m_screens.UnlockLevelPanel, false); // nothing to sell: the level could not open
        return;
    }
    // Exactly 25 coins are enough; with 24 the message appears and nothing is changed.
    if (prefs::getInt(keys::kTotalCoins) < 25) {
        m_navigation.showMessage("Not enough coins!");
        return;
    }
    UnlockLevel();
    m_coins.DeductCoins(25);
    setShown(m_screens.UnlockLevelPanel, false);
}

void LevelLocks::CloseUnlockLevelPanel()
{
    playClick(m_screens);
    setShown(m_screens.UnlockLevelPanel, false);
}

} // namespace spotdiff
