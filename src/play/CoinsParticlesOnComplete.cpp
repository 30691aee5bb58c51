/*
 * Counts down its lifetime, drops a burst of particles when one is due, then steps towards the
 * coin counter, frame by frame. The object is destroyed on arrival or when the time runs out,
 * whichever comes first.
 */
#include "play/CoinsParticlesOnComplete.h"

#include "core/GameScreens.h"
#include "platform/GameObject.h"
#include "platform/Layout.h"
#include "platform/Scene.h"
#include "play/LevelInPlay.h"
#include "play/ParticlesGen.h"

#include <nlohmann/json.hpp>

namespace spotdiff {

void CoinsParticlesOnComplete::configure(const nlohmann::json& fields)
{
    readBurstFields(fields);
}

void CoinsParticlesOnComplete::declareFields(FieldBinder& binder) { declareBurstFields(binder); }

void CoinsParticlesOnComplete::awake() { setProcess(true); }

void CoinsParticlesOnComplete::update()
{
    float dt = scene().deltaTime();
    // The limit is tested before the burst and the move, so an expired comet does neither in its
    // last frame.
    forceDestroyTimer -= dt;
    if (forceDestroyTimer < 0) {
        gameObject().destroy();
        return;
    }
    burstIfDue(gameObject(), dt, {});
    LevelInPlay* level = LevelInPlay::current();
    GameObject* counter = level ? level->screens().CoinTextGP : nullptr;
    if (!counter)
        return; // nowhere to go: the time limit ends it
    if (ParticlesGen::moveTowards(gameObject(), counter->worldPosition(), dt))
        gameObject().destroy();
}

} // namespace spotdiff
