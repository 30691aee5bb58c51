/*
 * Turns scene time into a horizontal offset and writes it as the object's local position on each
 * update while the switch is on, so no error builds up between frames.
 */
#include "play/ShakeScreen.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace spotdiff {

void ShakeScreen::configure(const nlohmann::json& fields)
{
    shake = fields.value("shake", shake);
    shakeAmount = fields.value("shakeAmount", shakeAmount);
    shakeduration = fields.value("shakeduration", shakeduration);
}

float ShakeScreen::offsetAt(double t, float amount, float duration)
{
    if (duration <= 0)
        return 0;
    double cycle = 2.0 * duration;
    double r = std::clamp(t - std::floor(t / cycle) * cycle, 0.0, cycle);
    // Time to the nearer end of the cycle: with duration 5 and amount 100, t = 9.5 gives p = 0.5
    // and offset 50, while t = 7 gives p = 3, which clamps to the full 100.
    double p = duration - std::abs(r - duration);
    return amount * static_cast<float>(std::clamp(p / duration * 5, 0.0, 1.0));
}

void ShakeScreen::update()
{
    if (!shake)
        return;
    shakePos = offsetAt(scene().time(), shakeAmount, shakeduration);
    gameObject().setLocalPosition({shakePos, 0});
}

} // namespace spotdiff
