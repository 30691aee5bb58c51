#pragma once
// The names an event's files and keys go by. Every name starts from the event chapter prefix,
// Title "," StartDate "," chapter name, with the text of the description unchanged.
#include "progress/EventsDownloader.h"

#include <filesystem>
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

// One file of a chapter: where the content server keeps it and the cache name it is stored under.
struct File {
    std::string serverPath; // under the content server's base address
    std::string cacheName;
};
// The chapter's nine levels' picture, difference and positions files, then its postcard.
std::vector<File> chapterFiles(const EventsDownloader::Event& event, const std::string& chapterName);

// The file of that name in the data folder, or nullopt when the name is not one plain file name
// (it would hold "/", "\\", a control character, or be "." or "..") and so could point elsewhere.
std::optional<std::filesystem::path> dataFile(const std::string& name);

} // namespace spotdiff::EventFiles
