#pragma once
// Fetching a level chapter into the data folder: "Chapters/" + chapter name + "/" holds, for each of
// its 20 levels n, n + ".jpg", "d" + n + ".png" and n + ".json", which land under those names. All the
// missing files are asked for at once; progress counts the levels whose three files are present.
//
// NOTE: an attempt that fails (a file fails, or the caller abandons it on its time-out) removes the
// files of the levels it left incomplete, also those still arriving when it was abandoned. Levels that
// are complete stay, so a retry fetches only what is missing.
#include "platform/Task.h"

#include <functional>
#include <memory>
#include <string>

namespace spotdiff {

class GameObject;

class ChapterFetch {
public:
    struct Callbacks {
        std::function<void(int levelsDone)> progress;           // a file landed (levelsDone: complete levels)
        std::function<void(int firstLevel, int lastLevel)> done; // all 20 present
        std::function<void(const std::string& error)> failed;   // a file failed (not after abandon())
    };

    static constexpr int kLevelsPerChapter = 20;
    // The chapter's number from its name ("Chapter6" -> 6); 0 when the name is not a chapter's.
    static int chapterNumber(const std::string& chapterName);
    static int firstLevel(int chapter) { return (chapter - 1) * kLevelsPerChapter + 1; }
    static int lastLevel(int chapter) { return chapter * kLevelsPerChapter; }
    // Levels of the chapter whose three files are in the data folder.
    static int levelsPresent(int chapter);

    // Starts an attempt for the chapter, its tasks owned by owner. An attempt already running for the
    // same chapter goes on (the callbacks are replaced); one for another chapter is abandoned.
    void start(const std::string& chapterName, GameObject* owner, Callbacks callbacks);
    // Gives up the running attempt (its time-out): no callback runs for it any more.
    void abandon();
    bool running() const { return m_attempt != nullptr; }

private:
    struct Attempt;
    static Task run(std::shared_ptr<Attempt> attempt);
    std::shared_ptr<Attempt> m_attempt;
};

} // namespace spotdiff
