#pragma once
// On every difference marker. A marker is unfound while its opacity group is below 1; pressing it
// marks the difference on both play pictures (the four markers of a difference share the name
// x + "_" + y), fills the next icon, sends a comet to the counter and, on the last find, lights
// every marker and completes the level 0.3 s later.
#include "platform/Component.h"

namespace spotdiff {

class SelectDifference : public Component {
public:
    SelectDifference();

    void btnDifference();
    // Shows the completion panel of the level type and records the completion.
    void levelComplete();
    // The chapter progress on the completion panel, for the level now in "CurrentLevel".
    static void checkCompletedLevels();
};

} // namespace spotdiff
