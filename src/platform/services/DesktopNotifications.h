#pragma once
// The desktop's notifications. A desktop application needs no permission to notify, so every
// permission is granted at once; there is no push service, so registration reports it
// unavailable. Local reminders are logged when scheduled and cancelled.
// FIXME: a reminder is not delivered to the desktop's notification service yet.
#include "platform/services/Notifications.h"

#include <vector>

namespace spotdiff {

class DesktopNotifications : public Notifications {
public:
    void requestPermission(const std::string& permission, std::function<void(PermissionAnswer)> answered) override;
    void registerPush(PushHandlers handlers, std::function<void(PushAvailability)> checked) override;
    void schedule(const LocalNotification& notification) override;
    void cancel(const std::string& id) override;
    void poll() override;

private:
    std::vector<std::function<void()>> m_answers;
};

} // namespace spotdiff
