#pragma once
// One spark of a comet: drifts, shrinks and fades out, then removes itself. Created by the comets
// (ParticlesGen, CoinsParticlesOnComplete) from their particle template.
#include "platform/Component.h"
#include "platform/Geometry.h"

namespace spotdiff {

class Particle : public Component {
public:
    float life = 0.6f;     // seconds
    float speed = 120;     // units per second of the random drift
    float gravity = -300;  // units per second squared

    void configure(const nlohmann::json& fields) override;
    void awake() override;
    void update() override;

private:
    float m_age = 0;
    Vec2 m_velocity;
    Vec2 m_startScale {1, 1};
    float m_startAlpha = 1;
};

} // namespace spotdiff
