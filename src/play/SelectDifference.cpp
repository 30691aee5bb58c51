/*
 * Turns a press on a difference marker into a recorded find, and completes the level after the
 * last one.
 */
#include "play/SelectDifference.h"

#include "core/ObjectOps.h"
#include "play/LevelInPlay.h"

namespace spotdiff {

SelectDifference::SelectDifference()
{
    bindAction("btnDifference", [this] { btnDifference(); });
    bindAction("levelComplete", [this] { levelComplete(); });
}

void SelectDifference::btnDifference()
{
    LevelInPlay* level = LevelInPlay::current();
    if (!level || alphaOf(gameObject()) >= 1)
        return; // found already
    // The short delay goes through the action bound by name above; levelComplete looks the level
    // up again because it may be gone by then.
    if (level->recordFind(gameObject()) == LevelInPlay::Find::Last)
        invoke("levelComplete", 0.3f);
}

void SelectDifference::levelComplete()
{
    if (LevelInPlay* level = LevelInPlay::current())
        level->levelComplete();
}

} // namespace spotdiff
