/*
 * Gives the spark a random direction and 30 to 100 percent of its speed, then moves it under
 * gravity until its life is over.
 */
#include "play/Particle.h"

#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "play/ParticlesGen.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace spotdiff {

void Particle::configure(const nlohmann::json& fields)
{
    life = fields.value("life", life);
    speed = fields.value("speed", speed);
    gravity = fields.value("gravity", gravity);
}

void Particle::awake()
{
    setProcess(true);
    float angle = ParticlesGen::random(0, 6.2831853f);
    float s = ParticlesGen::random(0.3f, 1) * speed;
    m_velocity = {std::cos(angle) * s, std::sin(angle) * s};
}

void Particle::update()
{
    GameObject& o = gameObject();
    // Size and tint are read on the first update, not in awake, because the burst sets the colour
    // after creating the spark.
    if (m_age == 0) {
        m_startScale = o.localScale();
        if (Image* image = o.image())
            m_startAlpha = image->color.a;
    }
    float dt = scene().deltaTime();
    m_age += dt;
    // Tested before the division below, so a life of 0 never divides.
    if (m_age >= life) {
        o.destroy();
        return;
    }
    m_velocity.y += gravity * dt;
    o.setLocalPosition(o.localPosition() + m_velocity * dt);
    // Halfway through its life, left is 0.5: scale is 0.7 of the start and alpha is half.
    float left = 1 - m_age / life;
    o.setLocalScale(m_startScale * (0.4f + 0.6f * left));
    if (Image* image = o.image())
        image->color.a = m_startAlpha * left;
}

} // namespace spotdiff
