#pragma once
// One day cell of a calendar page. Its marks come from the page it sits on (the cell is a child of
// the page's body): the selected day is highlighted ("Active", the "Text" turned white), a Sunday
// is dark red, a day after today is light grey and cannot be pressed, and a completed day shows
// "Completed".
#include "platform/Component.h"

#include <functional>
#include <string>
#include <utility>

namespace spotdiff {

class Button;
class CalendarManager;

class ButtonManager : public Component {
public:
    using ClickHandler = std::function<void(std::pair<std::string, std::string>)>;

    GameObject* label = nullptr; // the day number's text ("Text")
    Button* button = nullptr;

    void awake() override;
    // label: the day of the month as decimal text.
    void Initialize(const std::string& label, ClickHandler clickEventHandler);

private:
    CalendarManager* page() const;
};

} // namespace spotdiff
