#pragma once
// The current level's positions record and its file: where the differences are and whether the
// level runs against the clock. One instance (Instance), the level in play's _downloader.
//
// The positions file is one compact JSON object {"istimer":false,"time":0,"levelsData":[{"x":"..",
// "y":".."},...]} whose coordinates are texts in the picture content's local units (y up). A read
// replaces the whole record; a malformed text leaves it as it was and reports the error, and the
// caller stops whatever it was opening. Malformed includes numbers no level can have: a coordinate
// that is not a finite number on the picture, a missing one, a time below 0 or above a day.
#include "platform/Component.h"
#include "platform/Picture.h"
#include "platform/Result.h"
#include "platform/Task.h"

#include <filesystem>
#include <string>
#include <vector>

namespace spotdiff {

class DownloadFile : public Component {
public:
    struct LevelsData {
        std::string x;
        std::string y;
    };
    struct LevelsList {
        bool istimer = false;
        float time = 0;
        std::vector<LevelsData> levelsData;
    };

    // What a positions file may hold: coordinates on the play picture's content (1040 x 729.6
    // units, centre origin) and a time of at most a day.
    static constexpr float kContentHalfWidth = 520.f;
    static constexpr float kContentHalfHeight = 364.8f;
    static constexpr double kMaxTime = 86400;

    static DownloadFile* Instance;
    DownloadFile();
    ~DownloadFile() override;

    // The record of the level being played (empty after a reset).
    LevelsList ServerData;

    // Reads <data folder>/<levelNumber>.json into ServerData. No such file: ServerData is kept and
    // the result is a success; a malformed file is a failure and ServerData is kept.
    Status readJson(const std::string& levelNumber);
    // Parses a built-in positions text into ServerData; a failure keeps ServerData.
    Status readJsonFromFile(const std::string& jsonFile);
    // Writes ServerData as a positions file into the authoring folder (SaveToDisk).
    void writeJson();
    // Creates <authoring folder>/<difference picture's name>.json, waits half a second, then writes
    // json into it. Ends with an error in the log when the file cannot be made.
    static Task SaveToDisk(std::string json);
    // The capture key: ServerData's positions become those of the markers on screen, then writeJson.
    void captureMarkers();

    // A cached JPEG or PNG (full path) as a picture, or nothing (ContentFiles::LoadSprite).
    static PicturePtr LoadSprite(const std::filesystem::path& path);

    static Result<LevelsList> parse(const std::string& text);
    static std::string toJson(const LevelsList& list);
    // Shortest text that reads back as the same float, period as the decimal separator (230, -152.5).
    static std::string formatCoordinate(float value);
    // A decimal text (surrounding blanks and a trailing carriage return allowed) as a float.
    static Result<float> parseCoordinate(const std::string& text);

    void awake() override;
    void update() override;
};

} // namespace spotdiff
