#pragma once
// The frame loop. One frame: the input of the frame (from the machine and from a script) goes to
// Input and the EventSystem, the scene takes one step (starts, updates, delayed calls, tasks,
// destroy sweep), then the shown tree is drawn.
//
// Real time: frames are paced to 60 per second and the step is the frame's measured duration
// (capped at 0.1 s, so a stall does not make timers jump). A frame whose draw list would show just
// what the window shows already is not drawn; after such a frame without input the loop waits for
// the next event, delayed call or timed task instead, at most kMaxIdleWait (within the cap). Fixed step: every step is exactly 1/60 s and frames run as fast as
// the machine allows, never waiting. Headless, a frame is only drawn when a screenshot or a
// benchmark asks for it.
//
// The preference store's writes made during a frame commit on a thread of their own while the frame
// goes on (a level's decode and draw run while its first write syncs); they are settled right before
// the frame is shown, or at its end when nothing is shown, so that no frame shows what a write not yet
// durable led to, and every write of a frame is durable when frame() returns. Writes between frames
// commit in the call.
#include "platform/EventSystem.h"
#include "platform/RenderBackend.h"
#include "platform/SceneRenderer.h"

#include <chrono>
#include <functional>
#include <vector>

namespace spotdiff {

class Scene;

struct EngineOptions {
    bool fixedStep = false;
    bool headless = false;
};

class Engine {
public:
    static constexpr float kFixedStep = 1.f / 60.f;
    static constexpr double kMaxIdleWait = 0.09;

    Engine(Scene& scene, RenderBackend* backend, EngineOptions options);

    // Events that a script or a test adds to the next frame, after the machine's own.
    void inject(const InputEvent& event) { m_injected.push_back(event); }
    // Runs before the scene's step of every frame (the script runner).
    void setBeforeStep(std::function<void()> hook) { m_beforeStep = std::move(hook); }

    void frame();
    // Runs frames until quit() or the window is closed.
    void run();
    void quit() { m_quit = true; }
    bool quitting() const { return m_quit; }

    // Draws the shown tree now (headless frames are not drawn on their own).
    void render();
    // Draws the shown tree and writes exactly that as a PNG.
    Status screenshot(const std::filesystem::path& file);

    Scene& scene() { return m_scene; }
    EventSystem& events() { return m_events; }
    SceneRenderer& renderer() { return m_renderer; }
    float lastFrameSeconds() const { return m_lastFrameSeconds; }
    // Whether the last frame was drawn (windowed: only when it changed what the window shows).
    bool drewLastFrame() const { return m_drewFrame; }
    // How long the loop may wait after the last frame before the next (0: go on at the frame rate).
    double idleWait() const;

private:
    Scene& m_scene;
    RenderBackend* m_backend;
    EngineOptions m_options;
    EventSystem m_events;
    SceneRenderer m_renderer;
    std::vector<InputEvent> m_frameEvents;
    std::vector<InputEvent> m_injected;
    std::vector<DrawCommand> m_commands;
    std::function<void()> m_beforeStep;
    std::chrono::steady_clock::time_point m_lastFrame;
    bool m_started = false;
    bool m_quit = false;
    bool m_drewFrame = false;
    float m_lastFrameSeconds = 0;
};

} // namespace spotdiff
