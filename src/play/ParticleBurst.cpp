/*
 * Holds the settings and timer of a comet's bursts, while ParticlesGen's static functions do the
 * timing and spawning.
 */
#include "play/ParticleBurst.h"

#include "platform/Layout.h"
#include "play/ParticlesGen.h"

#include <nlohmann/json.hpp>

namespace spotdiff {

// A field missing from the layout keeps its current value, at first the one the comet's
// constructor gave.
void ParticleBurst::readBurstFields(const nlohmann::json& fields)
{
    maximumParticles = fields.value("maximumParticles", maximumParticles);
    minSize = fields.value("minSize", minSize);
    maxSize = fields.value("maxSize", maxSize);
    PosOffsetMin = fields.value("PosOffsetMin", PosOffsetMin);
    PosOffsetMax = fields.value("PosOffsetMax", PosOffsetMax);
    genTime = fields.value("genTime", genTime);
}

void ParticleBurst::declareBurstFields(FieldBinder& binder) { binder.prefab("ParticlePrefab", ParticlePrefab); }

// The timer and the spent flag belong to this object, so each comet keeps its own rhythm.
void ParticleBurst::burstIfDue(GameObject& around, float dt, const std::vector<Color>& colors)
{
    if (ParticlesGen::burstDue(timer, genTime, dt, m_spent))
        ParticlesGen::burst(around, ParticlePrefab, maximumParticles, minSize, maxSize, PosOffsetMin, PosOffsetMax,
                            colors);
}

} // namespace spotdiff
