#pragma once
// The names an event's files and keys go by. Every name starts from the event chapter prefix,
// Title "," StartDate "," chapter name, with the text of the description unchanged.
#include "progress/EventsDownloader.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace spotdiff::EventFiles {

// Title "," StartDate "," chapter name.
std::string chapterPrefix(const EventsDownloader::Event& event, const std::string& chapterName);
// The event level name of level `level` (from 1) of a chapter: the prefix "," level.
std::string levelName(const EventsDownloader::Event& event, const std::string& chapterName, int level);
// "Postcard_" + prefix + ".jpg".
std::string postcardName(const EventsDownloader::Event& event, const std::string& chapterName);

// How a name taken from the event (title and dates included) becomes a file name of the data folder,
// the same escaping the downloads store under; set by the game at boot.
extern std::function<std::string(const std::string&)> cacheName;

// The cached file of that name (level name + ".jpg", a postcard name, ...). With no escaping set, a
// name that is not one plain file name ("/", "\\", a control character, "." or "..") gives nullopt.
std::optional<std::filesystem::path> dataFile(const std::string& name);

} // namespace spotdiff::EventFiles
