/*
 * Queues every answer, token and message as a step that poll() runs later in the order of the
 * calls, so callbacks never fire inside the call that caused them.
 */
#include "support/RecordingNotifications.h"

namespace spotdiff::test {

void RecordingNotifications::requestPermission(const std::string& permission, std::function<void(PermissionAnswer)> answered)
{
    permissionsAsked.push_back(permission);
    // permissionAnswer is read when the step runs, so a test can still set it after the request.
    m_queue.push_back([this, answered = std::move(answered)] {
        if (answered)
            answered(permissionAnswer);
    });
}

void RecordingNotifications::registerPush(PushHandlers handlers, std::function<void(PushAvailability)> checked)
{
    ++pushRegistrations;
    m_queue.push_back([this, handlers = std::move(handlers), checked = std::move(checked)] {
        // Handlers are kept only when push is available; without them, later tokens and messages
        // are dropped silently.
        if (pushAvailability == PushAvailability::Available)
            m_handlers = handlers;
        if (checked)
            checked(pushAvailability);
    });
}

void RecordingNotifications::deliverToken(const std::string& token)
{
    m_queue.push_back([this, token] {
        if (m_handlers.tokenReceived)
            m_handlers.tokenReceived(token);
    });
}

void RecordingNotifications::deliverMessage(const std::string& body)
{
    m_queue.push_back([this, body] {
        if (m_handlers.messageReceived)
            m_handlers.messageReceived(body);
    });
}

void RecordingNotifications::poll()
{
    // Steps queued by a callback land in the emptied m_queue and wait for the next poll.
    auto due = std::move(m_queue);
    m_queue.clear();
    for (auto& step : due)
        step();
}

} // namespace spotdiff::test
