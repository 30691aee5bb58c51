#pragma once
// On each chapter title of the level list: keeps the sticky header at the top of the list naming
// the chapter being scrolled through ("Chapter 3" from when the last row of chapter 2 has left the
// top of the view, so chapter 3's title row is the top one).
#include "platform/Component.h"

namespace spotdiff {

class CategoryNumberScroller : public Component {
public:
    void awake() override;
    void update() override;

private:
    bool passedTheTop() const;
    int m_number = 0;
};

} // namespace spotdiff
