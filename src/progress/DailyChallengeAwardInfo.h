#pragma once
// One month's row of the awards panel's daily tab: the month, how many of its challenges were
// completed ("12 of 31", a filler bar) and its cup, turned white once every day was completed.
// The row copies the figures of its calendar page (`cm`, the page `page` of the calendar pager)
// as that page last counted them.
#include "platform/Component.h"

#include <string>

namespace spotdiff {

class CalendarManager;

class DailyChallengeAwardInfo : public Component {
public:
    int page = 0; // the calendar page of this row's month
    CalendarManager* cm = nullptr;
    std::string MonthYear;
    int DaysInMonth = 0;
    int LevelCompletedInMonth = 0;
    GameObject* Cup = nullptr;
    GameObject* DaysFiller = nullptr;
    GameObject* DateText = nullptr;
    GameObject* CounterText = nullptr;

    void configure(const nlohmann::json& fields) override;
    void awake() override;
    void start() override;
    void UpdateData();
    void btnGotoMonth(int pageID);
};

} // namespace spotdiff
