#include "platform/Engine.h"

#include "platform/Input.h"
#include "platform/PreferenceStore.h"
#include "platform/Scene.h"
#include "platform/Services.h"

#include <algorithm>
#include <thread>

namespace spotdiff {

namespace {

PreferenceStore* frameStore() { return Services::get().prefs; }

} // namespace

Engine::Engine(Scene& scene, RenderBackend* backend, EngineOptions options)
    : m_scene(scene), m_backend(backend), m_options(options)
{
    if (m_backend)
        m_backend->setBeforePresent([] {
            if (PreferenceStore* prefs = frameStore())
                prefs->settle();
        });
}

void Engine::frame()
{
    auto now = std::chrono::steady_clock::now();
    float dt = kFixedStep;
    if (!m_options.fixedStep && m_started)
        dt = std::clamp(std::chrono::duration<float>(now - m_lastFrame).count(), 0.f, 0.1f);
    m_lastFrame = now;
    m_started = true;
    if (PreferenceStore* prefs = frameStore())
        prefs->setCommitMode(PreferenceStore::CommitMode::Background);

    Input& input = Input::instance();
    input.beginFrame();
    m_frameEvents.clear();
    if (m_backend)
        m_backend->pollEvents(m_frameEvents);
    m_frameEvents.insert(m_frameEvents.end(), m_injected.begin(), m_injected.end());
    m_injected.clear();
    for (InputEvent& e : m_frameEvents)
        input.feed(e);
    if (input.quitRequested())
        m_quit = true;
    m_events.process(m_scene, m_frameEvents);

    Services::get().poll(m_scene.time());
    if (m_beforeStep)
        m_beforeStep();
    m_scene.step(dt);

    m_drewFrame = false;
    if (!m_options.headless && m_backend) {
        m_renderer.build(m_scene, *m_backend, m_commands);
        m_drewFrame = m_backend->drawFrameIfChanged(m_commands, m_renderer.clearColor);
    }
    if (PreferenceStore* prefs = frameStore()) { // a frame that showed nothing settles here
        prefs->settle();
        prefs->setCommitMode(PreferenceStore::CommitMode::Inline);
    }
    m_lastFrameSeconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - now).count();
}

void Engine::render()
{
    if (!m_backend)
        return;
    m_renderer.build(m_scene, *m_backend, m_commands);
    m_backend->drawFrame(m_commands, m_renderer.clearColor);
}

Status Engine::screenshot(const std::filesystem::path& file)
{
    if (!m_backend)
        return Status::failure("no renderer to take a screenshot with");
    render();
    return m_backend->saveScreenshot(file);
}

double Engine::idleWait() const
{
    if (m_options.headless || !m_backend || m_drewFrame || !m_frameEvents.empty())
        return 0;
    // Nothing changed on screen and no input came: sleep until the next event, delayed call or task,
    // but no longer than kMaxIdleWait, so that what an update() or a service brings with time (a
    // countdown, a finished download, an ad's answer) is seen within that and drawn at the frame
    // rate from then on.
    const double untilDeadline = m_scene.nextDeadline() - m_scene.time();
    return std::clamp(untilDeadline, 0.0, kMaxIdleWait);
}

void Engine::run()
{
    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    auto next = clock::now();
    while (!m_quit) {
        frame();
        if (m_options.fixedStep)
            continue;
        if (double wait = idleWait(); wait > 0) {
            m_backend->waitForEvents(wait);
            next = clock::now();
            continue;
        }
        next += period;
        auto now = clock::now();
        if (next < now - period * 2)
            next = now; // fell behind: do not try to catch up with a burst of frames
        else
            std::this_thread::sleep_until(next);
    }
}

} // namespace spotdiff
