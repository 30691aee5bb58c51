#include "play/CoinsParticlesOnComplete.h"

#include "platform/GameObject.h"
#include "platform/Layout.h"
#include "platform/Scene.h"
#include "play/ParticlesGen.h"
#include "core/GameScreens.h"
#include "play/LevelInPlay.h"

#include <nlohmann/json.hpp>

namespace spotdiff {

void CoinsParticlesOnComplete::configure(const nlohmann::json& fields)
{
    maximumParticles = fields.value("maximumParticles", maximumParticles);
    minSize = fields.value("minSize", minSize);
    maxSize = fields.value("maxSize", maxSize);
    PosOffsetMin = fields.value("PosOffsetMin", PosOffsetMin);
    PosOffsetMax = fields.value("PosOffsetMax", PosOffsetMax);
    genTime = fields.value("genTime", genTime);
}

void CoinsParticlesOnComplete::declareFields(FieldBinder& binder) { binder.prefab("ParticlePrefab", ParticlePrefab); }

void CoinsParticlesOnComplete::awake() { setProcess(true); }

void CoinsParticlesOnComplete::update()
{
    float dt = scene().deltaTime();
    forceDestroyTimer -= dt;
    if (forceDestroyTimer < 0) {
        gameObject().destroy();
        return;
    }
    if (ParticlesGen::burstDue(timer, genTime, dt, m_spent))
        ParticlesGen::burst(gameObject(), ParticlePrefab, maximumParticles, minSize, maxSize, PosOffsetMin,
                            PosOffsetMax, {});
    LevelInPlay* level = LevelInPlay::current();
    GameObject* counter = level ? level->screens().CoinTextGP : nullptr;
    if (!counter)
        return; // nowhere to go: the time limit ends it
    if (ParticlesGen::moveTowards(gameObject(), counter->worldPosition(), dt))
        gameObject().destroy();
}

} // namespace spotdiff
