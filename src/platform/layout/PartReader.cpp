/*
 * Gathers the address of each part's single reader into one list, built on the first call and
 * shared by later ones.
 */
#include "platform/layout/PartReader.h"

namespace spotdiff {

const std::vector<const PartReader*>& partReaders()
{
    static const std::vector<const PartReader*> readers = {
        &imagePart(), &textPart(),  &buttonPart(),   &groupPart(), &clipPart(),  &scrollPart(),
        &pagesPart(), &zoomPart(),  &sliderPart(), &animatorPart(), &audioPart(), &componentsPart(),
    };
    return readers;
}

} // namespace spotdiff
