#pragma once
// A day's daily challenge fetched into the data folder: its picture, difference layer and positions
// file, three tasks in flight at once that end in any order. A failure of any one deletes all three
// files of that day (the next attempt fetches the day whole). Started for today at launch.
#include "platform/Clock.h"
#include "platform/Component.h"
#include "platform/Task.h"

#include <functional>
#include <string>

namespace spotdiff {

class DailyChallengeDownloads : public Component {
public:
    static DailyChallengeDownloads* Instance;
    DailyChallengeDownloads();
    ~DailyChallengeDownloads() override;

    // Runs once the three files of a date may be there: main (from the main menu) or the calendar.
    std::function<void(const std::string& filename, bool main)> availabilityCheck;

    // One daily-challenge file: path is its place in the content tree, filename its cache name.
    static Task _downloadDailyChallengeMain(std::string path, std::string filename, bool main);
    // Starts the three tasks of a day: picture, difference layer, positions file.
    void downloadDay(const LocalDateTime& day, bool main);
    // The text before the first "." is the date key D; deletes D.jpg, D.png and D.json if present.
    static void delFile(const std::string& date);

    void start() override;

private:
    static void runAvailabilityCheck(const std::string& filename, bool main);
};

} // namespace spotdiff
