#pragma once
// A sliding offset: while shake is on, the object slides shakeAmount units to the right in the
// first fifth of every half cycle, stays, and slides back (one cycle is 2 x shakeduration seconds).
#include "platform/Component.h"

namespace spotdiff {

class ShakeScreen : public Component {
public:
    bool shake = false;
    float shakeAmount = 100;
    float shakeduration = 5;
    float shakePos = 0;

    // The offset at t seconds since the game started.
    static float offsetAt(double t, float amount, float duration);

    void configure(const nlohmann::json& fields) override;
    void awake() override { setProcess(true); }
    void update() override;
};

} // namespace spotdiff
