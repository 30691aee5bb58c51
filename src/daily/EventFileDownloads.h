#pragma once
// The event's downloads: its description ("EventData.json", fetched anew every time) and the files of
// its chapters (nine levels of three files and a postcard each, never fetched again once cached).
// A failed level file or postcard removes only that file; a failed description removes the old copy.
#include "platform/Task.h"

#include <string>

#include <functional>
#include <string>

namespace spotdiff {

class GameObject;

class EventFileDownloads {
public:
    // Fetches the event description into filename; on success logs and calls readJson(filename).
    static Task _checkJson(std::string path, std::string filename, std::function<void(const std::string&)> readJson);
    // Fetches one event level file or postcard unless it is cached already.
    static Task _downloadChapterImages(std::string path, std::string filename);
    // Starts the 28 tasks of an event chapter (chapter name C, prefix P): for each level 1..9 its
    // picture, difference layer and positions file, then the postcard.
    static void downloadChapter(const std::string& chapter, const std::string& prefix, GameObject* owner);
    // Deletes that one file of the data folder if present.
    static void delFile(const std::string& filename);
};

} // namespace spotdiff
