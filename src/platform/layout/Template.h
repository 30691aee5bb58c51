#pragma once
#include <nlohmann/json.hpp>

#include <string>

namespace spotdiff {

// A named object description that the game instantiates (markers, hearts, icons, ...) or that
// layout objects "use" with overrides of their own.
struct Template {
    std::string name;
    std::string file;
    nlohmann::json description;
};

} // namespace spotdiff
