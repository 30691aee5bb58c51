/*
 * Reads as a stored start plus the current scene's whole seconds, or plus 0 without a scene.
 */
#include "platform/services/FixedStartClock.h"

#include "platform/Scene.h"

namespace spotdiff {

namespace {

long long gameSeconds()
{
    Scene* scene = Scene::current();
    return scene ? static_cast<long long>(scene->time()) : 0;
}

} // namespace

long long FixedStartClock::localSeconds() const { return m_start + gameSeconds(); }

// Taking off the elapsed seconds makes the next reading equal t: 1000 set at game second 40 stores
// 960, and 960 + 40 reads 1000.
void FixedStartClock::set(const LocalDateTime& t) { m_start = toSeconds(t) - gameSeconds(); }

} // namespace spotdiff
