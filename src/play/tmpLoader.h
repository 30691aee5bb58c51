#pragma once
// An authoring aid: shows one level with its markers visible on the second picture, so positions
// can be checked by eye and moved by hand before the capture key writes them. Not a playable level:
// it sets neither the counter nor the lives.
//
// Layout fields: "levelID", "OrgImages" and "DiffImages" (resource paths), "PositionTexts" (one
// difference a line, "x,y").
#include "platform/Component.h"

#include <string>
#include <vector>

namespace spotdiff {

class tmpLoader : public Component {
public:
    static tmpLoader* Instance;
    tmpLoader();
    ~tmpLoader() override;

    int levelID = 0;
    std::vector<std::string> OrgImages;
    std::vector<std::string> DiffImages;
    std::vector<std::string> PositionTexts;

    void openLevel();

    void configure(const nlohmann::json& fields) override;
    void start() override { openLevel(); }
};

} // namespace spotdiff
