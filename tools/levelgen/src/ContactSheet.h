#pragma once

#include "ContentArea.h"
#include "Image.h"
#include "LevelPositions.h"

#include <string>
#include <vector>

namespace levelgen {

// One level on the sheet: its picture, its difference layer and its positions.
struct SheetEntry {
    std::string title;
    Image picture;
    Image layer;
    LevelPositions positions;
};

// A review sheet: each level as its first picture beside its second, with every
// difference circled at its tap area and numbered in file order.
class ContactSheet {
public:
    struct Options {
        int columns = 4;
        int thumbWidth = 330; // each of the two pictures of a level
    };

    static Image render(const std::vector<SheetEntry>& entries, const ContentArea& area, Options options);
};

} // namespace levelgen
