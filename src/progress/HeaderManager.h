#pragma once
// A calendar page's header: one title text, its "Title" child (or the object's own text).
#include "platform/Component.h"

#include <string>

namespace spotdiff {

class HeaderManager : public Component {
public:
    GameObject* title = nullptr;
    void awake() override;
    void SetTitle(const std::string& text);
};

} // namespace spotdiff
