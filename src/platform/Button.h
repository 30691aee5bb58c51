#pragma once
// A pressable control. A press and release on the same button, without a drag in between, is a
// click; a click runs the bound action and then any listeners.
#include "platform/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace spotdiff {

class Button : public Component {
public:
    bool interactable = true;
    // Whether the button takes input now: interactable itself and no opacity group above it says no.
    bool isInteractable() const;
    bool pressed() const { return m_pressed; }

    void addListener(std::function<void()> listener) { m_listeners.push_back(std::move(listener)); }
    void clearListeners() { m_listeners.clear(); }
    // Runs the click's effects (used by the hit test and by keyboard shortcuts alike).
    void click();

    unsigned pointerEvents() const override { return kPointerDown | kPointerUp | kPointerClick; }
    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onPointerClick(const PointerEvent&) override;
    void onDisable() override { m_pressed = false; }

private:
    std::vector<std::function<void()>> m_listeners;
    bool m_pressed = false;
};

} // namespace spotdiff
