#pragma once
// One UI part of an object description ("image", "text", "button", ...): the reader takes the
// part's JSON, adds the component to the object and queues what must wait for the whole tree
// (references, button actions). Each reader lives in its own file.
#include "platform/layout/LayoutContext.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace spotdiff {

class PartReader {
public:
    virtual ~PartReader() = default;
    virtual const char* key() const = 0; // the key of the description it reads
    virtual void read(const nlohmann::json& part, LayoutContext& context) const = 0;
};

// The readers in the order their parts are applied to an object (a button comes after the image
// it is hit on; components come last, so their configure() sees every part).
const std::vector<const PartReader*>& partReaders();

const PartReader& imagePart();
const PartReader& textPart();
const PartReader& buttonPart();
const PartReader& groupPart();
const PartReader& clipPart();
const PartReader& scrollPart();
const PartReader& pagesPart();
const PartReader& zoomPart();
const PartReader& sliderPart();
const PartReader& animatorPart();
const PartReader& audioPart();
const PartReader& componentsPart();

} // namespace spotdiff
