#pragma once

#include "ContentTree.h"

#include <cstdint>
#include <vector>

namespace content {

// A chapter's postcard: a scene of the event's theme in the level pictures' style, framed
// as a card, with the event's title lettered across it, a stamp, a postmark and the
// chapter's number. Not a level: it has no differences.
namespace PostcardPainter {

// The card as JPEG, `width` by `height` pixels.
std::vector<std::uint8_t> paint(const PostcardRecipe& recipe, int width, int height);

} // namespace PostcardPainter

} // namespace content
