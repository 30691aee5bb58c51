/*
 * Shows one month's figures by copying them from the CalendarManager of a calendar page. The row's
 * parts are looked up by name in awake() and the calendar page in start(), while
 * DailyChallenges::btnAwardsPanel() calls UpdateData() whenever it opens the awards. A tap goes
 * the other way, through GameManager to that page of the calendar.
 */
#include "progress/DailyChallengeAwardInfo.h"

#include "core/ObjectOps.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/PagedScrollView.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "progress/CalendarManager.h"
#include "progress/GameManager.h"

#include <nlohmann/json.hpp>

namespace spotdiff {

void DailyChallengeAwardInfo::configure(const nlohmann::json& fields) { page = fields.value("page", page); }

void DailyChallengeAwardInfo::awake()
{
    Cup = gameObject().findDescendant("Cup");
    DaysFiller = gameObject().findDescendant("DaysFiller");
    DateText = gameObject().findDescendant("DateText");
    CounterText = gameObject().findDescendant("CounterText");
    if (Button* b = gameObject().button())
        b->addListener([this] { btnGotoMonth(page); });
}

void DailyChallengeAwardInfo::start()
{
    // For page 3 the name is "CalendarPage3". Inactive objects count too, so the page is found
    // while its panel is hidden.
    if (GameObject* p = scene().findIncludingInactive("CalendarPage" + std::to_string(page)))
        cm = p->getComponent<CalendarManager>();
}

void DailyChallengeAwardInfo::UpdateData()
{
    // The search is repeated here as long as no page has been found; if it fails again, the labels
    // stay as they were.
    if (!cm)
        start();
    if (!cm)
        return;
    MonthYear = cm->MonthYear;
    DaysInMonth = cm->DaysInMonth;
    LevelCompletedInMonth = cm->LevelCompletedInMonth;
    if (Slider* filler = DaysFiller ? DaysFiller->getComponent<Slider>() : nullptr) {
        filler->maxValue = static_cast<float>(DaysInMonth);
        filler->setValue(static_cast<float>(LevelCompletedInMonth));
    }
    setLabel(DateText, MonthYear);
    setLabel(CounterText, std::to_string(LevelCompletedInMonth) + " of " + std::to_string(DaysInMonth));
    // 31 of 31 turns the cup white, 30 of 31 leaves its colour alone.
    if (LevelCompletedInMonth == DaysInMonth && Cup && Cup->image()) {
        Cup->image()->color = Color::white();
        Cup->image()->colorKey.clear(); // the theme does not take it back
    }
}

void DailyChallengeAwardInfo::btnGotoMonth(int pageID)
{
    if (GameManager* game = GameManager::Instance)
        game->gotoCalendarMonth(pageID);
}

} // namespace spotdiff
