// The daily challenges as a player meets them: today's challenge on the main menu and in the
// launch pop-up, the month calendar, playing and completing a day, the awards' month rows.
#include "ProgressFixture.h"

#include "platform/Button.h"
#include "platform/CanvasGroup.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/PagedScrollView.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "progress/BodyManager.h"
#include "progress/CalendarManager.h"
#include "progress/GameManager.h"
#include "progress/HeaderManager.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace spotdiff::test {
namespace {

// The calendar holds twelve pages; the last one is the current month's.
constexpr int kCurrentPage = 11;

// A fixture level's three files under a day's names, for a data folder.
void addDay(HarnessOptions& o, const LevelFixture& levels, const std::string& dateKey)
{
    // Every day borrows the files of fixture level 1, so two days differ only by name. The key
    // carries no leading zero: "7_Mar_2027" gives 7_Mar_2027.jpg, .png and .json.
    std::filesystem::path level = levels.dir() / "Levels_Internal" / "1";
    o.dataFiles[dateKey + ".jpg"] = level / "Org.jpg";
    o.dataFiles[dateKey + ".png"] = level / "Diff.png";
    o.dataFiles[dateKey + ".json"] = level / "1.json";
}

// The days listed are the ones whose files are in the data folder at launch; a day left out counts
// as not cached. The default clock is Sunday, 7 March 2027, which the tests' "today" and grid
// positions rely on. The options hold paths into the folder of `levels`, so each test declares its
// LevelFixture before the harness and keeps it alive longer.
HarnessOptions dailyOptions(const LevelFixture& levels, std::initializer_list<const char*> days,
                            const char* now = "2027-03-07T10:00")
{
    HarnessOptions o = levels.options();
    o.now = now;
    // The pop-up needs exactly "True"; the lower-case "true" leaves it off, as
    // ThePopUpSwitchIsReadWhenTheCheckRuns checks.
    o.prefs["ShowDailyPopupOnLaunch"] = std::string("True");
    for (const char* day : days)
        addDay(o, levels, day);
    return o;
}

// Pages run from the oldest month at index 0 to the current month at kCurrentPage. The lookup
// includes inactive objects, so a page can be inspected while the calendar is closed. The result
// is null when there is no such page, and several callers use it without a check.
CalendarManager* page(GameHarness& h, int index)
{
    GameObject* o = h.scene().findIncludingInactive("CalendarPage" + std::to_string(index));
    return o ? o->getComponent<CalendarManager>() : nullptr;
}

// The day cell of a page that shows that day of the month.
GameObject* dayCell(CalendarManager& calendar, int day)
{
    // The grid also holds blank cells before the 1st and after the last day. They have no "Text"
    // child and are skipped, so a cell's index is not its day.
    for (GameObject* cell : calendar.bodyManager->cells)
        if (GameObject* label = cell->findChild("Text"); label && label->text()) {
            // A label is either a bare number or wrapped in a colour tag. For
            // "<color=#880000>28</color>" the text after the first '>' is "28</color>", and
            // std::stoi stops at the '<' and yields 28.
            std::string t = label->text()->text();
            std::string plain = t.find('>') != std::string::npos ? t.substr(t.find('>') + 1) : t;
            if (std::stoi(plain) == day)
                return cell;
        }
    return nullptr;
}

// Reads the child's own flag, so it works for a calendar page that is not in view. A missing cell
// or child also gives false: an EXPECT_FALSE on it cannot tell a hidden mark from an absent one.
bool childShown(GameObject* cell, const char* child)
{
    GameObject* c = cell ? cell->findChild(child) : nullptr;
    return c && c->activeSelf();
}

// Accepts null, so the result of h.shown() or dayCell() can be passed straight in; an object that
// was not found counts as unusable.
bool usable(GameObject* o) { return o && o->button() && o->button()->isInteractable(); }

// Called after a completion, before the next tap on the complete panel. It does nothing when the
// rate panel did not come up, so callers need not know whether it did.
void closeRatePrompt(GameHarness& h)
{
    if (h.isShown("RatePanel"))
        h.tap("btnRatePanelClose");
}

// Follows one day through its whole chain: pop-up, level, complete panel, calendar, main menu,
// then a replay. Two records carry the result between the screens: "Completed_7_Mar_2027", which
// drives the marks, and "March 2027", the month's count of completed days.
TEST(DailyChallenge, TodayFromPopUpToCompletionAndBackToTheCalendar)
{
    LevelFixture levels({1});
    HarnessOptions o = dailyOptions(levels, {"7_Mar_2027"});
    o.skipSplash = false;
    GameHarness h(o);
    h.frames(2);
    EXPECT_FALSE(h.isShown("DailyChallengePopup")) << "the pop-up waits half a second";
    // The two waits bracket the half second: still hidden after 0.4 s, shown after 0.6 s. Changing
    // the delay in the game means moving both numbers.
    h.seconds(0.4f);
    EXPECT_FALSE(h.isShown("DailyChallengePopup"));
    h.seconds(0.2f);
    EXPECT_TRUE(h.isShown("DailyChallengePopup"));
    h.seconds(5);
    // The main menu has two slots for the same day, told apart only by the suffix of their object
    // names, and both must be in the same state.
    for (const char* slot : {"1", "2"}) {
        SCOPED_TRACE(slot);
        GameObject* image = h.shown(std::string("DailyChallengeImageMain") + slot);
        ASSERT_NE(image, nullptr);
        EXPECT_NE(image->image()->picture, nullptr) << "the slot shows the day's picture";
        EXPECT_FALSE(h.isShown(std::string("DailyChallengeLoaderMain") + slot));
        EXPECT_FALSE(h.isShown(std::string("DailyChallengeTextMain") + slot));
        EXPECT_FALSE(h.isShown(std::string("DailyChallengeMarkMain") + slot)) << "not played yet";
        EXPECT_EQ(h.text(std::string("DailyChallengeDateMain") + slot), "Mar 7, 2027");
    }
    EXPECT_EQ(h.text("DailyChallengePopupDate"), "Mar 7, 2027");
    ASSERT_NE(h.shown("DailyChallengePopUpPreview"), nullptr);
    EXPECT_NE(h.shown("DailyChallengePopUpPreview")->image()->picture, nullptr);

    ASSERT_TRUE(h.tap("btnPlayDailyPopup"));
    EXPECT_FALSE(h.isShown("DailyChallengePopup"));
    EXPECT_EQ(h.prefs().getInt("OneTimeOnly"), 5) << "the first close of the pop-up";
    ASSERT_TRUE(h.isShown("GameplayPanel"));
    EXPECT_EQ(GameManager::Instance->leveltype, "DailyChallenge");
    EXPECT_EQ(h.text("LevelNumberTextGP"), "Daily Challenge");
    // An assertion rather than an expectation, because back() on an empty list is undefined
    // behaviour.
    ASSERT_FALSE(h.analytics().events.empty());
    EXPECT_EQ(h.analytics().events.back().name, "dChl_Started_7_Mar_2027");

    completeOpenLevel(h);
    EXPECT_TRUE(h.isShown("LevelCompletePanelDailyChallenge"));
    EXPECT_FALSE(h.isShown("LevelCompletePanel"));
    // The value 5 is what marks a day as completed. The month's count had no record before, so it
    // goes from 0 to 1 and later reads "1/31" on the calendar page.
    EXPECT_EQ(h.prefs().getInt("Completed_7_Mar_2027"), 5);
    EXPECT_EQ(h.prefs().getInt("March 2027"), 1);
    EXPECT_EQ(h.analytics().events.back().name, "dChl_7_Mar_2027_Completed");
    closeRatePrompt(h);

    ASSERT_TRUE(h.tap("btnNextDailyChallenge"));
    EXPECT_FALSE(h.isShown("GameplayPanel"));
    GameObject* panel = h.shown("DailyChallengePanel");
    ASSERT_NE(panel, nullptr);
    // The panel is judged by its group's alpha as well as by being shown: an active panel with a
    // lower alpha would not be fully visible.
    EXPECT_EQ(panel->group()->alpha, 1.f);
    EXPECT_TRUE(h.isShown("DailyChallengeActive"));
    CalendarManager* march = page(h, kCurrentPage);
    ASSERT_NE(march, nullptr);
    EXPECT_EQ(march->MonthYear, "March 2027");
    EXPECT_EQ(march->CompletedCounterText->text()->text(), "1/31");
    EXPECT_TRUE(childShown(dayCell(*march, 7), "Completed"));
    EXPECT_FALSE(childShown(dayCell(*march, 6), "Completed"));
    h.key("Escape");
    EXPECT_TRUE(h.tap("btnMain"));
    EXPECT_TRUE(h.isShown("DailyChallengeMarkMain1")) << "the slots mark a completed day";

    // Played again, a completed day counts once.
    GameManager::Instance->ResetTodaysDate();
    // The replay is started by direct calls instead of taps, with the date reset first. The day's
    // record is already 5 by then, so the month's count must stay at 1; counting the replay too
    // would give 2.
    GameManager::Instance->OpenLevelDailyChallenge();
    completeOpenLevel(h);
    EXPECT_EQ(h.prefs().getInt("March 2027"), 1);
}

// No day is put into the data folder, so any picture or level seen here must have come through a
// download. The first half covers today's automatic request, the second a request made by tapping
// a calendar day.
TEST(DailyChallenge, TheBuiltInSourceServesTodayAndATappedDay)
{
    LevelFixture levels({1});
    HarnessOptions o = dailyOptions(levels, {});
    o.offline = false; // no server configured: the built-in source answers
    GameHarness h(o);
    // The half second of the pop-up is waited for after the downloads finish, since the day has to
    // be present before it can be offered.
    ASSERT_TRUE(h.waitDownloads());
    h.seconds(0.6f);
    EXPECT_TRUE(h.isShown("DailyChallengePopup"));
    for (const char* slot : {"1", "2"}) {
        EXPECT_TRUE(h.isShown(std::string("DailyChallengeImageMain") + slot));
        EXPECT_FALSE(h.isShown(std::string("DailyChallengeLoaderMain") + slot));
    }
    ASSERT_TRUE(h.tap("HideDailyChallengePopUp"));
    ASSERT_TRUE(h.tap("btnDailyChallenges"));
    CalendarManager* march = page(h, kCurrentPage);
    // Day cells are found by their label and tapped by position, which works only while the panel
    // is open with that month's page in view.
    h.tapAt(dayCell(*march, 3)->worldBounds().center());
    EXPECT_TRUE(h.isShown("DailyChallengeLoaderMain1")) << "a calendar request shows the slots busy too";
    ASSERT_TRUE(h.waitDownloads());
    // A download lands in the data folder under the same day key that addDay uses, so later checks
    // treat it like a day cached from the start.
    EXPECT_TRUE(std::filesystem::exists(h.dataDir() / "3_Mar_2027.json"));
    // Play becomes usable 1.5 s after a day is chosen; 1.6 s is just past that.
    h.seconds(1.6f);
    ASSERT_TRUE(usable(h.shown("CalenderPlayButton")));
    ASSERT_TRUE(h.tap("CalenderPlayButton"));
    EXPECT_TRUE(h.isShown("GameplayPanel"));
    EXPECT_EQ(GameManager::Instance->leveltype, "DailyChallenge");
    // The event names the tapped day, which shows that the level opened is the 3rd and not
    // today's.
    EXPECT_EQ(h.analytics().events.back().name, "dChl_Started_3_Mar_2027");
}

// Goes through the states a day cell and the Play button can take. Only the 7th and the 3rd have
// files; the 2nd and 4th have records but no files, so being completed and being playable are
// tested apart from each other.
TEST(DailyChallenge, CalendarMarksTheMonthAndATappedDayOpensOnceItsFilesArePresent)
{
    LevelFixture levels({1});
    HarnessOptions o = dailyOptions(levels, {"7_Mar_2027", "3_Mar_2027"});
    o.prefs["Completed_2_Mar_2027"] = 5;
    o.prefs["Completed_4_Mar_2027"] = 1; // only 5 marks a day completed
    // The counter text comes from this record and the marks come from the per-day ones, so the
    // test sets both to agree: one completed day, the 2nd.
    o.prefs["March 2027"] = 1;
    GameHarness h(o);
    h.tap("HideDailyChallengePopUp");
    ASSERT_TRUE(h.tap("btnDailyChallenges"));
    CalendarManager* march = page(h, kCurrentPage);
    ASSERT_NE(march, nullptr);
    EXPECT_EQ(h.scene().findIncludingInactive("CalenderScroller")->getComponent<PagedScrollView>()->currentPage(),
              kCurrentPage);
    EXPECT_EQ(march->CompletedCounterText->text()->text(), "1/31");
    // One blank cell for Sunday plus 31 days makes 32, rounded up to whole weeks of seven: 35.
    EXPECT_EQ(march->bodyManager->cells.size(), 35u) << "March 2027 starts on a Monday";
    EXPECT_TRUE(childShown(dayCell(*march, 2), "Completed"));
    EXPECT_FALSE(childShown(dayCell(*march, 4), "Completed"));

    // Today is highlighted in white; the days after it are grey and cannot be pressed.
    GameObject* today = dayCell(*march, 7);
    EXPECT_TRUE(childShown(today, "Active"));
    EXPECT_EQ(today->findChild("Text")->text()->text(), "7") << "a selected Sunday is not red";
    EXPECT_TRUE(usable(today));
    for (int day : {8, 20, 31}) {
        GameObject* later = dayCell(*march, day);
        EXPECT_FALSE(usable(later)) << day;
        EXPECT_EQ(later->findChild("Text")->text()->text(), "<color=#CBCBCB>" + std::to_string(day) + "</color>");
    }
    // The 14th is a Sunday as well as a later day: grey takes precedence over the Sunday red.
    EXPECT_EQ(dayCell(*march, 14)->findChild("Text")->text()->text(), "<color=#CBCBCB>14</color>");
    EXPECT_EQ(dayCell(*page(h, kCurrentPage - 1), 28)->findChild("Text")->text()->text(), "<color=#880000>28</color>")
        << "a Sunday of February, not selected";
    // The first and last day stand for the whole of February; both lie before today, so both can
    // be pressed.
    for (int day : {1, 28})
        EXPECT_TRUE(usable(dayCell(*page(h, kCurrentPage - 1), day))) << "every day of an earlier month";

    // Today's files are cached: Play is usable 1.5 s after the panel opened.
    h.seconds(1.6f);
    EXPECT_TRUE(usable(h.shown("CalenderPlayButton")));

    h.tapAt(dayCell(*march, 3)->worldBounds().center());
    GameObject* third = dayCell(*march, 3);
    EXPECT_TRUE(childShown(third, "Active")) << "the highlight moves to the tapped day";
    EXPECT_FALSE(childShown(dayCell(*march, 7), "Active"));
    EXPECT_EQ(GameManager::Instance->currentDailyChallengeDate, "3_Mar_2027");
    EXPECT_EQ(GameManager::Instance->currentMonthYear, "March 2027");
    // The tap takes Play away at once, although it was usable for today and the 3rd is cached too.
    // It returns between 1.4 s and 1.6 s later, so each tap starts a new wait.
    EXPECT_FALSE(usable(h.shown("CalenderPlayButton")));
    h.seconds(1.4f);
    EXPECT_FALSE(usable(h.shown("CalenderPlayButton")));
    h.seconds(0.2f);
    ASSERT_TRUE(usable(h.shown("CalenderPlayButton")));
    ASSERT_TRUE(h.tap("CalenderPlayButton"));
    EXPECT_TRUE(h.isShown("GameplayPanel"));
    EXPECT_EQ(h.analytics().events.back().name, "dChl_Started_3_Mar_2027");

    // Leaving the level comes back to the calendar.
    h.key("Escape");
    ASSERT_TRUE(h.tap("ExitLevel"));
    EXPECT_FALSE(h.isShown("GameplayPanel"));
    EXPECT_EQ(h.shown("DailyChallengePanel")->group()->alpha, 1.f);

    // Back on the panel today was requested again; its check is not tied to a later tap.
    h.tapAt(dayCell(*march, 5)->worldBounds().center());
    EXPECT_EQ(GameManager::Instance->currentDailyChallengeDate, "5_Mar_2027");
    // Play comes back here through the check still pending for today, the 7th, whose files exist.
    // The selected date is the 5th by then, and opening goes by that date, so pressing Play finds
    // no files.
    h.seconds(2);
    EXPECT_TRUE(usable(h.shown("CalenderPlayButton")));
    ASSERT_TRUE(h.tap("CalenderPlayButton"));
    EXPECT_FALSE(h.isShown("GameplayPanel")) << "the 5th has no files: nothing opens";
    // A day without files keeps Play unusable.
    h.tapAt(dayCell(*march, 4)->worldBounds().center());
    // No earlier check is pending this time, so after the full wait only the 4th's missing files
    // decide.
    h.seconds(2);
    EXPECT_FALSE(usable(h.shown("CalenderPlayButton")));
}

// Each way of changing the page (swipe, arrows, dots, reopening the panel) is applied to the page
// the previous one left, so the expected indices depend on the order: 11, 10, 9, 10, 3 and 11
// again.
TEST(DailyChallenge, PagesSwipeAndFollowTheArrowsAndDots)
{
    LevelFixture levels({1});
    GameHarness h(dailyOptions(levels, {}));
    ASSERT_TRUE(h.tap("btnDailyChallenges"));
    GameObject* scroller = h.shown("CalenderScroller");
    ASSERT_NE(scroller, nullptr);
    auto* pages = scroller->getComponent<PagedScrollView>();
    ASSERT_EQ(pages->pageCount(), 12);
    // Twelve pages ending in March 2027 begin eleven months earlier, in April 2026, which has 30
    // days.
    EXPECT_EQ(page(h, 0)->MonthYear, "April 2026");
    EXPECT_EQ(page(h, 0)->headerManager->title->text()->text(), "April 2026");
    EXPECT_EQ(page(h, 0)->CompletedCounterText->text()->text(), "0/30");

    // Taken before the drag and used again afterwards: the scroller stays in place while its pages
    // move, so the page that contains this point is the one in view.
    Vec2 c = scroller->worldBounds().center();
    h.drag({c.x - 300, c.y}, {c.x + 300, c.y}, 0.3f); // the finger moves right: the month before
    h.seconds(1);
    EXPECT_EQ(pages->currentPage(), kCurrentPage - 1);
    EXPECT_TRUE(page(h, kCurrentPage - 1)->gameObject().worldBounds().contains(c)) << "February is in view";

    ASSERT_TRUE(h.tap("btnCalendarPrev"));
    h.seconds(1);
    EXPECT_EQ(pages->currentPage(), kCurrentPage - 2);
    ASSERT_TRUE(h.tap("btnCalendarNext"));
    h.seconds(1);
    EXPECT_EQ(pages->currentPage(), kCurrentPage - 1);
    // Dots are numbered like pages, from 0, so dot 3 leads to page 3 and dot 11 belongs to the
    // current month.
    ASSERT_TRUE(h.tap("CalendarDot3"));
    h.seconds(1);
    EXPECT_EQ(pages->currentPage(), 3);
    EXPECT_TRUE(childShown(h.scene().findIncludingInactive("CalendarDot3"), "Current"));
    EXPECT_FALSE(childShown(h.scene().findIncludingInactive("CalendarDot11"), "Current"));

    // Opening the panel again shows the current month.
    ASSERT_TRUE(h.tap("btnMain"));
    ASSERT_TRUE(h.tap("btnDailyChallenges"));
    // Checked without waiting: the panel opens on the current month directly and does not scroll
    // there from page 3.
    EXPECT_EQ(pages->currentPage(), kCurrentPage);
}

// The cell count is the blanks before the 1st plus the days of the month, rounded up to a multiple
// of seven. The cases cover no blanks (0 + 28 = 28), the most blanks (6 + 31 = 37, so 42) and the
// usual five rows (1 + 31 = 32, so 35).
TEST(DailyChallenge, MonthGridsStartOnSunday)
{
    struct Case {
        const char* now;
        size_t cells;
        int firstDayCell; // index of the 1st
    };
    const Case cases[] = {
        {"2026-02-10T09:00", 28, 0}, // 28 days from a Sunday: four rows
        {"2027-05-10T09:00", 42, 6}, // 31 days from a Saturday: six rows
        {"2027-03-07T09:00", 35, 1},
    };
    LevelFixture levels({1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        GameHarness h(dailyOptions(levels, {}, c.now));
        CalendarManager* current = page(h, kCurrentPage);
        ASSERT_NE(current, nullptr);
        // Asserted, because the loop and the lookup of the 1st index the cells by these expected
        // numbers.
        ASSERT_EQ(current->bodyManager->cells.size(), c.cells);
        for (size_t k = 0; k < c.cells; ++k) {
            GameObject* label = current->bodyManager->cells[k]->findChild("Text");
            // A label must exist exactly on the cells that hold a day. For May 2027 those are
            // cells 6 to 36; cells 0 to 5 and 37 to 41 stay blank.
            EXPECT_EQ(label != nullptr, k >= static_cast<size_t>(c.firstDayCell) &&
                                            k < static_cast<size_t>(c.firstDayCell + current->DaysInMonth))
                << "cell " << k;
        }
        GameObject* first = current->bodyManager->cells[static_cast<size_t>(c.firstDayCell)];
        // The bound simplifies to 144 * (firstDayCell + 1) + 1: the left edge of the 1st must not
        // lie beyond the right end of its own column. With firstDayCell 0 that is 145, with 6 it
        // is 1009.
        EXPECT_LT(first->worldBounds().x - current->bodyManager->gameObject().worldBounds().x,
                  7 * 144.f - 144.f * (6 - c.firstDayCell) + 1);
        EXPECT_GE(first->worldBounds().w, 120.f) << "a cell large enough to tap";
    }
}

// The expectations follow two facts: picture or text depends only on whether the day is cached,
// the mark only on its record. The pop-up needs both a cached day and no completion.
TEST(DailyChallenge, SlotsAndPopUpFollowTheCacheAndTheRecords)
{
    struct Case {
        const char* name;
        bool cached;
        bool completed;
        bool popup;
    };
    const Case cases[] = {
        {"cached, not played", true, false, true},
        {"second launch, completed", true, true, false},
        {"nothing cached, offline", false, false, false},
    };
    LevelFixture levels({1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HarnessOptions o = dailyOptions(levels, {});
        if (c.cached)
            addDay(o, levels, "7_Mar_2027");
        if (c.completed)
            o.prefs["Completed_7_Mar_2027"] = 5;
        GameHarness h(o);
        // Twice the pop-up's delay, so a hidden pop-up means it is not coming and not merely that
        // it is early.
        h.seconds(1);
        EXPECT_EQ(h.isShown("DailyChallengePopup"), c.popup);
        for (const char* slot : {"1", "2"}) {
            EXPECT_EQ(h.isShown(std::string("DailyChallengeImageMain") + slot), c.cached);
            EXPECT_EQ(h.isShown(std::string("DailyChallengeTextMain") + slot), !c.cached)
                << "nothing cached: the slots keep their first state";
            EXPECT_FALSE(h.isShown(std::string("DailyChallengeLoaderMain") + slot)) << "no request was made";
            EXPECT_EQ(h.isShown(std::string("DailyChallengeMarkMain") + slot), c.completed);
        }
    }
}

TEST(DailyChallenge, ThePopUpSwitchIsReadWhenTheCheckRuns)
{
    LevelFixture levels({1});
    GameHarness h(dailyOptions(levels, {"7_Mar_2027"}));
    // The pop-up from the launch has to be closed first, or the loop below would find it still
    // open.
    ASSERT_TRUE(h.tap("HideDailyChallengePopUp"));
    for (const char* value : {"False", "", "true"}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(h.prefs().setString("ShowDailyPopupOnLaunch", value).ok());
        // The check is run by hand with the day's json name, after the preference has changed. A
        // switch read only once at launch would still hold "True" here and bring the pop-up up.
        GameManager::Instance->checkDailyChallengeAvailableMain("7_Mar_2027.json");
        h.seconds(1);
        EXPECT_FALSE(h.isShown("DailyChallengePopup"));
        EXPECT_TRUE(h.isShown("DailyChallengeImageMain1")) << "the slots still show the day";
    }
    ASSERT_TRUE(h.prefs().setString("ShowDailyPopupOnLaunch", "True").ok());
    GameManager::Instance->checkDailyChallengeAvailableMain("7_Mar_2027.json");
    // A repeated check waits its own half second, just as the one at launch does.
    h.seconds(0.4f);
    EXPECT_FALSE(h.isShown("DailyChallengePopup"));
    h.seconds(0.2f);
    EXPECT_TRUE(h.isShown("DailyChallengePopup"));
}

TEST(DailyChallenge, PastMidnightTheSlotsKeepTheirDayWhileThePanelTakesTheNewOne)
{
    LevelFixture levels({1});
    HarnessOptions o = dailyOptions(levels, {"7_Mar_2027"}, "2027-03-07T23:59");
    GameHarness h(o);
    h.tap("HideDailyChallengePopUp");
    // One minute and one second from 23:59 puts the clock just past midnight, on the 8th, with the
    // main menu still open.
    h.seconds(61);
    EXPECT_EQ(h.text("DailyChallengeDateMain1"), "Mar 7, 2027");
    ASSERT_TRUE(h.tap("btnDailyChallenges"));
    // Opening the panel takes the date from the clock again, whereas the slots keep the date and
    // picture they were given before midnight.
    EXPECT_EQ(GameManager::Instance->currentDailyChallengeDate, "8_Mar_2027");
    CalendarManager* march = page(h, kCurrentPage);
    EXPECT_TRUE(childShown(dayCell(*march, 8), "Active"));
    EXPECT_TRUE(usable(dayCell(*march, 8)));
    h.seconds(2);
    EXPECT_FALSE(usable(h.shown("CalenderPlayButton"))) << "the 8th is not cached";
    // The slots' play opens the day the clock gives now; it is missing, so nothing opens.
    ASSERT_TRUE(h.tap("btnMain"));
    ASSERT_TRUE(h.tap("DailySlot1"));
    EXPECT_FALSE(h.isShown("GameplayPanel"));
}

// Compares the ways of opening the same day: from a slot and from the calendar each bring one
// interstitial, a restart brings none but still reports a new start.
TEST(DailyChallenge, RestartReopensTheDayAndLaterClosesThePopUpOnce)
{
    LevelFixture levels({1});
    GameHarness h(dailyOptions(levels, {"7_Mar_2027"}));
    ASSERT_TRUE(h.tap("HideDailyChallengePopUp"));
    EXPECT_FALSE(h.isShown("DailyChallengePopup"));
    EXPECT_EQ(h.prefs().getInt("OneTimeOnly"), 5);
    // The ad counts are compared with a reading taken just before the step, so ads shown earlier
    // do not matter. After each opening 0.6 s pass before the count is read.
    int interstitials = h.ads().shows(AdFormat::Interstitial);
    ASSERT_TRUE(h.tap("DailySlot1"));
    ASSERT_TRUE(h.isShown("GameplayPanel"));
    h.seconds(0.6f);
    EXPECT_EQ(h.ads().shows(AdFormat::Interstitial), interstitials + 1) << "opening a day asks for an interstitial";
    size_t starts = h.analytics().events.size();
    GameManager::Instance->btnRestart();
    h.seconds(0.6f);
    EXPECT_EQ(h.ads().shows(AdFormat::Interstitial), interstitials + 1) << "a restart asks for none";
    EXPECT_TRUE(h.isShown("GameplayPanel"));
    EXPECT_EQ(GameManager::Instance->leveltype, "DailyChallenge");
    ASSERT_EQ(h.analytics().events.size(), starts + 1);
    EXPECT_EQ(h.analytics().events.back().name, "dChl_Started_7_Mar_2027");
    // If the flag stayed set, the later opening from the calendar could be taken for a restart and
    // go without its interstitial.
    EXPECT_FALSE(GameManager::Instance->restarted) << "cleared once the day reopened";
    completeOpenLevel(h);
    EXPECT_TRUE(h.isShown("LevelCompletePanelDailyChallenge"));
    closeRatePrompt(h);
    ASSERT_TRUE(h.tap("btnNextDailyChallenge"));
    h.seconds(1.6f);
    // A fresh reading, because the completion and the way back to the calendar lie between this
    // and the first one.
    int before = h.ads().shows(AdFormat::Interstitial);
    ASSERT_TRUE(h.tap("CalenderPlayButton"));
    h.seconds(0.6f);
    EXPECT_EQ(h.ads().shows(AdFormat::Interstitial), before + 1) << "opened again from the calendar";
}

// February is complete and January is one day short, so the two rows sit on either side of the
// condition for a white cup.
TEST(DailyChallenge, AwardRowsCountTheMonthsAndWhitenTheCupOfACompleteOne)
{
    LevelFixture levels({1});
    HarnessOptions o = dailyOptions(levels, {});
    o.prefs["February 2027"] = 28;
    o.prefs["January 2027"] = 30;
    GameHarness h(o);
    ASSERT_TRUE(h.tap("btnAwards"));
    ASSERT_TRUE(h.isShown("AwardsPanel"));
    struct Row {
        int index;
        const char* month;
        const char* counter;
        bool white;
    };
    // Rows count back from the current month, the reverse of the calendar pages: row r belongs to
    // page 11 - r, so row 11 is page 0, April 2026.
    for (const Row& r : {Row {0, "March 2027", "0 of 31", false}, Row {1, "February 2027", "28 of 28", true},
                         Row {2, "January 2027", "30 of 31", false}, Row {11, "April 2026", "0 of 30", false}}) {
        SCOPED_TRACE(r.month);
        GameObject* row = h.scene().findIncludingInactive("AwardRow" + std::to_string(r.index));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->findDescendant("DateText")->text()->text(), r.month);
        EXPECT_EQ(row->findDescendant("CounterText")->text()->text(), r.counter);
        // Comparing the two booleans checks both directions: the complete month's cup must be
        // white and the others must not be.
        EXPECT_EQ(row->findDescendant("Cup")->image()->color == Color::white(), r.white);
    }

    auto* tabs = h.scene().findIncludingInactive("AwardsScroller")->getComponent<PagedScrollView>();
    h.seconds(0.5f); // the panel slides in
    ASSERT_TRUE(h.tap("btnEventAwards"));
    h.seconds(1);
    EXPECT_EQ(tabs->currentPage(), 1);
    ASSERT_TRUE(h.tap("btnDailyAwards"));
    h.seconds(1);
    EXPECT_EQ(tabs->currentPage(), 0);

    // A row opens its month in the calendar and closes the awards.
    h.seconds(0.5f);
    ASSERT_TRUE(h.tap("AwardRow1"));
    EXPECT_FALSE(h.isShown("AwardsPanel"));
    EXPECT_EQ(h.shown("DailyChallengePanel")->group()->alpha, 1.f);
    // Row 1 is February, and 11 - 1 = 10. The row's month wins over the current month, which the
    // panel shows when opened from the menu.
    EXPECT_EQ(h.scene().findIncludingInactive("CalenderScroller")->getComponent<PagedScrollView>()->currentPage(), 10);

    ASSERT_TRUE(h.tap("btnAwards"));
    ASSERT_TRUE(h.isShown("AwardsPanel"));
    h.seconds(0.5f);
    ASSERT_TRUE(h.tap("btnAwardsClose"));
    EXPECT_FALSE(h.isShown("AwardsPanel")) << "the button closes an open panel";
}

// The key changes the title of every page, the first as well as the last, but leaves each page's
// month and count alone. The test turns the developer option on before the harness starts.
TEST(DailyChallenge, DeveloperKeyDShowsItsDateOnEveryPage)
{
    LevelFixture levels({1});
    HarnessOptions o = dailyOptions(levels, {});
    o.developer = true;
    GameHarness h(o);
    h.key("D");
    EXPECT_EQ(page(h, kCurrentPage)->headerManager->title->text()->text(), "January 2024");
    EXPECT_EQ(page(h, 0)->headerManager->title->text()->text(), "January 2024");
    EXPECT_EQ(page(h, kCurrentPage)->CompletedCounterText->text()->text(), "0/31") << "the counter keeps its month";
}

} // namespace
} // namespace spotdiff::test
