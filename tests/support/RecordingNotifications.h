#pragma once
// The notifications double: answers the permission and the push check as the test sets, on the
// next poll; records what was asked, scheduled and cancelled; and lets a test deliver a push token
// or message as the service would.
#include "platform/services/Notifications.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace spotdiff::test {

class RecordingNotifications : public Notifications {
public:
    PermissionAnswer permissionAnswer = PermissionAnswer::Granted;
    PushAvailability pushAvailability = PushAvailability::Available;
    std::vector<std::string> permissionsAsked;
    int pushRegistrations = 0;
    std::map<std::string, LocalNotification> scheduled; // by id, cancelled ones removed
    std::vector<std::string> cancelled;

    // Hands a token or a message to the handlers of a successful registration (at the next poll).
    void deliverToken(const std::string& token);
    void deliverMessage(const std::string& body);

    void requestPermission(const std::string& permission, std::function<void(PermissionAnswer)> answered) override;
    void registerPush(PushHandlers handlers, std::function<void(PushAvailability)> checked) override;
    void schedule(const LocalNotification& notification) override { scheduled[notification.id] = notification; }
    void cancel(const std::string& id) override
    {
        cancelled.push_back(id);
        scheduled.erase(id);
    }
    void poll() override;

private:
    PushHandlers m_handlers;
    std::vector<std::function<void()>> m_queue;
};

} // namespace spotdiff::test
