/*
 * Keeps a component's enabled and per-frame flags and its named actions, and tells the scene,
 * reached through the owning object, when a flag change matters. Setters return early when the
 * value is unchanged, so the scene hears of transitions only.
 */
#include "platform/Component.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace spotdiff {

Component::~Component() = default;

Scene& Component::scene() const
{
    return m_object->scene();
}

void Component::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    // Taken before the flag changes: enabling a component under an inactive object is false before
    // and after, so the scene is not told.
    bool wasActive = isActiveAndEnabled();
    m_enabled = enabled;
    if (!m_object || !m_object->m_live)
        return;
    if (!wasActive && isActiveAndEnabled())
        scene().componentBecameActive(*this);
    else if (wasActive && !isActiveAndEnabled())
        scene().componentBecameInactive(*this);
}

bool Component::isActiveAndEnabled() const
{
    return m_enabled && m_object && !m_object->destroyed() && m_object->activeInHierarchy();
}

void Component::setProcess(bool process)
{
    if (process == m_process)
        return;
    m_process = process;
    // Without an object there is no scene to reach, so only the flag is kept.
    if (m_object)
        scene().setProcessing(*this, process);
}

void Component::bindAction(std::string name, std::function<void()> action)
{
    // Binding a name again replaces its earlier action.
    m_actions[std::move(name)] = std::move(action);
}

bool Component::hasAction(std::string_view name) const
{
    return m_actions.find(std::string(name)) != m_actions.end();
}

bool Component::runAction(std::string_view name)
{
    auto it = m_actions.find(std::string(name));
    if (it == m_actions.end()) {
        logError("no operation named " + std::string(name) + " on " + (m_object ? m_object->name() : "?"));
        return false;
    }
    // Copy: the action may rebind or destroy what holds it.
    auto action = it->second;
    // Touch no member after this call, since the component may be gone.
    action();
    return true;
}

void Component::invoke(std::string name, float seconds)
{
    // Requires an attached component.
    scene().invoke(*this, std::move(name), seconds);
}

} // namespace spotdiff
