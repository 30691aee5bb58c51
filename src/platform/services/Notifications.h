#pragma once
// Notifications outside the game: local reminders the system shows at a set time, and push
// messages sent to the device from outside. Answers (the permission, the push registration, a
// token, a message) arrive through callbacks on the frame thread, handed over in poll().
//
// Push: registerPush() checks that a push service is there and, when it is, subscribes the two
// handlers; the token and messages then arrive as the service delivers them.
#include <functional>
#include <string>

namespace spotdiff {

enum class PermissionAnswer { Granted, Denied, ShouldAsk };
enum class PushAvailability { Available, Unavailable };

const char* permissionAnswerName(PermissionAnswer answer);
const char* pushAvailabilityName(PushAvailability availability);

struct LocalNotification {
    std::string id;      // scheduling the same id again replaces the earlier one
    std::string title;
    std::string message;
    long long delaySeconds = 0; // from now
};

struct PushHandlers {
    std::function<void(const std::string& token)> tokenReceived;
    std::function<void(const std::string& body)> messageReceived;
};

class Notifications {
public:
    virtual ~Notifications() = default;

    virtual void requestPermission(const std::string& permission, std::function<void(PermissionAnswer)> answered) = 0;
    virtual void registerPush(PushHandlers handlers, std::function<void(PushAvailability)> checked) = 0;
    virtual void schedule(const LocalNotification& notification) = 0;
    virtual void cancel(const std::string& id) = 0;
    virtual void poll() = 0;
};

} // namespace spotdiff
