/*
 * Moves an object by computing each frame's pose from a stored base pose and the time since the
 * clip began, not from the previous frame, so rounding errors don't pile up. Enabling captures the
 * base; disabling, play() and restart() put it back. update() does nothing until a base is held
 * and the current state has a clip.
 */
#include "platform/Animator.h"

#include "platform/CanvasGroup.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

#include <cmath>

namespace spotdiff {

namespace {
constexpr float kTau = 6.2831853f;
}

void Animator::awake()
{
    setProcess(true);
}

void Animator::captureBase()
{
    RectTransform& r = gameObject().rect();
    m_basePosition = r.anchoredPosition;
    m_baseScale = r.scale;
    m_baseRotation = r.rotation;
    m_hasBase = true;
}

void Animator::restoreBase()
{
    if (!m_hasBase)
        return;
    RectTransform& r = gameObject().rect();
    r.anchoredPosition = m_basePosition;
    r.scale = m_baseScale;
    r.rotation = m_baseRotation;
}

void Animator::onEnable()
{
    // The object must stand at its layout pose here, since whatever is read becomes the base for
    // every later frame.
    captureBase();
    m_time = 0;
    m_resting = false;
}

void Animator::onDisable()
{
    // Must come before the flag is cleared, because restoreBase() does nothing without a base.
    restoreBase();
    m_hasBase = false;
}

void Animator::play(const std::string& state)
{
    // Asking for the current state again does not rewind it, so callers may repeat the call each
    // frame; restart() is the way to rewind.
    if (state == m_state)
        return;
    restoreBase();
    m_state = state;
    m_time = 0;
    m_resting = false;
}

void Animator::restart()
{
    restoreBase();
    m_time = 0;
    m_resting = false;
}


void Animator::update()
{
    auto it = clips.find(m_state);
    if (it == clips.end() || !m_hasBase)
        return;
    const AnimationClip& clip = it->second;
    if (m_resting)
        return;
    m_time += scene().deltaTime();
    // The lower bound keeps a zero period from dividing by zero below.
    float period = std::max(clip.period, 1e-3f);
    if (clip.loop && clip.repeats > 0 && m_time >= clip.repeats * period) {
        // The last cycle is over: back to the base exactly, and nothing changes from here on.
        restoreBase();
        m_resting = true;
        return;
    }
    // The phase runs from 0 to 1: with period 2 at 5 seconds a loop is at 0.5, while a one-shot
    // clip holds at 1.
    float t = clip.loop ? std::fmod(m_time, period) / period : std::min(m_time / period, 1.f);
    RectTransform& r = gameObject().rect();
    switch (clip.kind) {
    case ClipKind::None:
        break;
    case ClipKind::Pulse:
        r.scale = m_baseScale * (1 + clip.amount * std::sin(t * kTau));
        break;
    case ClipKind::Bob:
        r.anchoredPosition = m_basePosition + clip.direction * (clip.amount * std::sin(t * kTau));
        break;
    case ClipKind::Spin:
        // Uses the running time, not the phase, so the angle doesn't jump back when a cycle ends.
        r.rotation = m_baseRotation + clip.amount * m_time;
        break;
    case ClipKind::Blink:
        if (CanvasGroup* g = gameObject().group())
            g->alpha = 0.5f + 0.5f * std::cos(t * kTau);
        break;
    case ClipKind::Appear: {
        // Overshooting ease-out from nothing to full size.
        float s = 1 + 2.70158f * std::pow(t - 1, 3.f) + 1.70158f * std::pow(t - 1, 2.f);
        r.scale = m_baseScale * s;
        break;
    }
    case ClipKind::SlideIn: {
        float e = 1 - std::pow(1 - t, 3.f);
        // Starts the full amount away and closes in quickly: at t = 0.5 an eighth of the distance
        // is left.
        r.anchoredPosition = m_basePosition + clip.direction * (clip.amount * (1 - e));
        break;
    }
    case ClipKind::Shake: {
        float fade = clip.loop ? 1 : 1 - t;
        r.anchoredPosition = m_basePosition + Vec2 {clip.amount * fade * std::sin(m_time * 60), 0};
        break;
    }
    case ClipKind::Tap: {
        // A pointing hand: presses down and lifts once a cycle.
        float press = std::max(0.f, std::sin(t * kTau));
        r.scale = m_baseScale * (1 - clip.amount * press);
        r.anchoredPosition = m_basePosition + clip.direction * (-20 * press);
        break;
    }
    }
}

} // namespace spotdiff
