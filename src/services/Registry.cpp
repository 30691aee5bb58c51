/*
 * Ties six component classes to text names through the registry; each name is a literal of its
 * own, so renaming a class does not by itself change the name it is registered under.
 */
#include "services/Registry.h"

#include "platform/Layout.h"
#include "services/AdsManager.h"
#include "services/HouseAds.h"
#include "services/LocalNotificationManager.h"
#include "services/MailingSupport.h"
#include "services/PushNotifications.h"
#include "services/RemoteConfigs.h"

namespace spotdiff {

void registerServiceComponents(ComponentRegistry& registry)
{
    registry.add<AdsManager>("AdsManager");
    registry.add<HouseAds>("HouseAds");
    registry.add<LocalNotificationManager>("LocalNotificationManager");
    registry.add<MailingSupport>("MailingSupport");
    registry.add<PushNotifications>("PushNotifications");
    registry.add<RemoteConfigs>("RemoteConfigs");
}

} // namespace spotdiff
