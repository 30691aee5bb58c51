/*
 * Rebuilds a level view from the layout fields: openLevel removes the tagged markers, shows the
 * two pictures at index levelID, then makes one marker for each readable position line. It works
 * through the level in play and its screens, and does nothing when there is no such level. start
 * runs it once; a further call replaces the markers instead of adding to them.
 */
#include "play/tmpLoader.h"

#include "core/GameScreens.h"
#include "platform/CanvasGroup.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "play/DownloadFile.h"
#include "play/LevelInPlay.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace spotdiff {

tmpLoader* tmpLoader::Instance = nullptr;

tmpLoader::tmpLoader() { Instance = this; }

tmpLoader::~tmpLoader()
{
    // A newer loader may have taken Instance over, and destroying the older one must not clear it.
    if (Instance == this)
        Instance = nullptr;
}

void tmpLoader::configure(const nlohmann::json& fields)
{
    levelID = fields.value("levelID", levelID);
    OrgImages = fields.value("OrgImages", OrgImages);
    DiffImages = fields.value("DiffImages", DiffImages);
    PositionTexts = fields.value("PositionTexts", PositionTexts);
}

void tmpLoader::openLevel()
{
    LevelInPlay* level = LevelInPlay::current();
    if (!level)
        return;
    GameScreens& s = level->screens();
    for (GameObject* marker : scene().findAllWithTag("DiffButton"))
        marker->destroy();
    // An index outside a list yields an empty string, so the lists may differ in length: the
    // pictures or the markers are then skipped.
    auto at = [this](const std::vector<std::string>& list) {
        return levelID >= 0 && static_cast<size_t>(levelID) < list.size() ? list[static_cast<size_t>(levelID)] : std::string();
    };
    std::string org = at(OrgImages);
    logInfo("tmpLoader: " + org);
    Services& services = Services::get();
    if (!org.empty() && !at(DiffImages).empty()) {
        if (Status shown = level->showLevelPictures(services.resourceDir / org, services.resourceDir / at(DiffImages)); !shown)
            logError("tmpLoader: " + shown.error());
    }
    const Template* marker = s.DifferenceButton;
    if (!marker || !s.Picture2Content || !Layout::current())
        return;
    std::istringstream lines(at(PositionTexts));
    std::string line;
    while (std::getline(lines, line)) {
        size_t comma = line.find(',');
        if (comma == std::string::npos)
            continue;
        // Only the first two fields count: "12,34,5" gives x 12 and y 34. A line without a comma,
        // such as a blank one, has already been skipped.
        size_t second = line.find(',', comma + 1);
        auto x = DownloadFile::parseCoordinate(line.substr(0, comma));
        auto y = DownloadFile::parseCoordinate(line.substr(comma + 1, second == std::string::npos ? std::string::npos : second - comma - 1));
        // A number that does not parse ends the loading, but markers made from earlier lines stay.
        if (!x.ok() || !y.ok()) {
            logError("tmpLoader: " + (x.ok() ? y.error() : x.error()));
            return;
        }
        GameObject& m = Layout::current()->instantiate(*marker, *s.Picture2Content);
        m.setName(DownloadFile::formatCoordinate(x.value()) + "_" + DownloadFile::formatCoordinate(y.value()));
        m.setLocalPosition({x.value(), y.value()});
        m.setLocalScale(1);
        // Full opacity makes the marker visible, and is also the state in which a marker no longer
        // counts as unfound.
        if (m.group())
            m.group()->alpha = 1;
    }
}

} // namespace spotdiff
