/*
 * The first copy claims the static pointer in awake, and its first onEnable starts two independent
 * requests: the permission and the registration with the push client. Both report through
 * callbacks that hold no pointer to the component and only log, so an answer can come after the
 * component is gone. A step whose platform service is absent is skipped without an error.
 */
#include "services/PushNotifications.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/services/Notifications.h"
#include "platform/services/SystemServices.h"

namespace spotdiff {

PushNotifications* PushNotifications::instance = nullptr;

// A doomed copy runs this too, so only the object that holds the pointer clears it; otherwise the
// copy's end would take the survivor's registration away.
PushNotifications::~PushNotifications()
{
    if (instance == this)
        instance = nullptr;
}

void PushNotifications::awake()
{
    if (instance && instance != this) {
        gameObject().destroy();
        m_enabledOnce = true; // a doomed copy asks for nothing
        return;
    }
    instance = this;
}

void PushNotifications::onEnable()
{
    if (m_enabledOnce)
        return;
    // Set before the requests go out, so disabling and enabling the component again does not
    // register a second time.
    m_enabledOnce = true;
    if (IsAndroidVersion13())
        RequestPermission();
    InitializePushNotifications(); // not waiting for the permission: the two run side by side
}

bool PushNotifications::IsAndroidVersion13()
{
    SystemServices* system = Services::get().system;
    return system && system->osDescription().find("Android OS 13") != std::string::npos;
}

void PushNotifications::RequestPermission()
{
    Notifications* notifications = Services::get().notifications;
    if (!notifications)
        return;
    // The answer only logs, so it needs nothing of this object.
    notifications->requestPermission("android.permission.POST_NOTIFICATIONS", [](PermissionAnswer answer) {
        if (answer == PermissionAnswer::Granted)
            logInfo("We have permission POST_NOTIFICATIONS");
        else
            logInfo(std::string("Permission state: ") + permissionAnswerName(answer));
    });
}

void PushNotifications::InitializePushNotifications()
{
    Notifications* notifications = Services::get().notifications;
    if (!notifications)
        return;
    // Both handlers are static members, so the push client keeps no pointer to this object.
    PushHandlers handlers {&PushNotifications::OnTokenReceived, &PushNotifications::OnMessageReceived};
    notifications->registerPush(std::move(handlers), [](PushAvailability availability) {
        if (availability == PushAvailability::Available)
            logInfo("Push initialized....");
        else
            logError(std::string("push: the push-messaging client's dependencies were not all resolved: ") +
                     pushAvailabilityName(availability));
    });
}

void PushNotifications::OnTokenReceived(const std::string&)
{
    // The token stays out of the log: it addresses this device.
    logInfo("push: a registration token has been received");
}

void PushNotifications::OnMessageReceived(const std::string& body) { logInfo("push: a new message has arrived: " + body); }

} // namespace spotdiff
