/*
 * Fills in one calendar cell: writes the day number, passes presses on to the handler, then
 * applies the marks by comparing the cell's date with the page's targetDateTime, with today and
 * with the stored completion. Year and month come from the page two parents up, so the cell must
 * already sit in the page's body, and the page's date must be set, before Initialize runs.
 */
#include "progress/ButtonManager.h"

#include "core/DailyKeys.h"
#include "core/ObjectOps.h"
#include "core/Prefs.h"
#include "core/ProgressKeys.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "progress/CalendarManager.h"

#include <charconv>

namespace spotdiff {

void ButtonManager::awake()
{
    label = gameObject().findChild("Text");
    button = gameObject().button();
}

CalendarManager* ButtonManager::page() const
{
    GameObject* body = gameObject().parent();
    GameObject* page = body ? body->parent() : nullptr;
    return page ? page->getComponent<CalendarManager>() : nullptr;
}

void ButtonManager::Initialize(const std::string& text, ClickHandler clickEventHandler)
{
    // awake may not have run yet on a new cell, and the label and button are needed now.
    if (!label)
        awake();
    setLabel(label, text);
    if (button)
        button->addListener([text, handler = std::move(clickEventHandler)] {
            if (handler)
                handler({text, text});
        });
    CalendarManager* calendar = page();
    // Text without a leading number leaves 0, and the cell then keeps its plain label and gets no
    // marks.
    int dayNumber = 0;
    std::from_chars(text.data(), text.data() + text.size(), dayNumber);
    if (!calendar || dayNumber <= 0)
        return;
    daily::Day date {calendar->targetDateTime.year, calendar->targetDateTime.month, dayNumber};
    bool selected = date == calendar->targetDateTime;
    if (daily::weekday(date) == 0 && !selected)
        setLabel(label, "<color=#880000>" + text + "</color>");
    if (selected) {
        setShown(gameObject().findChild("Active"), true);
        setLabel(label, text);
        if (label && label->text())
            label->text()->setColor(Color::white());
    }
    // Comes after the other label texts so that grey replaces them, even on a selected day. Today
    // is not later than itself and stays pressable.
    if (date > daily::today()) {
        setLabel(label, "<color=#CBCBCB>" + text + "</color>");
        if (button)
            button->interactable = false;
    }
    if (prefs::getInt(keys::completed(daily::dateKey(date))) == keys::kSet)
        setShown(gameObject().findChild("Completed"), true);
}

} // namespace spotdiff
