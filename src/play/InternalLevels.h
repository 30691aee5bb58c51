#pragma once
// The built-in levels: for level n, the resources Levels_Internal/<n>/Org (picture), .../Diff
// (difference layer) and .../<n> (positions text). One instance (Instance); the table is filled in
// awake() so the level openers can use it from the first frame. Pictures are named by path and
// decoded only when a level is shown.
#include "platform/Component.h"

#include <filesystem>
#include <string>
#include <vector>

namespace spotdiff {

class InternalLevels : public Component {
public:
    struct LevelsData {
        std::filesystem::path ImageOrg;        // empty when the resource is missing
        std::filesystem::path ImageDifference;
        std::string jsonFile;                  // "" when the resource is missing
    };

    static InternalLevels* Instance;
    InternalLevels();
    ~InternalLevels() override;

    int count = 100; // layout field "count": how many built-in levels there are
    std::vector<LevelsData> levels; // entry i is level i + 1

    // The file of a resource named without its extension (".jpg", ".layer", ".png", ".json", or none).
    static std::filesystem::path resourceFile(const std::filesystem::path& stem);
    void fill();

    void configure(const nlohmann::json& fields) override;
    void awake() override;
};

} // namespace spotdiff
