#pragma once
// The desktop's notifications. A desktop application needs no permission to notify, so every
// permission is granted at once; there is no push service, so registration reports it
// unavailable. A local reminder waits in the game until it falls due and is then shown by the
// desktop's notification service (org.freedesktop.Notifications on the session bus); a reminder
// that falls due after the game has quit is not shown.
//
// NOTE: the D-Bus calls run on a worker thread of this class, so a slow or missing notification
// service never holds up a frame. The worker only talks to the bus: what it has to say goes back
// to the frame thread, which logs it in poll(). Without a session bus this is logged once and
// reminders are dropped.
#include "platform/services/Notifications.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace spotdiff {

class DesktopNotifications : public Notifications {
public:
    using Clock = std::chrono::steady_clock;

    DesktopNotifications() = default;
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    void requestPermission(const std::string& permission, std::function<void(PermissionAnswer)> answered) override;
    void registerPush(PushHandlers handlers, std::function<void(PushAvailability)> checked) override;
    void schedule(const LocalNotification& notification) override;
    void cancel(const std::string& id) override;
    void poll() override { pollAt(Clock::now()); }

    // poll() at a given moment: hands every reminder due by `now` to the notification service.
    void pollAt(Clock::time_point now);
    size_t waiting() const { return m_waiting.size(); }

private:
    struct Waiting {
        LocalNotification notification;
        Clock::time_point due;
    };
    void deliver(const LocalNotification& notification);
    void work();

    std::vector<std::function<void()>> m_answers;
    std::map<std::string, Waiting> m_waiting; // by id

    // Shared with the worker.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<LocalNotification> m_outbox;
    std::vector<std::string> m_logLines;
    bool m_stopping = false;
    std::thread m_worker;
};

} // namespace spotdiff
