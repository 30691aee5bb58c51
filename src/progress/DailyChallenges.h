#pragma once
// The daily challenges around play: the main menu's two slots and the launch pop-up, the
// daily-challenge panel with its calendar pages and Play button, opening a day's challenge, and
// the awards panel with its month rows.
//
// A day is available when its three files (date key + ".jpg", ".png", ".json") are in the data
// folder. The availability checks are where a day's three files meet: the main menu's check fills
// the slots and may show the pop-up, the calendar's makes the Play button usable 1.5 s later.
#include "core/DailyKeys.h"

#include <functional>
#include <string>
#include <vector>

namespace spotdiff {

class CalendarManager;
class Component;
class DailyChallengeAwardInfo;
class FieldBinder;
class GameObject;
class LevelGrids;
class LevelInPlay;
class Navigation;
class PagedScrollView;
struct GameScreens;

class DailyChallenges {
public:
    DailyChallenges(Component& owner, GameScreens& screens, LevelInPlay& level, Navigation& navigation, LevelGrids& grids)
        : m_owner(owner), m_screens(screens), m_level(level), m_navigation(navigation), m_grids(grids)
    {
    }

    // The screen references of this area, bound by object name.
    void declareFields(FieldBinder& binder);
    // Finds the calendar pages; asks for today's challenge for the main menu.
    void start();

    // Fetches a day's three files (or, where nothing fetches, looks at what the cache holds) and
    // runs the main menu's or the calendar's availability check for each.
    void DownloadDailyChallenge(const daily::Day& date, bool main);
    void checkDailyChallengeAvailableMain(const std::string& file);
    void checkDailyChallengeAvailableCalender(const std::string& file);
    void showPopUp();
    void showButton();

    void btnDailyChallenges();
    void OpenLevelDailyChallenge();
    void ResetTodaysDate();
    void HideDailyChallengePopUp();
    // The main menu's slots and the pop-up's Play: today's challenge.
    void playToday();
    // A calendar day was tapped: it becomes the challenge to play and is requested.
    void dayChosen(const daily::Day& day);
    // A daily challenge was completed: the pages recount, the slots mark a completed day.
    void dailyCompleted();
    // Every calendar page recounts its month.
    void checkLevelCompleted();

    void btnAwardsPanel();
    void btnDailyAwards();
    void btnEventAwards();
    // An award row's month: the daily-challenge panel on that month's page; the awards close.
    void gotoCalendarMonth(int pageID);

    // Starts the download tasks of a day's three files, each ending in the availability check
    // (main: the main menu's). Empty where no download path is wired: the checks then look at
    // what the cache holds. The download path fetches today for the main menu at launch itself.
    std::function<void(const daily::Day&, bool main)> fetchDay;

    // The calendar's arrows and dots: the pager glides one page on, or to the dot's page.
    void btnCalendarStep(int pages);
    void btnCalendarDot();

    // ---- Screen references ----
    GameObject* CalenderScroller = nullptr;
    GameObject* CalenderPlayButton = nullptr;
    GameObject* CalendarDots = nullptr;
    GameObject* DailyChallengeLoaderMain1 = nullptr;
    GameObject* DailyChallengeLoaderMain2 = nullptr;
    GameObject* DailyChallengeTextMain1 = nullptr;
    GameObject* DailyChallengeTextMain2 = nullptr;
    GameObject* DailyChallengeImageMain1 = nullptr;
    GameObject* DailyChallengeImageMain2 = nullptr;
    GameObject* DailyChallengeDateMain1 = nullptr;
    GameObject* DailyChallengeDateMain2 = nullptr;
    GameObject* DailyChallengeMarkMain1 = nullptr; // "Completed" on a slot whose day was completed
    GameObject* DailyChallengeMarkMain2 = nullptr;
    GameObject* DailyChallengePopUpPreview = nullptr;
    GameObject* DailyChallengePopupDate = nullptr;
    GameObject* AwardsScroller = nullptr;
    GameObject* TabAnim = nullptr;
    GameObject* DailyAwardsList = nullptr; // the daily tab's month rows
    CalendarManager* lastCalender = nullptr; // the current month's page
    std::vector<CalendarManager*> calendarPages;
    std::string ServerUrl;

private:
    PagedScrollView* pager(GameObject* object) const;
    void setPlayButtonUsable(bool usable);
    void markDot(int page);
    void playClick();
    std::string m_slotDay; // the day the main menu's slots show
    Component& m_owner;
    GameScreens& m_screens;
    LevelInPlay& m_level;
    Navigation& m_navigation;
    LevelGrids& m_grids;
};

} // namespace spotdiff
