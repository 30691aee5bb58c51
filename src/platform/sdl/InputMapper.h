#pragma once
// Turns SDL's input events into the engine's InputEvents in canvas units. The mouse is pointer 0;
// each finger gets the smallest free pointer number from 1 up when it touches and keeps it until it
// lifts, so a two-finger pinch reads as pointers 1 and 2 however large SDL's finger ids are.
#include "platform/RenderBackend.h"
#include "platform/sdl/Letterbox.h"

#include <SDL_events.h>

#include <vector>

namespace spotdiff {

class InputMapper {
public:
    // Window coordinates (mouse events) and output pixels (the letterbox) differ on HiDPI screens.
    void setGeometry(const Letterbox& box, int windowWidth, int windowHeight);

    // Appends what the event means to the game; events it does not care about append nothing.
    void translate(const SDL_Event& event, std::vector<InputEvent>& out);

    static constexpr int kMaxFingers = 10;

private:
    Vec2 fromWindow(float x, float y) const;
    Vec2 fromTouch(float x, float y) const; // SDL gives fingers as 0..1 of the window
    int fingerPointer(SDL_FingerID finger, bool claim);
    void releaseFinger(SDL_FingerID finger);

    Letterbox m_box;
    float m_windowWidth = kCanvasWidth;
    float m_windowHeight = kCanvasHeight;
    struct Slot {
        bool used = false;
        SDL_FingerID finger = 0;
    };
    Slot m_fingers[kMaxFingers];
};

} // namespace spotdiff
