#pragma once
// The machine's input: SDL's event queue drained once a frame into InputEvents in canvas units.
// A window's resize or exposure and the loss of the renderer's textures are handed to the drawing
// side. With
// no window (headless) nothing can reach the game but a quit, which can only be a signal.
#include "platform/RenderBackend.h"
#include "platform/sdl/InputMapper.h"

#include <functional>
#include <vector>

namespace spotdiff {

class SdlEventPump {
public:
    struct Handlers {
        std::function<void()> resized;       // the window changed size
        std::function<void()> texturesLost;  // the renderer's targets or device were reset
        std::function<void()> exposed;       // what the window shows must be drawn again
    };
    SdlEventPump(bool headless, Handlers handlers) : m_headless(headless), m_handlers(std::move(handlers)) {}

    // Where the canvas sits in the window, for turning window coordinates into canvas units.
    void setGeometry(const Letterbox& box, int windowWidth, int windowHeight)
    {
        m_mapper.setGeometry(box, windowWidth, windowHeight);
    }
    void poll(std::vector<InputEvent>& out);

private:
    bool m_headless;
    Handlers m_handlers;
    InputMapper m_mapper;
};

} // namespace spotdiff
