#pragma once
// The input state of the current frame: keys that went down, the mouse, and the touches. The
// machine's back end and the script runner feed the same events, so a scripted tap is a real tap.
#include "platform/DoubleTap.h"
#include "platform/RenderBackend.h"

#include <string>
#include <string_view>
#include <vector>

namespace spotdiff {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended };

struct Touch {
    int pointer = 0;
    Vec2 position;
    Vec2 delta;          // movement since the previous frame
    Vec2 startPosition;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;    // 2 for the second press of a double tap (DoubleTap.h)
};

class Input {
public:
    static Input& instance();

    // Called by the engine once a frame before the events of that frame.
    void beginFrame();
    // Feeds one event of the frame; a press gets its tapCount here, by the double-tap rule.
    void feed(InputEvent& event);

    bool keyDown(std::string_view key) const; // went down this frame (SDL key names, case-insensitive)
    const std::vector<std::string>& keysDown() const { return m_keys; }

    // The mouse (pointer 0).
    Vec2 mousePosition() const { return m_mouse; }
    bool mouseHeld() const { return m_mouseHeld; }
    bool mouseWentDown() const { return m_mouseDown; }
    bool mouseWentUp() const { return m_mouseUp; }
    float wheel() const { return m_wheel; }

    // The primary pointer: the mouse, or the first touch.
    bool primaryHeld() const;
    bool primaryWentDown() const;
    bool primaryWentUp() const;
    Vec2 primaryPosition() const;
    // The tap count of the primary pointer's press this frame (2: the second of a double tap),
    // 0 when it did not go down this frame.
    int primaryTapCount() const;

    // Touches (pointers 1 and up), in the order they went down. A touch that ended this frame is
    // still listed with phase Ended until the next frame.
    int touchCount() const { return static_cast<int>(m_touches.size()); }
    const Touch& touch(int index) const { return m_touches[static_cast<size_t>(index)]; }
    const Touch* findTouch(int pointer) const;

    bool quitRequested() const { return m_quit; }
    void clearQuit() { m_quit = false; }

private:
    std::vector<std::string> m_keys;
    std::vector<Touch> m_touches;
    Vec2 m_mouse;
    bool m_mouseHeld = false;
    bool m_mouseDown = false;
    bool m_mouseUp = false;
    float m_wheel = 0;
    bool m_quit = false;
    int m_mouseTapCount = 0;
    DoubleTap m_doubleTap; // over every press, mouse and touches alike
    double m_now = 0;
    friend class Engine;
};

} // namespace spotdiff
