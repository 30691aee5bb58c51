#pragma once
// Where the desktop's house ads are drawn: the game's ad panels. The provider asks it to put a
// format on screen and to take it away; the screen tells the provider when a full-screen ad ends
// (DesktopAdProvider::finished), on the frame thread.
#include "platform/services/AdProvider.h"

namespace spotdiff {

class DesktopAdProvider;

class HouseAdScreen {
public:
    virtual ~HouseAdScreen() = default;
    // Shows the format's panel for the provider that shows it (told through finished() when a
    // full-screen ad ends; its options name it on the panel's tag).
    virtual void present(AdFormat format, DesktopAdProvider& network) = 0;
    // Takes the format's panel away without an ending (the provider's hide()).
    virtual void dismiss(AdFormat format) = 0;
};

} // namespace spotdiff
