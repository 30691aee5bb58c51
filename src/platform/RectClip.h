#pragma once
// Clips the drawing and the hit test of everything below the object to its rectangle
// (picture frames, scroll viewports).
#include "platform/Component.h"

namespace spotdiff {

class RectClip : public Component {};

} // namespace spotdiff
