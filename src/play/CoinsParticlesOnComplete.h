#pragma once
// The coin comet of a completed level: flies from a marker to the in-play coin counter, dropping
// bursts of coin particles, and lives at most 3 seconds. Fields as ParticlesGen, without colours.
#include "platform/Component.h"
#include "play/ParticleBurst.h"

namespace spotdiff {

struct Template;

class CoinsParticlesOnComplete : public Component, public ParticleBurst {
public:
    CoinsParticlesOnComplete() : ParticleBurst(3, 24, 36, 0.06f) {}

    float forceDestroyTimer = 3;

    void configure(const nlohmann::json& fields) override;
    void declareFields(FieldBinder& binder) override;
    void awake() override;
    void update() override;
};

} // namespace spotdiff
