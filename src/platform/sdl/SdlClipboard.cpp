/*
 * Copies text to the desktop clipboard through SDL or, when headless, logs only its size in bytes
 * and leaves the clipboard alone.
 */
#include "platform/sdl/SdlClipboard.h"

#include <SDL.h>

namespace spotdiff {

void SdlClipboard::setText(const std::string& text) const
{
    if (m_headless) {
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "headless: clipboard not set (%zu bytes)", text.size());
        return;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0)
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "cannot set the clipboard: %s", SDL_GetError());
}

} // namespace spotdiff
