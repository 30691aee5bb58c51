/*
 * Turns a frame's events into state that can be queried for the rest of that frame. beginFrame()
 * must run before the first feed(): it clears what lasts one frame and takes the time that feed()
 * uses to count taps. Pointer 0 is the mouse and has its own fields; other pointers become entries
 * of m_touches. The primary queries combine the two, with the first listed touch standing in for
 * the mouse.
 */
#include "platform/Input.h"

#include "platform/Scene.h"

#include <algorithm>
#include <cctype>

namespace spotdiff {

namespace {

bool sameKey(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, which a plain char can hold, hence
               // the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

Input& Input::instance()
{
    static Input input;
    return input;
}

void Input::beginFrame()
{
    m_keys.clear();
    m_mouseDown = m_mouseUp = false;
    m_wheel = 0;
    std::erase_if(m_touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : m_touches) {
        t.phase = TouchPhase::Stationary;
        t.delta = {};
    }
    // Without a scene the last time stays. All presses fed in one frame share this time.
    if (Scene* scene = Scene::current())
        m_now = scene->time();
}

void Input::feed(InputEvent& e)
{
    using T = InputEvent::Type;
    // Counted before the switch because both the mouse and the touch branch copy the result.
    if (e.type == T::PointerDown)
        e.tapCount = m_doubleTap.press(m_now, e.position);
    switch (e.type) {
    case T::KeyDown:
        m_keys.push_back(e.key);
        break;
    case T::Quit:
        m_quit = true;
        break;
    case T::Wheel:
        m_wheel += e.wheel;
        m_mouse = e.position;
        break;
    case T::Resized:
        break;
    case T::PointerDown:
    case T::PointerMove:
    case T::PointerUp:
        if (e.pointer == 0) {
            m_mouse = e.position;
            if (e.type == T::PointerDown) {
                m_mouseHeld = true;
                m_mouseDown = true;
                m_mouseTapCount = e.tapCount;
            } else if (e.type == T::PointerUp) {
                m_mouseHeld = false;
                m_mouseUp = true;
            }
            break;
        }
        auto it = std::find_if(m_touches.begin(), m_touches.end(), [&](const Touch& t) { return t.pointer == e.pointer; });
        if (e.type == T::PointerDown) {
            Touch t;
            t.pointer = e.pointer;
            t.position = t.startPosition = e.position;
            t.phase = TouchPhase::Began;
            t.tapCount = e.tapCount;
            // A pointer that is pressed again while still listed takes over its old entry, so a
            // pointer is listed once.
            if (it != m_touches.end())
                *it = t;
            else
                m_touches.push_back(t);
        } else if (it != m_touches.end()) {
            // Several moves in a frame add up: x going 10, 13, 18 gives a delta of 8.
            it->delta = it->delta + (e.position - it->position);
            it->position = e.position;
            // Began outlasts moves of the same frame, so primaryWentDown() still sees the press.
            if (e.type == T::PointerUp)
                it->phase = TouchPhase::Ended;
            else if (it->phase != TouchPhase::Began)
                it->phase = TouchPhase::Moved;
        }
        break;
    }
}

bool Input::keyDown(std::string_view key) const
{
    return std::any_of(m_keys.begin(), m_keys.end(), [&](const std::string& k) { return sameKey(k, key); });
}

// The result points into m_touches, so it holds only until the next beginFrame() or feed().
const Touch* Input::findTouch(int pointer) const
{
    for (const Touch& t : m_touches)
        if (t.pointer == pointer)
            return &t;
    return nullptr;
}

bool Input::primaryHeld() const
{
    return m_mouseHeld || (!m_touches.empty() && m_touches.front().phase != TouchPhase::Ended);
}

bool Input::primaryWentDown() const
{
    return m_mouseDown || (!m_touches.empty() && m_touches.front().phase == TouchPhase::Began);
}

bool Input::primaryWentUp() const
{
    return m_mouseUp || (!m_touches.empty() && m_touches.front().phase == TouchPhase::Ended);
}

int Input::primaryTapCount() const
{
    if (m_mouseDown)
        return m_mouseTapCount;
    if (!m_touches.empty() && m_touches.front().phase == TouchPhase::Began)
        return m_touches.front().tapCount;
    return 0;
}

Vec2 Input::primaryPosition() const
{
    // The mouse still counts in the frame of its release, so a click ends where the button came
    // up.
    if (!m_mouseHeld && !m_mouseUp && !m_touches.empty())
        return m_touches.front().position;
    return m_mouse;
}

} // namespace spotdiff
