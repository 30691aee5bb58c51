#pragma once
// The coin comet of a completed level: flies from a marker to the in-play coin counter, dropping
// bursts of coin particles, and lives at most 3 seconds. Fields as ParticlesGen, without colours.
#include "platform/Component.h"

namespace spotdiff {

struct Template;

class CoinsParticlesOnComplete : public Component {
public:
    const Template* ParticlePrefab = nullptr;
    int maximumParticles = 3;
    float minSize = 24;
    float maxSize = 36;
    float PosOffsetMin = -20;
    float PosOffsetMax = 20;
    float genTime = 0.06f;
    float timer = 0.1f;
    float forceDestroyTimer = 3;

    void configure(const nlohmann::json& fields) override;
    void declareFields(FieldBinder& binder) override;
    void awake() override;
    void update() override;

private:
    bool m_spent = false;
};

} // namespace spotdiff
