/*
 * Fills the table of built-in levels when awake() runs and turns extensionless resource names into
 * paths under the resource directory. A count changed later has no effect until fill() is called
 * again, which rebuilds the whole table.
 */
#include "play/InternalLevels.h"

#include "platform/Services.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace spotdiff {

InternalLevels* InternalLevels::Instance = nullptr;

InternalLevels::InternalLevels() { Instance = this; }

InternalLevels::~InternalLevels()
{
    if (Instance == this)
        Instance = nullptr;
}

void InternalLevels::configure(const nlohmann::json& fields)
{
    count = fields.value("count", count);
}

void InternalLevels::awake()
{
    Instance = this;
    fill();
}

std::filesystem::path InternalLevels::resourceFile(const std::filesystem::path& stem)
{
    std::filesystem::path base = Services::get().resourceDir / stem;
    std::error_code ec;
    // Order decides when several files share a stem: .jpg wins over .layer, and the bare name is
    // tried last. Extensions are appended, so a dot inside the stem survives.
    for (const char* ext : {".jpg", ".layer", ".png", ".json", ""}) {
        std::filesystem::path candidate = base;
        candidate += ext;
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate;
    }
    return {};
}

void InternalLevels::fill()
{
    // Clamped before the cast: a negative count would otherwise become an enormous size; now it
    // gives an empty table.
    levels.assign(static_cast<size_t>(std::max(count, 0)), {});
    for (size_t i = 0; i < levels.size(); ++i) {
        std::string n = std::to_string(i + 1);
        std::filesystem::path folder = std::filesystem::path("Levels_Internal") / n;
        LevelsData& level = levels[i];
        level.ImageOrg = resourceFile(folder / "Org");
        level.ImageDifference = resourceFile(folder / "Diff");
        if (std::filesystem::path text = resourceFile(folder / n); !text.empty()) {
            std::ifstream in(text, std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            level.jsonFile = s.str();
        }
    }
}

} // namespace spotdiff
