/*
 * Ties each play component class to the string under which the registry can find it. The function
 * only fills the registry it is given, so it has to run before a layout that uses these names is
 * built.
 */
#include "play/Registry.h"

#include "platform/Layout.h"
#include "play/CoinsParticlesOnComplete.h"
#include "play/DownloadFile.h"
#include "play/Dragable.h"
#include "play/InternalLevels.h"
#include "play/Particle.h"
#include "play/ParticlesGen.h"
#include "play/PinchZoom.h"
#include "play/SelectDifference.h"
#include "play/ShakeScreen.h"
#include "play/SoundManager.h"
#include "play/TestScroller.h"
#include "play/tmpLoader.h"

namespace spotdiff {

void registerPlayComponents(ComponentRegistry& registry)
{
    registry.add<DownloadFile>("DownloadFile");
    registry.add<InternalLevels>("InternalLevels");
    registry.add<tmpLoader>("tmpLoader");
    registry.add<SelectDifference>("SelectDifference");
    registry.add<SoundManager>("SoundManager");
    registry.add<ParticlesGen>("ParticlesGen");
    registry.add<CoinsParticlesOnComplete>("CoinsParticlesOnComplete");
    registry.add<Particle>("Particle");
    registry.add<Dragable>("Dragable");
    registry.add<ShakeScreen>("ShakeScreen");
    registry.add<PinchZoom>("PinchZoom");
    // The string is separate from the C++ name: renaming a class leaves layouts working as long as
    // its string stays the same.
    registry.add<testScroller>("testScroller");
}

} // namespace spotdiff
