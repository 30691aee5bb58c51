#pragma once
// The comet of a found difference: flies from the difference to the found counter at up to 2000
// units a second, dropping bursts of particles on its way, and removes itself on arrival. In
// completion mode it first visits the first two markers on screen.
//
// Layout fields: maximumParticles, minSize, maxSize, PosOffsetMin, PosOffsetMax, genTime,
// ParticleColor and CompleteParticleColor (lists of "#hex"); the particle template is the ref
// "ParticlePrefab".
#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/GameObject.h"
#include "play/ParticleBurst.h"

#include <vector>

namespace spotdiff {

struct Template;

class ParticlesGen : public Component, public ParticleBurst {
public:
    ParticlesGen() : ParticleBurst(6, 14, 30, 0.04f) {}

    static constexpr float kSpeed = 2000;   // units per second
    static constexpr float kArrived = 3;    // units

    bool complete = false;
    std::vector<Color> ParticleColor;
    std::vector<Color> CompleteParticleColor;
    Vec2 targetPos;
    std::vector<ObjectHandle> diffs;
    bool flag = false;

    void configure(const nlohmann::json& fields) override;
    void declareFields(FieldBinder& binder) override;
    void awake() override;
    void update() override;

    // One burst of count particles of one random size around the object, under its parent; tinted
    // with a random colour of the list unless it is empty. Shared with the coin comet.
    static void burst(GameObject& around, const Template* particle, int count, float minSize, float maxSize,
                      float offsetMin, float offsetMax, const std::vector<Color>& colors);
    // Counts the burst timer down; true when a burst is due (then the timer is genTime again).
    static bool burstDue(float& timer, float genTime, float dt, bool& spent);
    // Moves the object towards a canvas point by at most speed * dt; true when within kArrived.
    static bool moveTowards(GameObject& o, Vec2 target, float dt);
    // Uniform in [lo, hi] from the effects' own generator.
    static float random(float lo, float hi);
};

} // namespace spotdiff
