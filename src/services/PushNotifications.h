#pragma once
// Push messages: registers with the push-messaging client at launch, asks for the notification
// permission where the system needs it, and logs what arrives (the messages are composed and sent
// from outside the game). Only the first copy lives: a later screen's copy destroys itself.
#include "platform/Component.h"

#include <string>

namespace spotdiff {

class PushNotifications : public Component {
public:
    static PushNotifications* instance;
    ~PushNotifications() override;

    // True when the system description contains "Android OS 13".
    static bool IsAndroidVersion13();
    // Both start their request and return at once; the answers are logged when they come.
    void RequestPermission();
    void InitializePushNotifications();
    static void OnTokenReceived(const std::string& token);
    static void OnMessageReceived(const std::string& body);

    void awake() override;
    void onEnable() override;

private:
    bool m_enabledOnce = false;
};

} // namespace spotdiff
