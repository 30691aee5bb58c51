#pragma once
// The burst settings both comets (ParticlesGen, CoinsParticlesOnComplete) take from the layout:
// the fields maximumParticles, minSize, maxSize, PosOffsetMin, PosOffsetMax, genTime and the ref
// "ParticlePrefab"; and the burst they drop while they fly.
#include "platform/Geometry.h"

#include <nlohmann/json_fwd.hpp>

#include <vector>

namespace spotdiff {

class FieldBinder;
class GameObject;
struct Template;

struct ParticleBurst {
    ParticleBurst(int particles, float smallest, float largest, float interval)
        : maximumParticles(particles), minSize(smallest), maxSize(largest), genTime(interval)
    {
    }

    const Template* ParticlePrefab = nullptr;
    int maximumParticles;
    float minSize;
    float maxSize;
    float PosOffsetMin = -20;
    float PosOffsetMax = 20;
    float genTime;
    float timer = 0.1f;

    void readBurstFields(const nlohmann::json& fields);
    void declareBurstFields(FieldBinder& binder);
    // Counts the burst timer down by dt and, when a burst is due, drops one around the object.
    void burstIfDue(GameObject& around, float dt, const std::vector<Color>& colors);

private:
    bool m_spent = false; // a genTime of 0 or less gives one burst only
};

} // namespace spotdiff
