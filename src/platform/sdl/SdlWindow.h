#pragma once
// The surface the game draws on and the SDL renderer for it: a resizable window, or, headless, a
// 1080x1920 frame in memory that needs no video driver at all.
//
// Which renderer draws a window: SPOTDIFF_RENDERER=software|accelerated|auto (default software).
// On a machine without a GPU the "accelerated" renderer is Mesa's llvmpipe behind GL, and presenting a
// frame through it costs about 9 ms against under 1 ms for SDL's software renderer blitting straight
// into the window's shared-memory framebuffer; so software is the default, "auto" asks GL for its
// renderer name and only takes the accelerated path when that is not a software rasteriser.
#include "platform/RenderBackend.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace spotdiff {

class SdlWindow {
public:
    // Fails with a readable message when no window (or headless frame) can be made.
    static Result<std::unique_ptr<SdlWindow>> open(const BackendOptions& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Renderer* renderer() const { return m_renderer; }
    bool headless() const { return m_headless; }
    bool software() const { return m_software; } // the renderer's buffer can be read after presenting
    const std::string& rendererName() const { return m_rendererName; }
    // Pixels the renderer draws; false when SDL cannot tell.
    bool outputSize(int& width, int& height) const;
    // The window's size in window coordinates (differs from the output on HiDPI screens); headless,
    // the output size.
    void windowSize(int& width, int& height) const;

private:
    SdlWindow() = default;
    Status openHeadless();
    Status openWindow(const BackendOptions& options);

    SDL_Window* m_window = nullptr;
    SDL_Surface* m_target = nullptr; // headless only
    SDL_Renderer* m_renderer = nullptr;
    Uint32 m_subsystems = 0;
    bool m_headless = false;
    bool m_software = true;
    std::string m_rendererName;
};

} // namespace spotdiff
