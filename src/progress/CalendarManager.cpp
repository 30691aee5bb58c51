/*
 * Keeps a selected date and redraws the page from it: each change sets targetDateTime first and
 * calls Refresh afterwards, because the day cells read that date back from the page while they are
 * built. Activation, navigation, taps and the developer key share this path, and a tap also hands
 * the day to the GameManager. The completed counter is separate and reads the stored count for
 * MonthYear, which is set on activation.
 */
#include "progress/CalendarManager.h"

#include "core/ObjectOps.h"
#include "core/Prefs.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "progress/BodyManager.h"
#include "progress/GameManager.h"
#include "progress/GotoMonth.h"
#include "progress/HeaderManager.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace spotdiff {

void CalendarManager::configure(const nlohmann::json& fields)
{
    Day = fields.value("Day", Day);
    Month = fields.value("Month", Month);
    Year = fields.value("Year", Year);
}

void CalendarManager::awake()
{
    if (GameObject* header = gameObject().findDescendant("Header"))
        headerManager = header->getComponent<HeaderManager>();
    if (GameObject* body = gameObject().findDescendant("Body"))
        bodyManager = body->getComponent<BodyManager>();
    CompletedCounterText = gameObject().findDescendant("CompletedCounterText");
    setProcess(Services::get().developer); // the developer key D is the only per-frame step
}

int CalendarManager::monthsBack() const
{
    auto* go = gameObject().getComponent<GotoMonth>();
    return go ? go->month : 0;
}

void CalendarManager::onEnable()
{
    // Starting from today keeps repeated activations from adding up, since the step back below is
    // relative to targetDateTime.
    targetDateTime = daily::today();
    cultureInfo = "en-US";
    btnGotoPrevMonth(monthsBack());
    // Taken after the step back, so the key and the number of days belong to the month shown and
    // not to the current one.
    MonthYear = daily::monthKey(targetDateTime.year, targetDateTime.month);
    DaysInMonth = daily::daysInMonth(targetDateTime.year, targetDateTime.month);
    checkLevelCompleted();
}

void CalendarManager::Refresh(int year, int month)
{
    if (headerManager)
        headerManager->SetTitle(daily::monthKey(year, month));
    if (bodyManager)
        bodyManager->Initialize(year, month, [this](std::pair<std::string, std::string> p) { OnButtonClicked(p); });
}

void CalendarManager::resetCalender()
{
    targetDateTime = daily::today();
    cultureInfo = "en-US";
    Refresh(targetDateTime.year, targetDateTime.month);
}

void CalendarManager::btnGotoPrevMonth(int month)
{
    // The count is subtracted: 2 goes two months back, 0 only redraws the page, and a negative
    // count goes forward.
    targetDateTime = daily::addMonths(targetDateTime, -month);
    Refresh(targetDateTime.year, targetDateTime.month);
}

void CalendarManager::OnGoToPreviousOrNextMonthButtonClicked(const std::string& param)
{
    // Any text other than "Prev" steps forward.
    targetDateTime = daily::addMonths(targetDateTime, param == "Prev" ? -1 : 1);
    Refresh(targetDateTime.year, targetDateTime.month);
    daily::Day now = daily::today();
    // Back in the current month, the selection returns to today instead of the day carried over
    // from the other month.
    if (targetDateTime.year == now.year && targetDateTime.month == now.month)
        resetCalender();
}

void CalendarManager::OnButtonClicked(std::pair<std::string, std::string> param)
{
    int dayNumber = 0;
    std::from_chars(param.first.data(), param.first.data() + param.first.size(), dayNumber);
    daily::Day tapped {targetDateTime.year, targetDateTime.month, dayNumber};
    // Text that does not parse leaves day 0, which no month has, so such a tap is dropped before
    // the selection changes.
    if (!daily::valid(tapped))
        return;
    targetDateTime = tapped;
    cultureInfo = "en-US";
    // The grid is rebuilt first, so the highlight is on the tapped day before the game reacts to
    // the choice.
    Refresh(targetDateTime.year, targetDateTime.month);
    std::string key = daily::dateKey(tapped);
    logInfo("Play Event: " + key);
    if (GameManager* game = GameManager::Instance)
        game->dayChosen(tapped);
}

void CalendarManager::checkLevelCompleted()
{
    // MonthYear is itself the key of the stored count, and month navigation does not change it.
    LevelCompletedInMonth = prefs::getInt(MonthYear);
    setLabel(CompletedCounterText, std::to_string(LevelCompletedInMonth) + "/" + std::to_string(DaysInMonth));
}

void CalendarManager::update()
{
    if (!Services::get().developer || !Input::instance().keyDown("D"))
        return;
    daily::Day d {Year, Month, Day};
    if (!daily::valid(d))
        return;
    targetDateTime = d;
    cultureInfo = "en-US";
    Refresh(d.year, d.month);
}

} // namespace spotdiff
