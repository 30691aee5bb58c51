#pragma once
// Which month a calendar page shows: `month` months before the current one (0: this month).
#include "platform/Component.h"

#include <nlohmann/json.hpp>

namespace spotdiff {

class GotoMonth : public Component {
public:
    int month = 0;
    void configure(const nlohmann::json& fields) override { month = fields.value("month", month); }
};

} // namespace spotdiff
