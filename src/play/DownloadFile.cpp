/*
 * Keeps the current level's record in ServerData and converts it to and from JSON text. Both
 * readers go through parse(), which fills a list of its own and returns either a complete record
 * or an error, so ServerData is assigned just after the whole text has passed. In the other
 * direction, captureMarkers() refills the positions from the scene and writeJson() starts
 * SaveToDisk() as a task.
 */
#include "play/DownloadFile.h"

#include "core/ContentFiles.h"
#include "core/GameScreens.h"
#include "platform/CanvasGroup.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "play/LevelInPlay.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <tuple>
#include <fstream>
#include <sstream>

namespace spotdiff {

DownloadFile* DownloadFile::Instance = nullptr;

DownloadFile::DownloadFile() { Instance = this; }

DownloadFile::~DownloadFile()
{
    // A later instance may have taken the pointer over, and its registration must survive the end
    // of this one.
    if (Instance == this)
        Instance = nullptr;
}

PicturePtr DownloadFile::LoadSprite(const std::filesystem::path& path) { return ContentFiles::LoadSprite(path); }

void DownloadFile::awake()
{
    Instance = this;
    setProcess(true);
}

void DownloadFile::update()
{
    if (Services::get().developer && Input::instance().keyDown("W"))
        captureMarkers();
}

// ---- positions text ----------------------------------------------------------------------------

std::string DownloadFile::formatCoordinate(float value)
{
    if (value == 0)
        return "0"; // no "-0"
    char buffer[32];
    // to_chars ignores the locale, so a system set to decimal commas still gets a period. It
    // writes no terminator, hence the string is built from the two pointers.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc())
        return "0";
    return std::string(buffer, end);
}

// Trims blanks, then requires from_chars to consume the whole rest: " 12.5\r" gives 12.5, while
// "12,5" stops at the comma and fails.
Result<float> DownloadFile::parseCoordinate(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    size_t last = text.find_last_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return Result<float>::failure("\"" + text + "\" is not a number");
    const char* first = text.data() + begin;
    const char* stop = text.data() + last + 1;
    // from_chars takes a leading minus but no plus, so a plus is stepped over. A lone "+" leaves
    // an empty range, which fails below.
    if (*first == '+')
        ++first;
    float value = 0;
    auto [end, ec] = std::from_chars(first, stop, value);
    if (ec != std::errc() || end != stop)
        return Result<float>::failure("\"" + text + "\" is not a number");
    return Result<float>::success(value);
}

Result<DownloadFile::LevelsList> DownloadFile::parse(const std::string& text)
{
    using R = Result<LevelsList>;
    // With exceptions switched off, bad JSON comes back as a discarded value instead of a throw.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded())
        return R::failure("the positions text is not valid JSON");
    if (!doc.is_object())
        return R::failure("the positions text is not a JSON object");
    LevelsList list;
    // A missing key keeps its default (no timer, 0 seconds, no positions), so "{}" is a valid
    // record; a key of the wrong type fails the whole text.
    if (auto it = doc.find("istimer"); it != doc.end()) {
        if (!it->is_boolean())
            return R::failure("\"istimer\" must be true or false");
        list.istimer = it->get<bool>();
    }
    if (auto it = doc.find("time"); it != doc.end()) {
        if (!it->is_number())
            return R::failure("\"time\" must be a number");
        const double time = it->get<double>();
        // Tested as a double, before narrowing: 86400.001 fails here, though as a float it would
        // round to 86400 and pass.
        if (!(time >= 0 && time <= kMaxTime))
            return R::failure("\"time\" must be between 0 and " + std::to_string(static_cast<int>(kMaxTime)) + " seconds");
        list.time = static_cast<float>(time);
    }
    if (auto it = doc.find("levelsData"); it != doc.end()) {
        if (!it->is_array())
            return R::failure("\"levelsData\" must be a list");
        for (const auto& entry : *it) {
            if (!entry.is_object())
                return R::failure("an entry of \"levelsData\" is not an object");
            LevelsData data;
            // The tuple ties a key to its destination and its bound, so x and y share the same
            // checks. The field is held as a pointer, so writing through the tuple's copy still
            // reaches data.
            for (auto [key, field, limit] : {std::tuple {"x", &data.x, kContentHalfWidth},
                                             std::tuple {"y", &data.y, kContentHalfHeight}}) {
                auto v = entry.find(key);
                if (v == entry.end())
                    return R::failure(std::string("an entry of \"levelsData\" has no \"") + key + "\"");
                // A text is stored as it stands, blanks included. A number is turned into text
                // first, 230 into "230", so both kinds meet the same check below.
                if (v->is_string())
                    *field = v->get<std::string>();
                else if (v->is_number())
                    *field = formatCoordinate(static_cast<float>(v->get<double>())); // a hand-written file with numbers
                else
                    return R::failure(std::string("\"") + key + "\" of an entry must be a text");
                // A difference off the picture (or at no number at all) could never be found.
                auto value = parseCoordinate(*field);
                if (!value.ok())
                    return R::failure(std::string("\"") + key + "\" of an entry: " + value.error());
                // The negated test also rejects NaN, which from_chars can return and which
                // compares false with any limit. For x, "-520" passes and "520.5" fails.
                if (!(std::fabs(value.value()) <= limit))
                    return R::failure(std::string("\"") + key + "\" of an entry is " + *field + ", off the picture (within +-" +
                                      formatCoordinate(limit) + ")");
            }
            list.levelsData.push_back(std::move(data));
        }
    }
    return R::success(std::move(list));
}

// ordered_json keeps the keys in the order they are set here. A time of 90 is written as 90, one
// of 90.5 as 90.5.
std::string DownloadFile::toJson(const LevelsList& list)
{
    nlohmann::ordered_json doc;
    doc["istimer"] = list.istimer;
    // Whole seconds as an integer; the range test first keeps the conversion defined.
    if (std::fabs(list.time) < 1e15f && list.time == std::trunc(list.time))
        doc["time"] = static_cast<long long>(list.time);
    else
        doc["time"] = list.time;
    // Set before the loop, so a record without positions still gets an empty list instead of no
    // key.
    doc["levelsData"] = nlohmann::ordered_json::array();
    for (const LevelsData& d : list.levelsData) {
        nlohmann::ordered_json entry;
        entry["x"] = d.x;
        entry["y"] = d.y;
        doc["levelsData"].push_back(std::move(entry));
    }
    return doc.dump();
}

Status DownloadFile::readJson(const std::string& levelNumber)
{
    std::filesystem::path file = Services::get().dataDir / (levelNumber + ".json");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return Status::success();
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that could not be opened has failbit without eofbit and ends here. An empty file gets
    // past this test and is refused by parse() as invalid JSON.
    if (!in.good() && !in.eof())
        return Status::failure(file.string() + ": cannot be read");
    auto parsed = parse(text.str());
    if (!parsed.ok())
        return Status::failure(file.string() + ": " + parsed.error());
    ServerData = std::move(parsed.value());
    return Status::success();
}

Status DownloadFile::readJsonFromFile(const std::string& jsonFile)
{
    auto parsed = parse(jsonFile);
    if (!parsed.ok())
        return Status::failure(parsed.error());
    ServerData = std::move(parsed.value());
    return Status::success();
}

// ---- authoring ---------------------------------------------------------------------------------

void DownloadFile::captureMarkers()
{
    // Just the positions are replaced; istimer and time stay as they were. Without markers in the
    // scene, an empty list is written.
    ServerData.levelsData.clear();
    for (GameObject* marker : scene().findAllWithTag("DiffButton")) {
        Vec2 p = marker->localPosition();
        ServerData.levelsData.push_back({formatCoordinate(p.x), formatCoordinate(p.y)});
    }
    writeJson();
}

void DownloadFile::writeJson()
{
    // The text is made before the task starts, so changes to ServerData during the task's wait do
    // not reach the file.
    Scene::current()->startTask(nullptr, SaveToDisk(toJson(ServerData)));
}

// json is taken by value because the coroutine lives on past the caller's temporary string, across
// the wait.
Task DownloadFile::SaveToDisk(std::string json)
{
    // This name stays unless the level in play, its difference object, that object's image and the
    // picture are all there.
    std::string name = "positions";
    if (LevelInPlay* level = LevelInPlay::current())
        if (GameObject* differences = level->screens().Picture2DiffImage; differences && differences->image())
            if (const PicturePtr& picture = differences->image()->picture)
                name = picture->name();
    std::filesystem::path file = Settings::get().authoringFolder / (name + ".json");
    {
        // Truncates an earlier file of the same name, so the file is empty until the write after
        // the wait. The inner scope closes the stream before the task is suspended.
        std::ofstream create(file, std::ios::binary | std::ios::trunc);
        if (!create) {
            logError("SaveToDisk: cannot create " + file.string());
            co_return;
        }
    }
    co_await WaitSeconds {0.5f};
    logInfo(json);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << json;
    if (!out)
        logError("SaveToDisk: cannot write " + file.string());
}

} // namespace spotdiff
