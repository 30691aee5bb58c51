// GameManager: the screens around play. Launch seeding, the level grids and their locks, the
// openers of chapter levels, navigation between the screens and the back key, settings, coins,
// rating and the store links. The level-play half of GameManager lives in GameManager.cpp.
#include "progress/GameManager.h"

#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/CanvasGroup.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Scene.h"
#include "platform/ScrollArea.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "platform/services/Haptics.h"
#include "platform/services/ReviewClient.h"
#include "platform/services/SystemServices.h"
#include "play/DownloadFile.h"
#include "play/Dragable.h"
#include "play/InternalLevels.h"
#include "progress/LevelUnlockChecker.h"
#include "progress/ProgressKeys.h"
#include "progress/ThemeManager.h"
#include "services/AdsManager.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>

namespace spotdiff {

namespace {

// Null when no preference store is set up, so users of it check the pointer first.
PreferenceStore* store() { return Services::get().prefs; }

int readInt(const std::string& key)
{
    // Without a store every key reads 0, which the rest of this code takes as a locked level, no
    // coins, a first run, and sound, music and vibration switched on.
    PreferenceStore* p = store();
    return p ? p->getInt(key) : 0;
}

void writeInt(const std::string& key, int value)
{
    // A failed write is logged and not reported to the caller, which carries on as if the value
    // were stored. Code that must know the real value has to read it back, as countTowardRating()
    // does.
    if (PreferenceStore* p = store())
        if (Status s = p->setInt(key, value); !s)
            logError(s.error());
}

void setShown(GameObject* object, bool shown)
{
    // Null is accepted, so callers can switch a panel the layout doesn't provide without checking
    // it first.
    if (object)
        object->setActive(shown);
}

// False for null. A guard such as !activeNow(SettingsPanel) therefore passes when there is no such
// panel.
bool activeNow(const GameObject* object) { return object && object->activeInHierarchy(); }

void setLabel(GameObject* object, const std::string& text)
{
    if (object && object->text())
        object->text()->setText(text);
}

// The number after a fixed prefix of an object name ("btnLevel12" -> 12); 0 when there is none.
int numberAfter(const std::string& name, std::string_view prefix)
{
    // The bare prefix gives 0 as well: "btnLevel" names no level.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    int n = 0;
    auto [end, ec] = std::from_chars(name.data() + prefix.size(), name.data() + name.size(), n);
    // The digits must run to the end of the name, so "btnLevel12b" and a number too large for int
    // both give 0. A minus sign is accepted by from_chars, so "btnLevel-3" gives -3; this is why
    // callers test for a value above 0 and not just for non-zero.
    if (ec != std::errc() || end != name.data() + name.size())
        return 0;
    return n;
}

// Reads a flag and sends nothing, so true doesn't promise that a server will answer.
bool networkReachable() { return !Services::get().offline; }

} // namespace

// =============================================================================================
// Launch
// =============================================================================================

void GameManager::bindScreenActions()
{
    struct Entry {
        const char* name;
        void (GameManager::*action)();
    };
    // Operations that need the pressed button, or several calls in a row, don't fit this table and
    // are bound with lambdas after the loop.
    static const Entry entries[] = {
        {"HideMessagePanel", &GameManager::HideMessagePanel},
        {"showLockBubble", &GameManager::showLockBubble},
        {"UnlockLevel", &GameManager::UnlockLevel},
        {"UnlockLevelandPlay", &GameManager::UnlockLevelandPlay},
        {"btnUnlockLevelVideo", &GameManager::btnUnlockLevelVideo},
        {"btnUnlockLevelCoins", &GameManager::btnUnlockLevelCoins},
        {"CloseUnlockLevelPanel", &GameManager::CloseUnlockLevelPanel},
        {"UpdateThumbnails", &GameManager::UpdateThumbnails},
        {"DownloadCategory", &GameManager::DownloadCategory},
        {"CheckCategoryDownloaded", &GameManager::CheckCategoryDownloaded},
        {"btnPlay", &GameManager::btnPlay},
        {"btnBack", &GameManager::btnBack},
        {"ExitLevel", &GameManager::ExitLevel},
        {"cancelExitLevel", &GameManager::cancelExitLevel},
        {"btnMain", &GameManager::btnMain},
        {"btnNext", &GameManager::btnNext},
        {"btnRestart", &GameManager::btnRestart},
        {"btnTutorial", &GameManager::btnTutorial},
        {"btnExitGame", &GameManager::btnExitGame},
        {"btnDailyChallenges", &GameManager::btnDailyChallenges},
        {"btnAwards", &GameManager::btnAwards},
        {"btnEvents", &GameManager::btnEvents},
        {"btnSettings", &GameManager::btnSettings},
        {"btnSettingsMain", &GameManager::btnSettingsMain},
        {"btnAboutUs", &GameManager::btnAboutUs},
        {"btnSound", &GameManager::btnSound},
        {"btnMusic", &GameManager::btnMusic},
        {"btnVibration", &GameManager::btnVibration},
        {"btnMoreCoins", &GameManager::btnMoreCoins},
        {"btnAdMoreCoins", &GameManager::btnAdMoreCoins},
        {"btnRatePanel", &GameManager::btnRatePanel},
        {"btnRate", &GameManager::btnRate},
        {"btnMoreGames", &GameManager::btnMoreGames},
    };
    for (const Entry& e : entries)
        bindAction(e.name, [this, action = e.action] { (this->*action)(); });
    // A level button names no level in its action: the level is the pressed button's number.
    bindAction("btnLevel", [this] {
        // The selected object stands for the pressed button. With nothing selected, or with a name
        // that carries no level number, the press does nothing.
        if (GameObject* pressed = scene().selected())
            if (int n = numberAfter(pressed->name(), "btnLevel"); n > 0)
                openChapterLevel(n);
    });
    bindAction("unlockDifficultAndOpen", [this] {
        // Unlocking has to come first: openChapterLevel() would otherwise find the difficult level
        // still locked and ask for the ad again. Both calls work on tmpLevelNum, which was set
        // when the locked level was tapped.
        UnlockLevel();
        openChapterLevel(tmpLevelNum);
    });
    bindAction("LeaveGameNo", [this] {
        playClick();
        setShown(LeaveGamePanel, false);
    });
    bindAction("btnSupportPage", [this] { OpenUrl(Settings::get().developerUrlAndroid); });
}

void GameManager::declareScreenFields(FieldBinder& binder)
{
    binder.object("LevelSelection", LevelSelection);
    binder.object("LevelsScroller", LevelsScroller);
    binder.object("AllChaptersParent", AllChaptersParent);
    binder.object("LevelSelectionStarCounter", LevelSelectionStarCounter);
    binder.object("CategoryNumberTop", CategoryNumberTop);
    binder.object("UnlockLevelPanel", UnlockLevelPanel);
    binder.object("DownloadCategoryLoader", DownloadCategoryLoader);
    binder.object("CatDownloadFiller", CatDownloadFiller);
    binder.object("catDownloadCounter", catDownloadCounter);
    binder.object("MainActive", MainActive);
    binder.object("DailyChallengeActive", DailyChallengeActive);
    binder.object("DailyChallengePanel", DailyChallengePanel);
    binder.object("DailyChallengePopup", DailyChallengePopup);
    binder.object("AwardsPanel", AwardsPanel);
    binder.object("EventsPanel", EventsPanel);
    binder.object("LeaveGamePanel", LeaveGamePanel);
    binder.object("SettingsMain", SettingsMain);
    binder.object("AboutUsPanel", AboutUsPanel);
    binder.object("RatePanel", RatePanel);
    binder.object("MoreCoinsPopup", MoreCoinsPopup);
    binder.object("HintText", HintText);
    binder.object("HintAdIcon", HintAdIcon);
    binder.object("SoundOnMain", SoundOnMain);
    binder.object("SoundOffMain", SoundOffMain);
    binder.object("MusicOnMain", MusicOnMain);
    binder.object("MusicOffMain", MusicOffMain);
    binder.object("VibrationOnMain", VibrationOnMain);
    binder.object("VibrationOffMain", VibrationOffMain);
    binder.object("BGMusic", BGMusic);
    // Bound as templates and not as objects: showLockBubble() makes a new bubble from one of them.
    binder.prefab("BubbleLeft", BubbleLeft);
    binder.prefab("BubbleRight", BubbleRight);
    // Game-screen panels and switches (the play work's screen).
    binder.object("GameplayPanel", GameplayPanel);
    binder.object("ExitLevelPanel", ExitLevelPanel);
    binder.object("SettingsPanel", SettingsPanel);
    binder.object("LevelCompletePanel", LevelCompletePanel);
    binder.object("LevelCompletePanelDailyChallenge", LevelCompletePanelDailyChallenge);
    binder.object("GameOverPanelLives", GameOverPanelLives);
    binder.object("GameOverPanelTime", GameOverPanelTime);
    binder.object("soundManager", soundManager);
    binder.object("SoundOn", SoundOn);
    binder.object("SoundOff", SoundOff);
    binder.object("MusicOn", MusicOn);
    binder.object("MusicOff", MusicOff);
    binder.object("VibrationOn", VibrationOn);
    binder.object("VibrationOff", VibrationOff);
}

void GameManager::startScreens()
{
    // The level buttons, so that entry n-1 is the button of level n.
    AllLevelButtons.clear();
    // The buttons sit two steps down, under their chapters, and may come in any order. Children
    // without a level number, such as the download button, are passed over.
    if (AllChaptersParent) {
        for (auto& chapter : AllChaptersParent->children())
            for (auto& child : chapter->children()) {
                int n = numberAfter(child->name(), "btnLevel");
                if (n <= 0)
                    continue;
                // The list grows to the highest number met so far. If btnLevel3 comes first, the
                // size becomes 3 and entries 0 and 1 stay null until btnLevel1 and btnLevel2 are
                // reached.
                if (AllLevelButtons.size() < static_cast<size_t>(n))
                    AllLevelButtons.resize(static_cast<size_t>(n), nullptr);
                AllLevelButtons[static_cast<size_t>(n - 1)] = child.get();
            }
    }
    if (AdsManager* ads = AdsManager::Instance) {
        // The ads manager is told here how to show a message and what each reward does. The
        // callbacks capture this manager, so they must not be called after it is gone.
        ads->setMessageSink([this](const std::string& message) { showMessage(message); });
        // Closes the coins popup and the unlock panel alike, whichever of them is open; hiding a
        // hidden one changes nothing.
        ads->setGrant(AdsManager::RewardType::MoreCoins, [this] {
            AddCoins(20);
            setShown(MoreCoinsPopup, false);
            setShown(UnlockLevelPanel, false);
        });
        ads->setGrant(AdsManager::RewardType::UnlockLevel, [this] {
            UnlockLevel();
            setShown(UnlockLevelPanel, false);
        });
        // The unlocking and opening are only scheduled here and run shortly afterwards, so the
        // panel is already hidden when the level opens.
        ads->setGrant(AdsManager::RewardType::UnlockDifficultLevel, [this] {
            UnlockLevelandPlay();
            setShown(UnlockLevelPanel, false);
        });
    }

    // First-run seeding of the game screen (the splash has a seeding of its own, with its own flag).
    if (readInt(keys::kFT) == 0 && store()) {
        // One transaction: a kill in the middle must not leave the coins given without the flag.
        PreferenceStore::Transaction seeding(*store());
        // These starting values are written before CheckSettings(), UpdateLevelData() and the
        // labels below, which show what is in the store.
        writeInt(keys::kHintCounter, 3);
        writeInt(keys::levelLocked(1), keys::kSet);
        writeInt(keys::kCurrentLevel, 1);
        keys::seedBuiltInUnlocks(*store());
        AddCoins(50);
        // The flag that makes later launches skip this block. It belongs to the same transaction
        // as the gifts, so the 50 coins and 3 hints are not given twice.
        writeInt(keys::kFT, keys::kSet);
    }
    CheckSettings();
    UpdateLevelData(true);
    // Adds nothing to the total; the call is made for its other effect, filling the coin labels
    // from the store.
    AddCoins(0);
    // The events issue rebuilds the list of completed events here (getEventsData).
    if (SystemServices* system = Services::get().system)
        setLabel(VersionText, "Version " + system->appVersion());
    // With no hints left the number is blank and the ad icon takes its place, so the two are never
    // shown together.
    int hints = readInt(keys::kHintCounter);
    setLabel(HintText, hints != 0 ? std::to_string(hints) : std::string());
    setShown(HintAdIcon, hints == 0);
    // The hidden button is not remembered by the layout, so the flag written by
    // CheckCategoryDownloaded() is applied again at each launch.
    if (AllChaptersParent)
        for (auto& chapter : AllChaptersParent->children())
            if (readInt(keys::categoryUnlock(chapter->name())) == keys::kSet)
                setShown(chapter->findChild("btnDownloadCategory"), false);
}

// =============================================================================================
// Level selection, locks and unlocking
// =============================================================================================

bool GameManager::isDifficultLevel(int levelNumber) const
{
    return std::find(DifficultLevels.begin(), DifficultLevels.end(), levelNumber) != DifficultLevels.end();
}

// The key reads the other way round from its name: a non-zero value under levelLocked(n) means
// that level n is open. This is why unlocking writes kSet there.
bool GameManager::isLevelUnlocked(int levelNumber) { return readInt(keys::levelLocked(levelNumber)) != 0; }

// Stricter than isLevelUnlocked(): only the exact value kSet counts as completed, not just any
// non-zero one.
bool GameManager::isLevelCompleted(int levelNumber) { return readInt(keys::levelCompleted(levelNumber)) == keys::kSet; }

void GameManager::UpdateLevelData(bool downloadNewCat)
{
    // Each chapter's own checker refreshes its buttons from the store, so a lock or completion
    // must be written before this is called to show up.
    if (!AllChaptersParent)
        return;
    for (auto& chapter : AllChaptersParent->children())
        if (auto* checker = chapter->getComponent<LevelUnlockChecker>())
            checker->UpdateLevelsData(downloadNewCat);
}

void GameManager::UpdateThumbnails()
{
    for (GameObject* button : scene().findAllWithTag("btnLevel")) {
        int n = numberAfter(button->name(), "btnLevel");
        // Only difficult levels get their picture here. The size test keeps index n - 1 inside
        // AllLevelButtons, which startScreens() must have filled beforehand.
        if (n <= 0 || !isDifficultLevel(n) || static_cast<size_t>(n) > AllLevelButtons.size())
            continue;
        std::filesystem::path file = Services::get().dataDir / (std::to_string(n) + ".jpg");
        // The tagged button serves only for its number; the picture goes on the button held in the
        // list for that number. Level 12, if difficult, would use 12.jpg from the data folder, and
        // a file not there leaves the button as it is.
        if (std::filesystem::exists(file))
            LevelUnlockChecker::loadThumbnail(*AllLevelButtons[static_cast<size_t>(n - 1)], file, false);
    }
}

void GameManager::openChapterLevel(int levelNumber)
{
    // Levels up to and including 100 come from the built-in table, and from 101 on they are opened
    // from files in the data folder.
    if (levelNumber > 100)
        OpenLevel(levelNumber);
    else
        openInternalLevel(levelNumber);
}

void GameManager::openInternalLevel(int n)
{
    playClick();
    // A difficult level has no lock bubble: while locked, a tap leads straight to the rewarded ad.
    if (isDifficultLevel(n) && !isLevelUnlocked(n)) {
        // Kept for the ad's grant, which arrives later and unlocks whatever level is in
        // tmpLevelNum.
        tmpLevelNum = n;
        if (AdsManager::Instance)
            AdsManager::Instance->ShowRewardedVideo(AdsManager::RewardType::UnlockDifficultLevel);
        return;
    }
    if (isLevelUnlocked(n)) {
        LogEvent("start", (isDifficultLevel(n) ? "DifficultLevel_" : "Level_") + std::to_string(n) + "_Started");
        writeInt(keys::kCurrentLevel, n);
        InternalLevels* table = InternalLevels::Instance;
        if (table && n >= 1 && static_cast<size_t>(n) <= table->levels.size()) {
            // Level numbers start at 1 and table entries at 0, so level 1 is entry 0.
            const InternalLevels::LevelsData& entry = table->levels[static_cast<size_t>(n - 1)];
            if (Status shown = showLevelPictures(entry.ImageOrg, entry.ImageDifference); !shown) {
                // A picture that cannot be shown would leave a level nobody can see: stop here too.
                // FIXME: a layer whose pixels fail after a sound header is found only when first
                // drawn (it then shows clear), and a JPEG cut short decodes with its rest grey.
                logError("level " + std::to_string(n) + ": " + shown.error());
                return;
            }
            if (_downloader)
                if (Status read = _downloader->readJsonFromFile(entry.jsonFile); !read) {
                    // A malformed positions text stops the opening here: no set-up, no screen change.
                    logError("level " + std::to_string(n) + ": " + read.error());
                    return;
                }
        }
        // Internal levels are loaded by index and not by number: level 5 is loaded as 4. btnNext()
        // and btnRestart() add 1 to selectedlevel for this type to get the number back.
        leveltype = "Internal";
        loadLevel(n - 1);
        return;
    }
    // A locked normal level: a second tap while its bubble is up offers the unlock panel.
    if (Input::instance().primaryWentDown())
        closeBubblesOnPress();
    // A first tap on locked level 7 puts up its bubble and sets bubbleLevel to 7. A second tap on
    // 7 closes that bubble, finds the numbers equal and opens the unlock panel. A tap on 8 instead
    // closes it too, but 8 is not 7, so a new bubble appears for 8.
    if (bubbleClosedByPress && bubbleLevel == n) {
        tmpLevelNum = n;
        setShown(UnlockLevelPanel, true);
        return;
    }
    showLockBubble();
    bubbleLevel = n;
}

void GameManager::OpenLevel(int n)
{
    playClick();
    if (isDifficultLevel(n) && !isLevelUnlocked(n)) {
        tmpLevelNum = n;
        if (AdsManager::Instance)
            AdsManager::Instance->ShowRewardedVideo(AdsManager::RewardType::UnlockDifficultLevel);
        return;
    }
    std::filesystem::path dir = Services::get().dataDir;
    // Level 120 needs 120.jpg for the picture and d120.png for the differences.
    std::filesystem::path picture = dir / (std::to_string(n) + ".jpg");
    std::filesystem::path difference = dir / ("d" + std::to_string(n) + ".png");
    // The same two-tap rule as for internal levels: the first tap shows the bubble, the second on
    // the same level offers the unlock panel.
    if (!isLevelUnlocked(n)) {
        if (Input::instance().primaryWentDown())
            closeBubblesOnPress();
        if (bubbleClosedByPress && bubbleLevel == n) {
            tmpLevelNum = n;
            setShown(UnlockLevelPanel, true);
            return;
        }
        showLockBubble();
        bubbleLevel = n;
        // btnNext() can lead to a locked level while the game screen is still up, and this returns
        // the player to the grid. When the tap came from the grid itself, the call returns at
        // once.
        backToLevelGrid();
        return;
    }
    // Both files are required. If either is missing the level isn't opened and the code below goes
    // back to the grid.
    if (std::filesystem::exists(picture) && std::filesystem::exists(difference)) {
        if (Status shown = showLevelPictures(picture, difference); !shown) {
            logError("level " + std::to_string(n) + ": " + shown.error());
            return;
        }
        if (_downloader)
            if (Status read = _downloader->readJson(std::to_string(n)); !read) {
                // A malformed positions file stops the opening here.
                logError("level " + std::to_string(n) + ": " + read.error());
                return;
            }
        // Unlike an internal level, this one is loaded by its own number, so btnRestart() passes
        // selectedlevel on without adding 1.
        leveltype = "Server";
        LogEvent("start", (isDifficultLevel(n) ? "DifficultLevel_" : "Level_") + std::to_string(n) + "_Started");
        writeInt(keys::kCurrentLevel, n);
        loadLevel(n);
        return;
    }
    backToLevelGrid();
    logInfo("Level not available");
}

void GameManager::closeBubblesOnPress()
{
    // More than one caller may report the same press, and only the first report counts. A repeat
    // could find the bubbles already gone and turn bubbleClosedByPress back to false, and the
    // second tap on a locked level would then not open its panel.
    if (bubblePressHandled)
        return;
    bubblePressHandled = true;
    auto bubbles = scene().findAllWithTag("Bubble");
    // Taken from the list before the bubbles are destroyed: true means this press closed at least
    // one.
    bubbleClosedByPress = !bubbles.empty();
    for (GameObject* bubble : bubbles)
        bubble->destroy();
}

void GameManager::showLockBubble()
{
    // The bubble belongs to the pressed button, and one without both anchor children gets none.
    GameObject* control = scene().selected();
    if (!control)
        return;
    GameObject* posRight = control->findChild("BubblePosRight");
    GameObject* posLeft = control->findChild("BubblePosLeft");
    if (!posRight || !posLeft)
        return;
    Layout* layout = Layout::current();
    GameObject* canvas = scene().findIncludingInactive("Canvas");
    if (!canvas)
        canvas = &scene().root();
    // A button right of its parent's centre gets the bubble on its left, and any other, including
    // one at exactly 0, gets it on its right, so the bubble opens toward the middle.
    bool right = control->localPosition().x > 0;
    const Template* prefab = right ? BubbleLeft : BubbleRight;
    GameObject* anchor = right ? posLeft : posRight;
    if (layout && prefab) {
        // The bubble is made under the canvas and not under the button, so it has to be placed by
        // the anchor's world position. It didn't exist when the theme was applied at launch, so it
        // is themed here.
        GameObject& bubble = layout->instantiate(*prefab, *canvas);
        bubble.setLocalScale(1);
        bubble.setWorldPosition(anchor->worldPosition());
        themeObject(bubble);
    }
    // Points the player to the chapter's download button, since a finished download unlocks the
    // chapter's normal levels too. restart() after play() makes the animation begin again on each
    // tap.
    if (GameObject* chapter = control->parent())
        if (GameObject* download = chapter->findChild("btnDownloadCategory"))
            if (auto* animator = download->getComponent<Animator>()) {
                animator->setEnabled(true);
                animator->play("Attention");
                animator->restart();
            }
}

void GameManager::UnlockLevel()
{
    // Works on tmpLevelNum, which the code that refused the level must have set. The write comes
    // before UpdateLevelData(), so the refreshed grid shows the level open.
    writeInt(keys::levelLocked(tmpLevelNum), keys::kSet);
    setShown(UnlockLevelPanel, false);
    UpdateLevelData(false);
}

// Deferred and not called directly, so that the ad's grant can finish and hide the unlock panel
// before the level opens.
void GameManager::UnlockLevelandPlay() { invoke("unlockDifficultAndOpen", 0.01f); }

void GameManager::btnUnlockLevelVideo()
{
    playClick();
    if (AdsManager::Instance)
        AdsManager::Instance->ShowRewardedVideo(AdsManager::RewardType::UnlockLevel);
}

void GameManager::btnUnlockLevelCoins()
{
    // Exactly 25 coins are enough and leave 0; with 24 the message appears and nothing is
    // unlocked.
    if (readInt(keys::kTotalCoins) < 25) {
        showMessage("Not enough coins!");
        return;
    }
    UnlockLevel();
    DeductCoins(25);
    setShown(UnlockLevelPanel, false);
}

void GameManager::CloseUnlockLevelPanel()
{
    playClick();
    setShown(UnlockLevelPanel, false);
}

// ---- chapter download ----

void GameManager::DownloadCategory()
{
    // Tested before anything changes, so an offline tap shows only the message and no loader.
    if (!networkReachable()) {
        showMessage("Please check your internet connection...");
        return;
    }
    GameObject* control = scene().selected();
    GameObject* chapter = control ? control->parent() : nullptr;
    if (chapter) {
        int k = numberAfter(chapter->name(), "Chapter");
        // Accepts Chapter4 to Chapter27. The object's full name is kept in catName because
        // CheckCategoryDownloaded() uses it both to find the chapter and to build its key.
        if (k >= 4 && k <= 27) {
            catName = chapter->name();
            // Starts the countdown in downloadTimeoutStep(), which fails the download when the 10
            // seconds run out before the flag is cleared.
            downloadingCategory = true;
            sessionTimeoutTime = 10;
        }
    }
    setShown(DownloadCategoryLoader, true);
    if (CatDownloadFiller && CatDownloadFiller->image())
        CatDownloadFiller->image()->fillAmount = 0;
    setLabel(catDownloadCounter, "0 of 20");
}

void GameManager::downloadTimeoutStep(float deltaTime)
{
    // Counts only while a download is under way and time is left. From 10, with steps of 0.5, the
    // twentieth call reaches 0 and reports the failure.
    if (!downloadingCategory || sessionTimeoutTime <= 0)
        return;
    sessionTimeoutTime -= deltaTime;
    if (sessionTimeoutTime > 0)
        return;
    setShown(DownloadCategoryLoader, false);
    if (CatDownloadFiller && CatDownloadFiller->image())
        CatDownloadFiller->image()->fillAmount = 0;
    setLabel(catDownloadCounter, "0 of 20");
    showMessage("Downloading failed. Please try again.");
    // Clearing the flag ends the attempt, so the message is shown once and later calls return at
    // the top.
    downloadingCategory = false;
}

void GameManager::CheckCategoryDownloaded()
{
    // A range still at 0 unlocks nothing because of the n > 0 test. Difficult levels are left
    // locked: having the files doesn't replace the ad that opens them.
    for (int n = catStartID; n <= catEndID && n > 0; ++n)
        if (!isDifficultLevel(n))
            writeInt(keys::levelLocked(n), keys::kSet);
    GameObject* chapter = AllChaptersParent ? AllChaptersParent->findChild(catName) : nullptr;
    // Runs after the unlocks above have been written, so the chapter's buttons are refreshed from
    // the new values.
    if (chapter)
        if (auto* checker = chapter->getComponent<LevelUnlockChecker>())
            checker->UpdateLevelsData(false);
    setShown(DownloadCategoryLoader, false);
    // startScreens() reads this flag at later launches to keep the download button hidden.
    writeInt(keys::categoryUnlock(catName), keys::kSet);
    if (chapter)
        setShown(chapter->findChild("btnDownloadCategory"), false);
    downloadingCategory = false;
}

// =============================================================================================
// Navigation
// =============================================================================================

void GameManager::showMessage(const std::string& msg)
{
    // There is one panel for all messages, so a new message replaces the text of one still
    // showing.
    setLabel(MessageText, msg);
    setShown(MessagePanel, true);
}

void GameManager::HideMessagePanel() { setShown(MessagePanel, false); }

bool GameManager::levelSelectionShowing() const
{
    // The grid is hidden by transparency while its object stays active, so activeNow() can't tell
    // whether it is showing. The exact comparison works because setLevelSelectionShown() writes
    // only 1 or 0.
    return LevelSelection && LevelSelection->group() && LevelSelection->group()->alpha == 1.f;
}

void GameManager::setLevelSelectionShown(bool shown)
{
    if (!LevelSelection || !LevelSelection->group())
        return;
    CanvasGroup* g = LevelSelection->group();
    g->alpha = shown ? 1.f : 0.f;
    // Both switches must follow the transparency, or the invisible grid would go on taking the
    // taps meant for the screen behind it.
    g->interactable = shown;
    g->blocksRaycasts = shown;
}

namespace {

void setGroupShown(GameObject* panel, bool shown)
{
    if (!panel || !panel->group())
        return;
    panel->group()->alpha = shown ? 1.f : 0.f;
    panel->group()->interactable = shown;
    panel->group()->blocksRaycasts = shown;
}

void scrollToStart(GameObject* content)
{
    if (content)
        content->rect().anchoredPosition = {0, 0};
}

bool animatorIn(const GameObject* panel, const char* state)
{
    if (!panel)
        return false;
    auto* animator = panel->getComponent<Animator>();
    // The name of the animator's state serves as the record of whether a panel is open; a panel
    // without an animator counts as not in that state.
    return animator && animator->state() == state;
}

} // namespace

bool GameManager::settingsDrawerOpen() const { return animatorIn(SettingsMain, "SettingsMainOpen"); }

void GameManager::btnPlay()
{
    setShown(MainMenu, false);
    setLevelSelectionShown(true);
    // Locks and completed levels may have changed since the grid was last shown, so it is
    // refreshed on every entry, including those from btnNext() and backToLevelGrid().
    UpdateLevelData(false);
    playClick();
}

void GameManager::btnBack()
{
    playClick();
    // The grid is tested first and leads back to the main menu. During play the level isn't left
    // yet: the exit panel opens, and the player chooses between ExitLevel() and cancelExitLevel().
    if (levelSelectionShowing()) {
        scrollToStart(LevelsScroller);
        UpdateLevelData(false);
        setShown(MainMenu, true);
        setLevelSelectionShown(false);
        return;
    }
    if (activeNow(GameplayPanel)) {
        setShown(ExitLevelPanel, true);
        if (AdsManager::Instance)
            AdsManager::Instance->showInterstitalOnPause();
    }
}

void GameManager::ExitLevel()
{
    // Read before ResetGameplay(), so that the screen to return to doesn't depend on what the
    // reset does to the level type.
    bool daily = leveltype == "DailyChallenge";
    ResetGameplay();
    setShown(GameplayPanel, false);
    if (daily) {
        setShown(ExitLevelPanel, false);
        btnDailyChallenges();
    } else {
        setLevelSelectionShown(true);
        setShown(ExitLevelPanel, false);
    }
    leaveTutorial();
}

void GameManager::leaveTutorial()
{
    // The level and the drag handler each keep a tutorial flag, and both have to be cleared
    // together.
    isTutorial = false;
    if (_dragable)
        _dragable->tut = false;
}

void GameManager::cancelExitLevel()
{
    playClick();
    setShown(ExitLevelPanel, false);
    if (AdsManager::Instance)
        AdsManager::Instance->showInterstitalOnResume();
}

void GameManager::btnMain()
{
    // Already on the main tab with no level in play, so there is nothing to do, not even a click
    // sound.
    if (activeNow(MainActive) && !activeNow(GameplayPanel))
        return;
    playClick();
    scrollToStart(LevelsScroller);
    UpdateLevelData(false);
    setShown(GameOverPanelLives, false);
    setShown(GameOverPanelTime, false);
    setShown(LevelCompletePanel, false);
    setLevelSelectionShown(false);
    setShown(SettingsPanel, false);
    setShown(MainMenu, false);
    setGroupShown(DailyChallengePanel, false);
    setShown(DailyChallengeActive, false);
    setShown(MainActive, true);
    leaveTutorial();
    // A level in play isn't thrown away by the tab: the exit panel asks first, and the main menu
    // stays hidden as set above. Otherwise the play state is cleared and the menu comes back.
    if (activeNow(GameplayPanel)) {
        setShown(ExitLevelPanel, true);
    } else {
        ResetGameplay();
        setShown(GameplayPanel, false);
        setShown(MainMenu, true);
    }
}

void GameManager::backToLevelGrid()
{
    // Acts only when the game screen is up, which lets OpenLevel() call it without knowing where
    // the player came from.
    if (!activeNow(GameplayPanel))
        return;
    ResetGameplay();
    setShown(GameOverPanelLives, false);
    setShown(GameOverPanelTime, false);
    setShown(LevelCompletePanel, false);
    setLevelSelectionShown(false);
    setShown(SettingsPanel, false);
    setShown(MainMenu, false);
    setGroupShown(DailyChallengePanel, false);
    setShown(DailyChallengeActive, false);
    setShown(GameplayPanel, false);
    setShown(MainActive, true);
    // Shows the grid again after everything above has been hidden, and refreshes it on the way.
    btnPlay();
}

void GameManager::btnNext()
{
    playClick();
    ResetGameplay();
    // Turns an internal level's index into its number. After internal level 5, selectedlevel is 4
    // and becomes 5, so from here on n is the number of the level just played for both types.
    if (leveltype == "Internal")
        selectedlevel += 1;
    int n = selectedlevel;
    // A difficult next level is skipped because it opens only through an ad. If 5 was played and 6
    // were difficult, 7 is unlocked and opened; without the unlock, openChapterLevel() would stop
    // at the lock bubble.
    if (isDifficultLevel(n + 1)) {
        selectedlevel = n + 2;
        writeInt(keys::kCurrentLevel, n + 3);
        writeInt(keys::levelLocked(n + 2), keys::kSet);
        openChapterLevel(n + 2);
    } else if (isDifficultLevel(n)) {
        // The level just played was itself a difficult one, picked outside the normal order, so
        // the player returns to the grid. The early return also skips the interstitial below.
        setShown(GameplayPanel, false);
        btnPlay();
        return;
    } else {
        selectedlevel = n + 1;
        openChapterLevel(n + 1);
    }
    // The counters stand at exactly 3 or 10 when a completion has just opened the rate prompt, and
    // no ad is shown on top of it.
    if (readInt(keys::kRateCounter3) != 3 && readInt(keys::kRateCounter10) != 10 && AdsManager::Instance)
        AdsManager::Instance->showInterstitalOnCompleteNextButton();
}

void GameManager::btnRestart()
{
    playClick();
    ResetGameplay();
    if (leveltype == "Internal") {
        // Index back to number, as in btnNext(): for index 4 this opens level 5, which is loaded
        // as index 4 again.
        selectedlevel += 1;
        openInternalLevel(selectedlevel);
    } else if (leveltype == "Server") {
        OpenLevel(selectedlevel);
    } else if (leveltype == "DailyChallenge") {
        restarted = true;
        logInfo("restart: the daily challenges reopen the day's level (OpenLevelDailyChallenge)");
    } else if (leveltype == "Event") {
        logInfo("restart: the events reopen " + currentEventName + " (OpenLevelEvent)");
    }
}

void GameManager::btnTutorial()
{
    // Both are set before the opening, so that the level's set-up already sees a tutorial.
    // btnMain() and ExitLevel() end it through leaveTutorial().
    handCounter = 1;
    isTutorial = true;
    openInternalLevel(1);
    if (SettingsMain)
        if (auto* animator = SettingsMain->getComponent<Animator>()) {
            // The closing state is played even though the object is hidden straight after, because
            // settingsDrawerOpen() and btnSettingsMain() judge the drawer by its state.
            animator->play("SettingsMainClose");
            SettingsMain->setActive(false);
        }
    playClick();
}

void GameManager::btnExitGame()
{
    // The same request as closing the window: the frame loop ends after this frame.
    if (SystemServices* system = Services::get().system)
        system->quit();
}

// The daily challenges and events are a later part of the game: until then their entry points
// show the daily screen (tab marks only) and a message.
void GameManager::btnDailyChallenges()
{
    playClick();
    // The two tab marks are switched together, so that only one tab looks chosen. ExitLevel() also
    // comes through here when a daily level is left.
    setShown(MainActive, false);
    setShown(DailyChallengeActive, true);
    setGroupShown(DailyChallengePanel, true);
    if (!DailyChallengePanel)
        showMessage("Daily challenges are coming soon.");
}

void GameManager::btnAwards()
{
    playClick();
    showMessage("Awards are coming soon.");
}

void GameManager::btnEvents()
{
    playClick();
    setShown(EventsPanel, true);
}

void GameManager::handleEscape()
{
    // The cases below run from the grid to the game screen to the main menu, and at most one acts.
    // Where something covers the screen, such as a drawer or a running download, the key does
    // nothing.
    bool awardsOpen = animatorIn(AwardsPanel, "AwardsOpen");
    if (!activeNow(MainMenu) && levelSelectionShowing() && !settingsDrawerOpen() && !activeNow(DownloadCategoryLoader) &&
        !awardsOpen) {
        btnBack();
        return;
    }
    // Any panel over the game blocks the key, including the exit panel itself, so a second press
    // doesn't bring up the pause ad again.
    if (activeNow(GameplayPanel) && !activeNow(SettingsPanel) && !activeNow(LevelCompletePanel) &&
        !activeNow(LevelCompletePanelDailyChallenge) && !activeNow(GameOverPanelLives) &&
        !activeNow(GameOverPanelTime) && !activeNow(ExitLevelPanel)) {
        btnBack();
        return;
    }
    // On the bare main menu the key doesn't quit but asks through the leave panel.
    if (activeNow(MainMenu) && !activeNow(DailyChallengePopup) && !activeNow(MessagePanel) && !settingsDrawerOpen() &&
        !awardsOpen)
        setShown(LeaveGamePanel, true);
}

// =============================================================================================
// Settings
// =============================================================================================

namespace {
// Switches are stored with 0 for on, so one that was never changed counts as on. Any non-zero
// value flips to 0.
int flipped(int value) { return value == 0 ? 1 : 0; }
} // namespace

void GameManager::btnSettings()
{
    setShown(SettingsPanel, !activeNow(SettingsPanel));
    playClick();
}

void GameManager::btnSettingsMain()
{
    auto* animator = SettingsMain ? SettingsMain->getComponent<Animator>() : nullptr;
    // An empty state means the drawer hasn't been played yet and counts as closed; a state other
    // than the closing one counts as open.
    if (animator && !animator->state().empty() && animator->state() != "SettingsMainClose") {
        animator->play("SettingsMainClose");
        SettingsMain->setActive(false);
        playClick();
        return;
    }
    if (SettingsMain) {
        // The object is activated before its animation starts, because closing the drawer had
        // deactivated it.
        SettingsMain->setActive(true);
        if (animator) {
            animator->play("SettingsMainOpen");
            animator->restart();
        }
    }
    setShown(AboutUsPanel, false);
    playClick();
}

void GameManager::btnAboutUs()
{
    setShown(AboutUsPanel, !activeNow(AboutUsPanel));
    playClick();
}

void GameManager::btnSound()
{
    writeInt(keys::kSound, flipped(readInt(keys::kSound)));
    // Comes before CheckSettings(), while the sound object still has its old state: switching
    // sound off is still heard, and switching it on is silent.
    playClick();
    CheckSettings();
}

void GameManager::btnMusic()
{
    writeInt(keys::kMusic, flipped(readInt(keys::kMusic)));
    playClick();
    CheckSettings();
}

void GameManager::btnVibration()
{
    writeInt(keys::kVibration, flipped(readInt(keys::kVibration)));
    // Runs after the new value is written, so the pulse is felt only when vibration has just been
    // switched on.
    LightVibration();
    playClick();
    CheckSettings();
}

void GameManager::CheckSettings()
{
    // The store decides and the screens follow. Each setting has one pair of marks on the game
    // panel and one on the main menu, and both are set here so they can't disagree.
    bool sound = readInt(keys::kSound) == 0;
    bool music = readInt(keys::kMusic) == 0;
    bool vibration = readInt(keys::kVibration) == 0;
    for (GameObject* o : {SoundOn, SoundOnMain})
        setShown(o, sound);
    for (GameObject* o : {SoundOff, SoundOffMain})
        setShown(o, !sound);
    // Deactivating this object is what mutes the clicks, since playClick() returns when it isn't
    // active.
    setShown(soundManager, sound);
    for (GameObject* o : {MusicOn, MusicOnMain})
        setShown(o, music);
    for (GameObject* o : {MusicOff, MusicOffMain})
        setShown(o, !music);
    // Touched only on a real change, so that pressing another switch doesn't disturb music that is
    // playing.
    if (BGMusic && BGMusic->activeSelf() != music) {
        BGMusic->setActive(music);
        if (!music)
            Services::get().stopMusic();
    }
    for (GameObject* o : {VibrationOn, VibrationOnMain})
        setShown(o, vibration);
    for (GameObject* o : {VibrationOff, VibrationOffMain})
        setShown(o, !vibration);
}

void GameManager::themeObject(GameObject& object) const
{
    if (ThemeManager::Instance)
        ThemeManager::Instance->applyTo(object);
}

void GameManager::LightVibration()
{
    // The setting is read at each pulse, so a change works at once without being passed on to
    // anyone.
    if (Haptics* haptics = Services::get().haptics; haptics && readInt(keys::kVibration) == 0)
        haptics->play(HapticPulse::Light);
}

void GameManager::HardVibration()
{
    if (Haptics* haptics = Services::get().haptics; haptics && readInt(keys::kVibration) == 0)
        haptics->play(HapticPulse::Hard);
}

void GameManager::playClick()
{
    if (!activeNow(soundManager))
        return;
    // The sound is the child named "Click"; without that child or its audio source the press is
    // simply silent.
    if (GameObject* click = soundManager->findChild("Click"))
        if (auto* source = click->getComponent<AudioSource>())
            source->play();
}

// =============================================================================================
// Coins, rating and review
// =============================================================================================

void GameManager::AddCoins(int coins)
{
    // Added inside the store, so that another game adding at the same moment loses nothing.
    if (PreferenceStore* p = store(); p && coins != 0)
        if (Status s = p->addInt(keys::kTotalCoins, coins); !s)
            logError(s.error());
    // Reads the total back from the store and doesn't calculate it, so the labels stay right when
    // the amount was 0 or the write failed.
    for (GameObject* label : {CoinTextMain, CoinTextGP, CoinsTextMain})
        setLabel(label, std::to_string(readInt(keys::kTotalCoins)));
}

// Nothing here keeps the total from going below 0; the caller checks the balance first, as
// btnUnlockLevelCoins() does.
void GameManager::DeductCoins(int coins) { AddCoins(-coins); }

void GameManager::btnMoreCoins()
{
    setShown(MoreCoinsPopup, !activeNow(MoreCoinsPopup));
    playClick();
}

void GameManager::btnAdMoreCoins()
{
    if (AdsManager::Instance)
        AdsManager::Instance->ShowRewardedVideo(AdsManager::RewardType::MoreCoins);
}

namespace {

// Counts one completion toward a rate prompt; true when the prompt should open.
bool countTowardRating(const std::string& key, bool (*opens)(int))
{
    // Once the player has gone to rate, the counters stop and no prompt opens again.
    if (readInt(keys::kIsRated) != 0)
        return false;
    writeInt(key, readInt(key) + 1);
    // The stored count is read again and not assumed. Without a store it stays 0, which meets none
    // of the conditions, so no prompt opens.
    return opens(readInt(key));
}

} // namespace

void GameManager::ShowRateWithCounter1()
{
    // With >= the prompt opens at each counted completion until the game is rated, unlike the
    // others, which compare with ==.
    if (countTowardRating(keys::kRateCounter1, [](int c) { return c >= 1; }))
        setShown(RatePanel, true);
}

void GameManager::ShowRateWithCounter3()
{
    // Opens on the third completion only: the fourth makes the count 4, and it doesn't come back
    // to 3.
    if (countTowardRating(keys::kRateCounter3, [](int c) { return c == 3; }))
        setShown(RatePanel, true);
}

void GameManager::ShowRateWithCounter10()
{
    if (countTowardRating(keys::kRateCounter10, [](int c) { return c == 10; }))
        setShown(RatePanel, true);
}

void GameManager::ShowRateOnDailyChallenge()
{
    if (countTowardRating(keys::kRateCounterDC, [](int c) { return c == 1; }))
        setShown(RatePanel, true);
}

void GameManager::btnRatePanel() { setShown(RatePanel, !activeNow(RatePanel)); }

void GameManager::btnRate()
{
    OpenUrl(Settings::get().storeUrlAndroid);
    // Set as soon as the store page is asked for, whether or not a rating is left, and it ends all
    // the prompts.
    writeInt(keys::kIsRated, keys::kSet);
    setShown(RatePanel, false);
}

void GameManager::btnMoreGames()
{
    // A desktop build has no store app of its own: the developer's page of the web store is the
    // nearest thing, so it opens the Android one.
#if defined(__APPLE__)
    OpenUrl(Settings::get().developerUrlIos);
#else
    OpenUrl(Settings::get().developerUrlAndroid);
#endif
}

void GameManager::OpenUrl(const std::string& url)
{
    if (url.empty())
        return;
    if (SystemServices* system = Services::get().system)
        (void)system->openUrl(url); // a failure has no visible effect; the layer logs it
}

// The review client's two steps, each waited for; an error at either ends the flow quietly.
Task GameManager::requestReview()
{
    ReviewClient* client = Services::get().review;
    // Without a review client the task ends at once and the player sees nothing.
    if (!client)
        co_return;
    // Shared with the callbacks, which may outlive this task if its owner goes first.
    auto answer = std::make_shared<std::optional<Status>>();
    // NOTE: a named awaiter: GCC 12 mishandles the lifetime of a temporary one that holds a
    // std::function (it crashed on resuming).
    WaitUntil answered {[answer] { return answer->has_value(); }};
    // The callback only fills in the shared answer; the task goes on when the awaiter finds a
    // value there.
    client->requestReviewFlow([answer](Status s) { *answer = std::move(s); });
    co_await answered;
    // The first star reaches the optional behind the shared pointer and the second its Status, so
    // this tests the result and not whether one has arrived.
    if (!**answer)
        co_return;
    // Has to be emptied before the second step starts. The first answer would otherwise satisfy
    // the wait at once, and emptying it later could wipe out an answer that came straight away.
    answer->reset();
    client->launchReviewFlow([answer](Status s) { *answer = std::move(s); });
    co_await answered;
    if (!**answer)
        co_return;
    co_await NextFrame {};
}

// loadLevel and ResetGameplay: play/GameManagerPlay.cpp.

} // namespace spotdiff
