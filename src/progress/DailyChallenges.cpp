/*
 * Turns a date into files to look for and then into a level to play. The date being played lives
 * in m_level as a key: start(), a tapped day or a reset to today writes it, and
 * OpenLevelDailyChallenge() reads it. DownloadDailyChallenge() leads to one of two checks, either
 * filling the main menu's slots or freeing the Play button. start() has to run first, because it
 * collects the calendar pages that the later recounts go through. Delayed steps are invoked by
 * name on the owning component.
 */
#include "progress/DailyChallenges.h"

#include "core/ClickSound.h"
#include "core/ContentFiles.h"
#include "core/DailyKeys.h"
#include "core/GameScreens.h"
#include "core/ObjectOps.h"
#include "core/Prefs.h"
#include "core/ProgressKeys.h"
#include "core/ProgressionLog.h"
#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/PagedScrollView.h"
#include "platform/Picture.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/layout/FieldBinder.h"
#include "play/DownloadFile.h"
#include "play/LevelInPlay.h"
#include "progress/CalendarManager.h"
#include "progress/DailyChallengeAwardInfo.h"
#include "progress/GotoMonth.h"
#include "progress/LevelGrids.h"
#include "progress/Navigation.h"
#include "services/AdsManager.h"

#include <filesystem>
#include <initializer_list>
#include <utility>

namespace spotdiff {

namespace {

// Cuts at the first dot, so the names of a day's three files all give the same key; a name without
// a dot comes back whole.
std::string dateOf(const std::string& file) { return file.substr(0, file.find('.')); }

// Because all three files are tested each time, they may arrive in any order: the checks after the
// first and second file find the day incomplete, and the third lets it through.
bool dayPresent(const std::string& d)
{
    for (const char* extension : {".jpg", ".png", ".json"})
        if (!ContentFiles::present(d + extension))
            return false;
    return true;
}

// The picture loader's picture on an image; a missing or broken file leaves the image as it was.
bool showSprite(GameObject* target, const std::filesystem::path& file)
{
    if (!target || !target->image())
        return false;
    PicturePtr picture = ContentFiles::LoadSprite(file);
    if (!picture)
        return false;
    // The colour and its key change only once a picture has loaded. Clearing the key keeps the
    // theme from putting its own colour over the picture later.
    target->image()->setPicture(std::move(picture));
    target->image()->color = Color::white();
    target->image()->colorKey.clear();
    target->image()->visible = true;
    return true;
}

Animator* animatorOf(GameObject* object) { return object ? object->getComponent<Animator>() : nullptr; }

} // namespace

void DailyChallenges::declareFields(FieldBinder& binder)
{
    // Each entry pairs an object name with the address of a member, so *field is the member itself
    // and the binder can fill it. A new screen reference needs a line here as well as its
    // declaration.
    for (auto [name, field] : std::initializer_list<std::pair<const char*, GameObject**>> {
             {"CalenderScroller", &CalenderScroller},
             {"CalenderPlayButton", &CalenderPlayButton},
             {"CalendarDots", &CalendarDots},
             {"DailyChallengeLoaderMain1", &DailyChallengeLoaderMain1},
             {"DailyChallengeLoaderMain2", &DailyChallengeLoaderMain2},
             {"DailyChallengeTextMain1", &DailyChallengeTextMain1},
             {"DailyChallengeTextMain2", &DailyChallengeTextMain2},
             {"DailyChallengeImageMain1", &DailyChallengeImageMain1},
             {"DailyChallengeImageMain2", &DailyChallengeImageMain2},
             {"DailyChallengeDateMain1", &DailyChallengeDateMain1},
             {"DailyChallengeDateMain2", &DailyChallengeDateMain2},
             {"DailyChallengeMarkMain1", &DailyChallengeMarkMain1},
             {"DailyChallengeMarkMain2", &DailyChallengeMarkMain2},
             {"DailyChallengePopUpPreview", &DailyChallengePopUpPreview},
             {"DailyChallengePopupDate", &DailyChallengePopupDate},
             {"AwardsScroller", &AwardsScroller},
             {"TabAnim", &TabAnim},
             {"DailyAwardsList", &DailyAwardsList},
         })
        binder.object(name, *field);
}

PagedScrollView* DailyChallenges::pager(GameObject* object) const
{
    return object ? object->getComponent<PagedScrollView>() : nullptr;
}

void DailyChallenges::playClick() { spotdiff::playClick(m_screens); }

void DailyChallenges::start()
{
    // Emptied first, so that a second start() would not list the pages twice. lastCalender stays
    // null when no page is for the current month, and its user tests for that.
    calendarPages.clear();
    lastCalender = nullptr;
    PagedScrollView* pages = pager(CalenderScroller);
    if (GameObject* content = pages ? pages->content.get() : nullptr)
        for (auto& page : content->children())
            if (auto* calendar = page->getComponent<CalendarManager>()) {
                calendarPages.push_back(calendar);
                if (calendar->monthsBack() == 0)
                    lastCalender = calendar;
            }
    if (pages) {
        // The callback reports later changes only, so the page already showing gets its dot marked
        // by hand. It holds this, which must therefore outlive the pager's use of it.
        pages->onPageChanged = [this](int page) { markDot(page); };
        markDot(pages->currentPage());
    }
    daily::Day today = daily::today();
    for (GameObject* date : {DailyChallengeDateMain1, DailyChallengeDateMain2})
        setLabel(date, daily::dateText(today));
    setLabel(DailyChallengePopupDate, daily::dateText(today));
    m_level.currentDailyChallengeDate = daily::dateKey(today);
    m_level.currentMonthYear = daily::monthKey(today.year, today.month);
    // Without a download path, this call is what fills the slots from files already on disk.
    if (!fetchDay)
        DownloadDailyChallenge(today, true);
}

// =============================================================================================
// Fetching a day and the availability checks
// =============================================================================================

void DailyChallenges::DownloadDailyChallenge(const daily::Day& date, bool main)
{
    ServerUrl = "DailyChallenges/";
    if (fetchDay) {
        fetchDay(date, main);
        return;
    }
    // Nothing arrives on this path, so the three checks see the same files and agree. A complete
    // day passes three times, which means that the steps behind the checks must bear being
    // repeated.
    for (const char* extension : {".jpg", ".png", ".json"}) {
        std::string file = daily::dateKey(date) + extension;
        if (main)
            checkDailyChallengeAvailableMain(file);
        else
            checkDailyChallengeAvailableCalender(file);
    }
}

// Works in two stages. Both slots are filled as soon as the day is complete, whether or not it was
// played; the pop-up then has further conditions of its own, so an early return below still leaves
// the slots filled.
void DailyChallenges::checkDailyChallengeAvailableMain(const std::string& file)
{
    const std::string d = dateOf(file);
    if (!dayPresent(d))
        return;
    std::filesystem::path picture = Services::get().dataDir / (d + ".jpg");
    GameObject* slots[2][4] = {
        {DailyChallengeImageMain1, DailyChallengeLoaderMain1, DailyChallengeTextMain1, DailyChallengeMarkMain1},
        {DailyChallengeImageMain2, DailyChallengeLoaderMain2, DailyChallengeTextMain2, DailyChallengeMarkMain2},
    };
    // Remembered apart from the date in m_level, which moves on when a calendar day is tapped.
    // dailyCompleted() needs the day that the slots really show.
    m_slotDay = d;
    bool done = prefs::getInt(keys::completed(d)) != 0;
    for (auto& slot : slots) {
        showSprite(slot[0], picture);
        setShown(slot[0], true);
        setShown(slot[1], false);
        setShown(slot[2], false);
        setShown(slot[3], done);
    }
    if (prefs::getInt(keys::completed(daily::dateKey(daily::today()))) != 0)
        return;
    // The setting is stored as text and compared exactly: "true" or "1" would not bring up the
    // pop-up.
    if (prefs::getString("ShowDailyPopupOnLaunch") != "True")
        return;
    showSprite(DailyChallengePopUpPreview, picture);
    m_owner.invoke("showPopUp", 0.5f);
}

void DailyChallenges::checkDailyChallengeAvailableCalender(const std::string& file)
{
    if (dayPresent(dateOf(file)))
        m_owner.invoke("showButton", 1.5f);
}

void DailyChallenges::showPopUp()
{
    // The date is worked out again at the moment of showing, since start() may have set the label
    // on an earlier day.
    setLabel(DailyChallengePopupDate, daily::dateText(daily::today()));
    setShown(m_screens.DailyChallengePopup, true);
}

void DailyChallenges::showButton() { setPlayButtonUsable(true); }

// Sets whether the button reacts and how it looks together, so that a dimmed button is also a dead
// one. Each part is skipped on its own when the object lacks it.
void DailyChallenges::setPlayButtonUsable(bool usable)
{
    if (Button* b = CalenderPlayButton ? CalenderPlayButton->button() : nullptr)
        b->interactable = usable;
    if (CalenderPlayButton && CalenderPlayButton->group())
        CalenderPlayButton->group()->alpha = usable ? 1.f : 0.45f;
}

// =============================================================================================
// The daily-challenge panel and a day's level
// =============================================================================================

void DailyChallenges::btnDailyChallenges()
{
    GameScreens& s = m_screens;
    setShown(s.MainMenu, true); // the panel lies over the main menu, below its tab bar
    setShown(s.MainActive, false);
    setShown(s.DailyChallengeActive, true);
    if (lastCalender)
        lastCalender->resetCalender();
    setGroupShown(s.DailyChallengePanel, true);
    // Pages count from 0, so with 12 pages this jumps to page 11. An empty pager is left alone, as
    // the result would be -1.
    if (PagedScrollView* pages = pager(CalenderScroller); pages && pages->pageCount() > 0)
        pages->jumpToPage(pages->pageCount() - 1);
    // The order matters: the date is put back to today and the button switched off before the
    // files are looked for, because the check at the end of that search is what switches the
    // button on again.
    ResetTodaysDate();
    setPlayButtonUsable(false);
    DownloadDailyChallenge(daily::today(), false);
    checkLevelCompleted();
    playClick();
}

void DailyChallenges::btnCalendarStep(int step)
{
    if (PagedScrollView* pages = pager(CalenderScroller))
        pages->glideToPage(pages->currentPage() + step);
    playClick();
}

// The dots share this handler and are told apart by the scene's selected object. A dot's position
// among its siblings is its page number, so dots must stand in page order.
void DailyChallenges::btnCalendarDot()
{
    GameObject* pressed = m_owner.scene().selected();
    PagedScrollView* pages = pager(CalenderScroller);
    if (!pressed || !pages || !CalendarDots)
        return;
    for (size_t i = 0; i < CalendarDots->childCount(); ++i)
        if (CalendarDots->child(i) == pressed)
            pages->glideToPage(static_cast<int>(i));
    playClick();
}

void DailyChallenges::markDot(int page)
{
    if (!CalendarDots)
        return;
    // Goes over every dot, hiding the old mark in the same pass that shows the new one: page 2
    // marks the third dot and unmarks the others.
    for (size_t i = 0; i < CalendarDots->childCount(); ++i)
        setShown(CalendarDots->child(i)->findChild("Current"), static_cast<int>(i) == page);
}

void DailyChallenges::checkLevelCompleted()
{
    for (CalendarManager* page : calendarPages)
        page->checkLevelCompleted();
}

// Tests the day in the slots, not the day just played, so finishing an older calendar day does not
// mark the slots. Before the slots are filled m_slotDay is empty and only the pages recount.
void DailyChallenges::dailyCompleted()
{
    checkLevelCompleted();
    if (!m_slotDay.empty() && prefs::getInt(keys::completed(m_slotDay)) != 0)
        for (GameObject* mark : {DailyChallengeMarkMain1, DailyChallengeMarkMain2})
            setShown(mark, true);
}

void DailyChallenges::dayChosen(const daily::Day& day)
{
    // Stored before the request, so that Play opens this day once its files are there. The button
    // goes off first because the previous day may have left it usable.
    m_level.currentDailyChallengeDate = daily::dateKey(day);
    m_level.currentMonthYear = daily::monthKey(day.year, day.month);
    setPlayButtonUsable(false);
    DownloadDailyChallenge(day, false);
}

// Asks for the date afresh, so a game left running past midnight moves to the new day. It changes
// the two keys only; files and buttons are the caller's concern.
void DailyChallenges::ResetTodaysDate()
{
    daily::Day today = daily::today();
    m_level.currentDailyChallengeDate = daily::dateKey(today);
    m_level.currentMonthYear = daily::monthKey(today.year, today.month);
}

// The reset is needed because a calendar day tapped earlier may still be the stored date. The
// pop-up is closed through its own method, so that its one-time step runs as well.
void DailyChallenges::playToday()
{
    if (activeNow(m_screens.DailyChallengePopup))
        HideDailyChallengePopUp();
    ResetTodaysDate();
    OpenLevelDailyChallenge();
}

void DailyChallenges::OpenLevelDailyChallenge()
{
    GameScreens& s = m_screens;
    playClick();
    // A reference to the field in m_level, not a copy: a call that changed the stored date would
    // change the file names and log texts built from d afterwards.
    const std::string& d = m_level.currentDailyChallengeDate;
    const std::filesystem::path& dir = Services::get().dataDir;
    std::filesystem::path picture = dir / (d + ".jpg");
    std::filesystem::path difference = dir / (d + ".png");
    std::error_code ec;
    // With the error code passed in, a file system error counts as a missing file instead of
    // throwing. The positions file is not tested here; if it cannot be read, readJson() below
    // reports that.
    if (!d.empty() && std::filesystem::exists(picture, ec) && std::filesystem::exists(difference, ec)) {
        if (Status shown = m_level.showLevelPictures(picture, difference); !shown) {
            logError("daily challenge " + d + ": " + shown.error());
            return;
        }
        if (DownloadFile* positions = m_level.positions())
            if (Status read = positions->readJson(d); !read) {
                logError("daily challenge " + d + ": " + read.error());
                return;
            }
        // Set only after the pictures and positions were read, so a failure above leaves the
        // previous level type in place, and before loadLevel(), so that the load runs with the
        // daily type.
        m_level.leveltype = "DailyChallenge";
        LogEvent("start", "dChl_Started_" + d);
        // A restart of the same challenge skips the advert. The flag is then cleared, so it covers
        // one opening and the next fresh one may show an advert again.
        if (!m_level.restarted && AdsManager::Instance)
            AdsManager::Instance->ShowInterstital();
        m_level.restarted = false;
        if (Status loaded = m_level.loadLevel(-1); !loaded)
            logError("daily challenge " + d + ": " + loaded.error());
        return;
    }
    // The pictures are missing while the gameplay panel is up: the level is reset, its panels are
    // hidden and btnPlay() takes over. Outside play the screens stay as they are.
    if (activeNow(s.GameplayPanel)) {
        m_level.ResetGameplay();
        setShown(s.GameOverPanelLives, false);
        setShown(s.GameOverPanelTime, false);
        setShown(s.LevelCompletePanel, false);
        m_navigation.setLevelSelectionShown(false);
        setGroupShown(s.DailyChallengePanel, false);
        setShown(s.SettingsPanel, false);
        setShown(s.MainMenu, false);
        setShown(s.DailyChallengeActive, false);
        setShown(s.GameplayPanel, false);
        setShown(s.MainActive, true);
        m_navigation.btnPlay();
    }
    logInfo("Level not available");
}

void DailyChallenges::HideDailyChallengePopUp()
{
    setShown(m_screens.DailyChallengePopup, false);
    // Zero means that this has not happened yet. The first closing schedules the thumbnail update
    // and sets the flag in the preferences, so later closings only hide the pop-up.
    if (prefs::getInt("OneTimeOnly") == 0) {
        m_owner.invoke("UpdateThumbnails", 0.1f);
        prefs::setInt("OneTimeOnly", keys::kSet);
    }
}

// =============================================================================================
// Awards
// =============================================================================================

void DailyChallenges::btnAwardsPanel()
{
    GameObject* panel = m_screens.AwardsPanel;
    Animator* animator = animatorOf(panel);
    // The button toggles, and the animator's state tells which way. An empty state (nothing played
    // yet) or "AwardsClose" opens the panel; any other state, such as "AwardsOpen", closes it.
    // Without an animator each press takes the opening path.
    if (animator && !animator->state().empty() && animator->state() != "AwardsClose") {
        animator->play("AwardsClose");
        setShown(panel, false);
        btnDailyAwards();
        return;
    }
    setShown(panel, true);
    if (animator) {
        animator->play("AwardsOpen");
        animator->restart();
    }
    // The rows keep copies of the calendar's figures, so they are refreshed at each opening.
    // Children that are not month rows are passed over.
    if (DailyAwardsList)
        for (auto& child : DailyAwardsList->children())
            if (auto* row = child->getComponent<DailyChallengeAwardInfo>())
                row->UpdateData();
    btnDailyAwards();
}

void DailyChallenges::btnDailyAwards()
{
    if (Animator* tab = animatorOf(TabAnim))
        tab->play("DailyAnim");
    // The position is set apart from the animation, so the tab marker also moves when it has no
    // animator. Daily is -200 with page 0; btnEventAwards() mirrors it with 200 and page 1, and
    // the pairs must stay matched.
    if (TabAnim)
        TabAnim->rect().anchoredPosition.x = -200;
    if (PagedScrollView* pages = pager(AwardsScroller))
        pages->glideToPage(0);
    playClick();
}

void DailyChallenges::btnEventAwards()
{
    if (Animator* tab = animatorOf(TabAnim))
        tab->play("EventAnim");
    if (TabAnim)
        TabAnim->rect().anchoredPosition.x = 200;
    if (PagedScrollView* pages = pager(AwardsScroller))
        pages->glideToPage(1);
    playClick();
}

void DailyChallenges::gotoCalendarMonth(int pageID)
{
    // Has to come first, since it jumps to the last page itself and would undo the jump below. It
    // also makes today the stored date, so the month changes but not the challenge that Play
    // opens.
    btnDailyChallenges();
    if (PagedScrollView* pages = pager(CalenderScroller))
        pages->jumpToPage(pageID);
    GameObject* panel = m_screens.AwardsPanel;
    // Closes directly instead of calling btnAwardsPanel(), which could open the panel. Leaving the
    // state at "AwardsClose" makes the next press of the awards button open it.
    if (Animator* animator = animatorOf(panel))
        animator->play("AwardsClose");
    setShown(panel, false);
}

} // namespace spotdiff
