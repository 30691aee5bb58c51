/*
 * Empties SDL's event queue on each poll, telling the handlers about window and renderer changes
 * before passing the event on to the mapper with the caller's vector; headless, it keeps only
 * quits.
 */
#include "platform/sdl/SdlEventPump.h"

#include <SDL.h>

namespace spotdiff {

void SdlEventPump::poll(std::vector<InputEvent>& out)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (m_headless) {
            if (event.type == SDL_QUIT)
                out.push_back({.type = InputEvent::Type::Quit});
            continue;
        }
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && m_handlers.resized)
            m_handlers.resized();
        // A size change runs both handlers, resized first, so the new geometry can be in place
        // before a redraw is asked for.
        if (event.type == SDL_WINDOWEVENT && m_handlers.exposed) {
            switch (event.window.event) {
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                m_handlers.exposed();
                break;
            default:
                break;
            }
        }
        if ((event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) && m_handlers.texturesLost) {
            m_handlers.texturesLost();
            // Without this, an unchanged frame might not be redrawn after the loss.
            if (m_handlers.exposed)
                m_handlers.exposed();
        }
        m_mapper.translate(event, out);
    }
}

} // namespace spotdiff
