#pragma once
// Behaviour attached to a GameObject.
//
// Lifecycle, for every component, in this order:
//   awake()     once, when the component first becomes live on an active object (for a layout, after
//               the whole tree is built and its references are bound, in tree order). May look up
//               other objects; must not rely on other components' awake having run.
//   onEnable()  after awake, and each time the object becomes active again in the hierarchy.
//   start()     once, at the beginning of the first frame step after awake, before any update.
//               Other components' awake has run by then. The mutual order of start() is tree order.
//   update()    every frame, only for components that asked for it with setProcess(true).
//   onDisable() when the object leaves the active hierarchy (or the component is disabled).
//   onDestroy() when the object is swept at the end of the frame it was destroyed in.
// Pointer events reach the component when its object (or a child without a handler of its own)
// is hit; see EventSystem.h.
#include "platform/Geometry.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace spotdiff {

class GameObject;
class Scene;
class FieldBinder;

struct PointerEvent {
    int pointer = 0;
    Vec2 position;       // canvas units
    Vec2 pressPosition;  // where the pointer went down
    Vec2 delta;          // movement since the last event of this pointer
    int clickCount = 1;  // 2 for a double tap
};

enum PointerEvents : unsigned {
    kPointerNone = 0,
    kPointerDown = 1u << 0,
    kPointerUp = 1u << 1,
    kPointerClick = 1u << 2,
    kPointerDrag = 1u << 3, // begin / drag / end
    kPointerScroll = 1u << 4,
};

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *m_object; }
    bool attached() const { return m_object != nullptr; }
    Scene& scene() const;
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Per-frame list membership.
    void setProcess(bool process);
    bool processing() const { return m_process; }

    // Named operations: what a button's action or a delayed call refers to.
    void bindAction(std::string name, std::function<void()> action);
    bool hasAction(std::string_view name) const;
    bool runAction(std::string_view name);
    const std::unordered_map<std::string, std::function<void()>>& actions() const { return m_actions; }
    // Runs the named operation after the given seconds of game time. Nothing cancels it; it is
    // dropped only when the component is destroyed first.
    void invoke(std::string name, float seconds);

    // Layout wiring, before awake(): plain settings from the layout's "fields", and references to
    // objects and templates declared with the binder (resolved by name once the tree is built).
    virtual void configure(const nlohmann::json& /*fields*/) {}
    virtual void declareFields(FieldBinder& /*binder*/) {}

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    virtual unsigned pointerEvents() const { return kPointerNone; }
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
    virtual void onScroll(const PointerEvent&, float /*wheel*/) {}

    std::uint64_t componentId() const { return m_componentId; }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* m_object = nullptr;
    bool m_enabled = true;
    bool m_process = false;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledCalled = false;
    std::uint64_t m_componentId = 0;
    std::unordered_map<std::string, std::function<void()>> m_actions;
};

} // namespace spotdiff
