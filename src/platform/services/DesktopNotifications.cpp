#include "platform/services/DesktopNotifications.h"

#include "platform/Log.h"

namespace spotdiff {

void DesktopNotifications::requestPermission(const std::string&, std::function<void(PermissionAnswer)> answered)
{
    m_answers.push_back([answered = std::move(answered)] {
        if (answered)
            answered(PermissionAnswer::Granted);
    });
}

void DesktopNotifications::registerPush(PushHandlers, std::function<void(PushAvailability)> checked)
{
    m_answers.push_back([checked = std::move(checked)] {
        if (checked)
            checked(PushAvailability::Unavailable);
    });
}

void DesktopNotifications::schedule(const LocalNotification& n)
{
    logInfo("notification " + n.id + " in " + std::to_string(n.delaySeconds) + " s: " + n.title + " / " + n.message);
}

void DesktopNotifications::cancel(const std::string& id) { logInfo("notification " + id + " cancelled"); }

void DesktopNotifications::poll()
{
    if (m_answers.empty())
        return;
    auto due = std::move(m_answers);
    m_answers.clear();
    for (auto& answer : due)
        answer();
}

} // namespace spotdiff
