/*
 * Hands a URL to SDL_OpenURL and logs a failure; in headless mode it logs the URL instead and
 * reports success to the caller.
 */
#include "platform/sdl/SdlUrlOpener.h"

#include <SDL.h>

namespace spotdiff {

bool SdlUrlOpener::open(const std::string& url) const
{
    if (m_headless) {
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "headless: not opening %s", url.c_str());
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "cannot open %s: %s", url.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

} // namespace spotdiff
