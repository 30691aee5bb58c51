#pragma once
// On each chapter title of the level list: keeps the sticky header at the top of the list naming
// the chapter being scrolled through ("Chapter 3" once the title of chapter 3 has passed above
// the header line).
#include "platform/Component.h"

namespace spotdiff {

class CategoryNumberScroller : public Component {
public:
    void awake() override;
    void update() override;

private:
    int m_number = 0;
};

} // namespace spotdiff
