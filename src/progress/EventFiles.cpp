/*
 * Builds the comma-separated names shared by an event's levels, postcards and prefs keys, and
 * turns such a name into a path in the data folder, through cacheName when it is set.
 */
#include "progress/EventFiles.h"

#include "platform/Services.h"

namespace spotdiff::EventFiles {

std::string chapterPrefix(const EventsDownloader::Event& event, const std::string& chapterName)
{
    return event.Title + "," + event.StartDate + "," + chapterName;
}

std::string levelName(const EventsDownloader::Event& event, const std::string& chapterName, int level)
{
    return chapterPrefix(event, chapterName) + "," + std::to_string(level);
}

std::string postcardName(const EventsDownloader::Event& event, const std::string& chapterName)
{
    return "Postcard_" + chapterPrefix(event, chapterName) + ".jpg";
}

std::function<std::string(const std::string&)> cacheName;

std::optional<std::filesystem::path> dataFile(const std::string& name)
{
    if (cacheName)
        return Services::get().dataDir / cacheName(name);
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    // Read as unsigned, since bytes of UTF-8 text from 0x80 up could otherwise be negative and be
    // refused as control characters.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return std::nullopt;
    return Services::get().dataDir / name;
}

} // namespace spotdiff::EventFiles
