#pragma once
// One month page of the daily-challenge calendar. The page's month is fixed by the GotoMonth on
// the same object (that many months before the current one); the selected day (`targetDateTime`)
// starts as today's day of the month and moves with taps on the page. The page's grid is rebuilt
// when the page is activated, on a tap, on month navigation, on resetCalender and on the developer
// key D; its counter ("3/31") changes only through checkLevelCompleted.
#include "core/DailyKeys.h"
#include "platform/Component.h"

#include <string>
#include <utility>

namespace spotdiff {

class BodyManager;
class HeaderManager;

class CalendarManager : public Component {
public:
    HeaderManager* headerManager = nullptr;
    BodyManager* bodyManager = nullptr;
    daily::Day targetDateTime;
    std::string cultureInfo = "en-US";
    std::string MonthYear;
    int DaysInMonth = 0;
    int LevelCompletedInMonth = 0;
    GameObject* CompletedCounterText = nullptr;
    // The date the developer key D selects (no valid date: the key does nothing).
    int Day = 1;
    int Month = 1;
    int Year = 2024;

    void configure(const nlohmann::json& fields) override;
    void awake() override;
    void onEnable() override;
    void update() override;

    void Refresh(int year, int month);
    void resetCalender();
    void btnGotoPrevMonth(int month);
    void OnGoToPreviousOrNextMonthButtonClicked(const std::string& param);
    void OnButtonClicked(std::pair<std::string, std::string> param);
    void checkLevelCompleted();
    // How many months before the current one this page shows.
    int monthsBack() const;
};

} // namespace spotdiff
