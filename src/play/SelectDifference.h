#pragma once
// On every difference marker. A marker is unfound while its opacity group is below 1; pressing it
// hands the find to the level in play (the four markers of a difference share the name
// x + "_" + y) and, on the last find, completes the level 0.3 s later. The delayed completion is
// the marker's own, so a level reset before it is due drops it with the markers.
#include "platform/Component.h"

namespace spotdiff {

class SelectDifference : public Component {
public:
    SelectDifference();

    void btnDifference();
    void levelComplete();
};

} // namespace spotdiff
