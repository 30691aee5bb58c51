#pragma once
// The nightly reminder: when Init() runs, the next reminder is due in the hour from 02:00 local
// time, and it carries one of the reminder texts chosen at random. The notification layer shows
// it when it falls due.
#include "platform/Component.h"

#include <chrono>
#include <string>
#include <vector>

namespace spotdiff {

class LocalNotificationManager : public Component {
public:
    struct Notifications {
        std::string title;
        std::string message;
    };

    static LocalNotificationManager* Instance;
    LocalNotificationManager();
    ~LocalNotificationManager() override;

    std::vector<Notifications> _notification;

    // Whole hours from the current hour to the hour 2: (26 - hour) mod 24.
    static int hoursUntil2(int hour);
    // Works out the delay from the current local hour and schedules the reminder.
    void Init();
    // Picks the reminder for the time delayTime from now and hands it to the notification layer.
    void SendNotificationsAt2(std::chrono::seconds delayTime);

    // The id every nightly reminder is scheduled under, so a new one replaces the last.
    static constexpr const char* kReminderId = "nightly-reminder";

    // "initOnStart": true makes the game's start call Init() (once a launch).
    void configure(const nlohmann::json& fields) override;
    void start() override;

private:
    bool m_initOnStart = false;
};

} // namespace spotdiff
