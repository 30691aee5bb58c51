/*
 * Schedules one reminder with a randomly picked text for the hour of 02:00. configure() takes the
 * texts and the start flag from the layout, and start() calls Init() if the flag is set; Init()
 * turns the current hour into a delay that SendNotificationsAt2() passes on with the chosen text.
 */
#include "services/LocalNotificationManager.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/services/Notifications.h"

#include <nlohmann/json.hpp>

#include <random>

namespace spotdiff {

LocalNotificationManager* LocalNotificationManager::Instance = nullptr;

LocalNotificationManager::LocalNotificationManager()
{
    Instance = this;
    bindAction("Init", [this] { Init(); });
}

// Clears the pointer only if it is still this object's, so a newer instance stays reachable.
LocalNotificationManager::~LocalNotificationManager()
{
    if (Instance == this)
        Instance = nullptr;
}

void LocalNotificationManager::configure(const nlohmann::json& fields)
{
    if (auto it = fields.find("initOnStart"); it != fields.end() && it->is_boolean())
        m_initOnStart = it->get<bool>();
    auto list = fields.find("_notification");
    if (list == fields.end() || !list->is_array())
        return;
    // A given list replaces the old texts, even when it is empty; without a list they stay.
    _notification.clear();
    for (const auto& entry : *list) {
        if (!entry.is_object())
            continue;
        Notifications n;
        n.title = entry.value("title", std::string());
        n.message = entry.value("message", std::string());
        _notification.push_back(std::move(n));
    }
}

void LocalNotificationManager::start()
{
    if (m_initOnStart)
        Init();
}

// 26 is hour 2 of the next day: 23 gives 3, 1 gives 25 % 24 = 1, and 2 gives 0, no delay.
int LocalNotificationManager::hoursUntil2(int hour) { return ((26 - hour) % 24 + 24) % 24; }

void LocalNotificationManager::Init()
{
    int hours = hoursUntil2(Clock::now().hour); // minutes and seconds are ignored
    SendNotificationsAt2(std::chrono::hours(hours));
}

void LocalNotificationManager::SendNotificationsAt2(std::chrono::seconds delayTime)
{
    if (_notification.empty()) {
        logError("notifications: no reminder texts; no reminder is scheduled");
        return;
    }
    static std::mt19937 random {std::random_device {}()};
    // Both bounds are inclusive. An empty list would wrap size() - 1 round, hence the early return
    // above.
    std::uniform_int_distribution<size_t> pick(0, _notification.size() - 1);
    const Notifications& chosen = _notification[pick(random)];
    // The qualifier is needed because the nested struct Notifications hides the service's type
    // here.
    spotdiff::Notifications* notifications = Services::get().notifications;
    if (!notifications)
        return;
    notifications->schedule({kReminderId, chosen.title, chosen.message, delayTime.count()});
}

} // namespace spotdiff
