/*
 * Translates one SDL event at a time into zero or one engine events appended to the caller's list.
 * Mouse and wheel positions arrive in window units and finger positions as fractions, so each
 * takes its own route to output pixels before the shared letterbox turns them into canvas units.
 * That mapping uses the geometry stored last, so setGeometry has to run again whenever the window
 * or output changes size. Finger slots are the other state kept between calls: they tie an SDL
 * finger id to one pointer number from its first event to its lift.
 */
#include "platform/sdl/InputMapper.h"

#include <SDL_keyboard.h>
#include <SDL_mouse.h>
#include <SDL_touch.h>

namespace spotdiff {

void InputMapper::setGeometry(const Letterbox& box, int windowWidth, int windowHeight)
{
    m_box = box;
    // At least 1, because fromWindow divides by both sizes.
    m_windowWidth = static_cast<float>(std::max(1, windowWidth));
    m_windowHeight = static_cast<float>(std::max(1, windowHeight));
}

// Scales by output over window first: with a 540-wide window on a 1080-wide output, x = 270
// becomes pixel 540.
Vec2 InputMapper::fromWindow(float x, float y) const
{
    return m_box.toCanvas({x * m_box.outputWidth / m_windowWidth, y * m_box.outputHeight / m_windowHeight});
}

Vec2 InputMapper::fromTouch(float x, float y) const
{
    return m_box.toCanvas({x * m_box.outputWidth, y * m_box.outputHeight});
}

int InputMapper::fingerPointer(SDL_FingerID finger, bool claim)
{
    // Every slot is searched before a free one is claimed. If pointer 1 has lifted while pointer 2
    // still moves, claiming first would give the second finger slot 0 and change its number
    // midway.
    for (int i = 0; i < kMaxFingers; ++i)
        if (m_fingers[i].used && m_fingers[i].finger == finger)
            return i + 1;
    if (!claim)
        return -1;
    for (int i = 0; i < kMaxFingers; ++i) {
        if (!m_fingers[i].used) {
            m_fingers[i] = {true, finger};
            return i + 1;
        }
    }
    return -1; // more fingers than anyone plays with: ignore the extra ones
}

void InputMapper::releaseFinger(SDL_FingerID finger)
{
    for (auto& slot : m_fingers)
        if (slot.used && slot.finger == finger)
            slot = {};
}

void InputMapper::translate(const SDL_Event& event, std::vector<InputEvent>& out)
{
    using Type = InputEvent::Type;
    switch (event.type) {
    case SDL_QUIT:
        out.push_back({.type = Type::Quit});
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            out.push_back({.type = Type::Resized});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches arrive as finger events; SDL's synthesized mouse copies would tap twice.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            break;
        out.push_back({.type = event.type == SDL_MOUSEBUTTONDOWN ? Type::PointerDown : Type::PointerUp,
                       .pointer = 0,
                       .position = fromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y))});
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            break;
        out.push_back({.type = Type::PointerMove,
                       .pointer = 0,
                       .position = fromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y))});
        break;
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID)
            break;
        // The whole-notch count serves only when the precise value is zero. A flipped direction
        // negates it, so 0.5 becomes -0.5; a purely horizontal scroll leaves 0 and appends
        // nothing.
        float notches = event.wheel.preciseY != 0 ? event.wheel.preciseY : static_cast<float>(event.wheel.y);
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        if (notches == 0)
            break;
        out.push_back({.type = Type::Wheel,
                       .pointer = 0,
                       .position = fromWindow(static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY)),
                       .wheel = notches});
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // A finger that was already down when the window appeared first shows up moving: claim it then.
        int pointer = fingerPointer(event.tfinger.fingerId, event.type != SDL_FINGERUP);
        // Reached by an eleventh finger, or by the lift of one that never had a slot.
        if (pointer < 0)
            break;
        Type type = event.type == SDL_FINGERDOWN ? Type::PointerDown
                    : event.type == SDL_FINGERUP ? Type::PointerUp
                                                 : Type::PointerMove;
        out.push_back({.type = type, .pointer = pointer, .position = fromTouch(event.tfinger.x, event.tfinger.y)});
        // Freed only after the lookup above, so the PointerUp still carries the finger's number;
        // the next new finger may then reuse it.
        if (event.type == SDL_FINGERUP)
            releaseFinger(event.tfinger.fingerId);
        break;
    }
    case SDL_KEYDOWN: {
        const char* name = SDL_GetKeyName(event.key.keysym.sym);
        // Holding a key down gives one KeyDown, and keys SDL has no name for give none.
        if (event.key.repeat || !name || !*name)
            break;
        out.push_back({.type = Type::KeyDown, .key = name});
        break;
    }
    default:
        break;
    }
}

} // namespace spotdiff
