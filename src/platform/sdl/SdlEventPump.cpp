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
        if ((event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) && m_handlers.texturesLost)
            m_handlers.texturesLost();
        m_mapper.translate(event, out);
    }
}

} // namespace spotdiff
