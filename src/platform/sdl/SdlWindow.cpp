#include "platform/sdl/SdlWindow.h"

#include <SDL_image.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstdlib>

namespace spotdiff {

namespace {

enum class RendererChoice : std::uint8_t { Software, Accelerated, Auto };

RendererChoice rendererChoice()
{
    const char* value = std::getenv("SPOTDIFF_RENDERER");
    if (!value || !*value || SDL_strcasecmp(value, "software") == 0)
        return RendererChoice::Software;
    if (SDL_strcasecmp(value, "accelerated") == 0)
        return RendererChoice::Accelerated;
    if (SDL_strcasecmp(value, "auto") == 0)
        return RendererChoice::Auto;
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                "SPOTDIFF_RENDERER=%s is not software, accelerated or auto; using software", value);
    return RendererChoice::Software;
}

bool isSoftwareRasterizer(const char* glRenderer)
{
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe"})
        if (SDL_strcasestr(glRenderer, name))
            return true;
    return false;
}

// Makes a throwaway hidden GL window to ask which rasteriser GL would use.
bool glHasRealGpu()
{
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe)
        return false;
    bool real = false;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const GLubyte*(APIENTRY*)(GLenum);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const auto* name = getString ? reinterpret_cast<const char*>(getString(GL_RENDERER)) : nullptr;
        real = name && !isSoftwareRasterizer(name);
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "GL renderer: %s", name ? name : "(unknown)");
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return real;
}

} // namespace

Result<std::unique_ptr<SdlWindow>> SdlWindow::open(const BackendOptions& options)
{
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    Status opened = options.mode == WindowMode::Headless ? window->openHeadless() : window->openWindow(options);
    if (!opened)
        return Result<std::unique_ptr<SdlWindow>>::failure(opened.error());
    return Result<std::unique_ptr<SdlWindow>>::success(std::move(window));
}

Status SdlWindow::openHeadless()
{
    // Headless needs no video driver at all: the software renderer draws into a surface in memory,
    // so this works on a machine with no display. Only the event queue is started, so that a
    // Ctrl-C (which SDL turns into SDL_QUIT) still ends a scripted run.
    m_headless = true;
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        return Status::failure(std::string("cannot start SDL events: ") + SDL_GetError());
    m_subsystems = SDL_INIT_EVENTS;
    m_target = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight), 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    if (!m_target)
        return Status::failure(std::string("cannot make the headless frame: ") + SDL_GetError());
    m_renderer = SDL_CreateSoftwareRenderer(m_target);
    if (!m_renderer)
        return Status::failure(std::string("cannot make the headless renderer: ") + SDL_GetError());
    m_software = true;
    m_rendererName = "software";
    return Status::success();
}

Status SdlWindow::openWindow(const BackendOptions& options)
{
    // Touches come as finger events and clicks as mouse events; SDL's copies of each would double them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Status::failure(std::string("no display was found (") + SDL_GetError() +
                               "); run with --headless where there is no display");
    m_subsystems = SDL_INIT_VIDEO;
    // Without a display SDL falls back to a driver whose window nobody can see: a game that would
    // run unseen and forever. Such a driver counts only when it was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER); // the hint, or else the SDL_VIDEODRIVER variable
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcasecmp(asked, driver) == 0))
        return Status::failure("no display was found (DISPLAY and WAYLAND_DISPLAY name none that opens); run with "
                               "--headless where there is no display");

    RendererChoice choice = rendererChoice();
    bool accelerated = choice == RendererChoice::Accelerated || (choice == RendererChoice::Auto && glHasRealGpu());
    if (!accelerated) {
        // Without this SDL backs the window surface with a GL texture, which is what made presenting slow.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }

    int width = std::max(1, options.windowWidth), height = std::max(1, options.windowHeight);
    m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window)
        return Status::failure(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(m_window, 180, 320);
    if (SDL_Surface* icon = options.icon.empty() ? nullptr : IMG_Load(options.icon.c_str())) {
        SDL_SetWindowIcon(m_window, icon);
        SDL_FreeSurface(icon);
    } else if (!options.icon.empty()) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "no window icon: %s", IMG_GetError());
    }

    if (accelerated) {
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED);
        if (!m_renderer) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "no accelerated renderer (%s); drawing in software",
                        SDL_GetError());
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
    }
    if (!m_renderer)
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer)
        return Status::failure(std::string("cannot make a renderer for the window: ") + SDL_GetError());

    SDL_RendererInfo info {};
    SDL_GetRendererInfo(m_renderer, &info);
    m_rendererName = info.name ? info.name : "unknown";
    m_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    return Status::success();
}

SdlWindow::~SdlWindow()
{
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_target)
        SDL_FreeSurface(m_target);
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_subsystems)
        SDL_QuitSubSystem(m_subsystems);
}

bool SdlWindow::outputSize(int& width, int& height) const
{
    width = height = 0;
    return SDL_GetRendererOutputSize(m_renderer, &width, &height) == 0 && width > 0 && height > 0;
}

void SdlWindow::windowSize(int& width, int& height) const
{
    if (m_window)
        SDL_GetWindowSize(m_window, &width, &height);
    else
        outputSize(width, height);
}

} // namespace spotdiff
