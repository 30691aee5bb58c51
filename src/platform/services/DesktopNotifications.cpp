/*
 * Shows local reminders through the desktop's notification service without holding up the caller.
 * schedule() stores them, pollAt() passes those that are due to deliver(), and a worker thread
 * makes the slow bus calls in work(). m_mutex guards what the two threads share: m_outbox,
 * m_logLines and m_stopping. m_waiting and m_answers have no lock and belong to the polling thread
 * alone.
 */
#include "platform/services/DesktopNotifications.h"

#include "platform/Log.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace spotdiff {

// The flag is set under the lock so that a worker about to sleep cannot miss the wake-up. After
// the join no other thread is left, so the last log lines are read without the lock. Reminders not
// yet due are dropped.
DesktopNotifications::~DesktopNotifications()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    for (const auto& line : m_logLines)
        logInfo(line);
}

// Granted at once, but the answer is queued for the next pollAt(), so the callback never runs
// inside this call.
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
    auto delay = std::chrono::seconds(n.delaySeconds > 0 ? n.delaySeconds : 0);
    // The same id replaces the waiting reminder and its time. A negative delay counts as 0, so -5
    // is due at the next poll.
    m_waiting[n.id] = {n, Clock::now() + delay};
    logInfo("notification " + n.id + " in " + std::to_string(delay.count()) + " s: " + n.title);
}

void DesktopNotifications::cancel(const std::string& id)
{
    if (m_waiting.erase(id))
        logInfo("notification " + id + " cancelled");
}

void DesktopNotifications::pollAt(Clock::time_point now)
{
    if (!m_answers.empty()) {
        // The list is taken out first because a callback may ask again and add to m_answers during
        // the loop; that answer waits for the next poll.
        auto due = std::move(m_answers);
        m_answers.clear();
        for (auto& answer : due)
            answer();
    }
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (it->second.due <= now) {
            deliver(it->second.notification);
            it = m_waiting.erase(it);
        } else {
            ++it;
        }
    }
    // try_lock: the worker holds the lock only for a moment, and a line can wait a frame.
    std::unique_lock lock(m_mutex, std::try_to_lock);
    if (!lock || m_logLines.empty())
        return;
    // Taken out and unlocked before logging, so the worker never waits for the log to be written.
    auto lines = std::move(m_logLines);
    m_logLines.clear();
    lock.unlock();
    for (const auto& line : lines)
        logInfo(line);
}

void DesktopNotifications::deliver(const LocalNotification& n)
{
    {
        std::lock_guard lock(m_mutex);
        m_outbox.push_back(n);
    }
    // The thread starts with the first delivery. The entry is already in the outbox by then, and
    // the worker checks the outbox before it sleeps, so a notify sent too early loses nothing.
    if (!m_worker.joinable())
        m_worker = std::thread([this] { work(); });
    m_wake.notify_one();
}

namespace {

// A reply from the service carries its own message; a local failure has only the negative errno in
// r, hence the -r.
std::string errorText(int r, const sd_bus_error& error)
{
    if (error.message)
        return error.message;
    return std::strerror(-r);
}

} // namespace

// Runs on the worker thread, which alone uses the bus connection. It opens the bus at the first
// notification and keeps it for later ones. The lock is held only to take an entry or add a log
// line, not during a call, so deliver() is not held up by a slow service.
void DesktopNotifications::work()
{
    sd_bus* bus = nullptr;
    bool noBus = false;
    bool reportedFailure = false;
    auto say = [this](std::string line) {
        std::lock_guard lock(m_mutex);
        m_logLines.push_back(std::move(line));
    };
    for (;;) {
        LocalNotification n;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_outbox.empty(); });
            // What fell due just before quitting still goes out (each call is bounded by its timeout).
            if (m_outbox.empty())
                break;
            n = std::move(m_outbox.front());
            m_outbox.pop_front();
        }
        // After a failed connection the outbox is still emptied, but no second attempt to connect
        // is made.
        if (noBus)
            continue;
        if (!bus) {
            int r = sd_bus_open_user(&bus);
            if (r < 0) {
                bus = nullptr;
                noBus = true;
                say(std::string("notifications: no session bus (") + std::strerror(-r) + "); reminders are not shown");
                continue;
            }
            // A notification service that hangs must not keep the game from quitting for long.
            sd_bus_set_method_call_timeout(bus, 5'000'000);
        }
        sd_bus_message* call = nullptr;
        sd_bus_message* reply = nullptr;
        sd_bus_error error = SD_BUS_ERROR_NULL;
        // The arguments must be appended in the order Notify expects, together "susssasa{sv}i".
        // Each step runs only while r is not negative, so the first error skips the rest and is
        // reported once below.
        int r = sd_bus_message_new_method_call(bus, &call, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                               "org.freedesktop.Notifications", "Notify");
        if (r >= 0)
            r = sd_bus_message_append(call, "susss", "Spotdiff", 0u, "org.spotdiff.Spotdiff", n.title.c_str(), n.message.c_str());
        if (r >= 0)
            r = sd_bus_message_append(call, "as", 0);
        if (r >= 0)
            r = sd_bus_message_open_container(call, 'a', "{sv}");
        if (r >= 0)
            r = sd_bus_message_append(call, "{sv}", "desktop-entry", "s", "org.spotdiff.Spotdiff");
        if (r >= 0)
            r = sd_bus_message_close_container(call);
        // An expiry of -1 leaves it to the service how long the notification stays.
        if (r >= 0)
            r = sd_bus_message_append(call, "i", -1);
        if (r >= 0)
            r = sd_bus_call(bus, call, 0, &error, &reply);
        if (r < 0) {
            // Only the first of several failures in a row is logged; a success resets this.
            if (!reportedFailure)
                say("notifications: the notification service did not take \"" + n.title + "\": " + errorText(r, error));
            reportedFailure = true;
        } else {
            uint32_t shownAs = 0;
            sd_bus_message_read(reply, "u", &shownAs);
            say("notification " + n.id + " shown (" + std::to_string(shownAs) + ")");
            reportedFailure = false;
        }
        // Reached on success and failure alike; the unref calls accept null, as when the message
        // was never created or no reply came.
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
        sd_bus_message_unref(call);
    }
    if (bus)
        sd_bus_flush_close_unref(bus);
}

} // namespace spotdiff
