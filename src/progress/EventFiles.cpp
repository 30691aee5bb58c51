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

std::vector<File> chapterFiles(const EventsDownloader::Event& event, const std::string& chapterName)
{
    std::vector<File> files;
    std::string base = "Events/" + chapterName + "/";
    for (int i = 1; i <= 9; ++i) {
        std::string name = levelName(event, chapterName, i);
        std::string n = std::to_string(i);
        files.push_back({base + "Original/" + n + ".jpg", name + ".jpg"});
        files.push_back({base + "Differences/" + n + ".png", name + ".png"});
        files.push_back({base + "Positions/" + n + ".json", name + ".json"});
    }
    files.push_back({base + "Postcard.jpg", postcardName(event, chapterName)});
    return files;
}

std::optional<std::filesystem::path> dataFile(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return std::nullopt;
    return Services::get().dataDir / name;
}

} // namespace spotdiff::EventFiles
