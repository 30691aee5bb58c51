#pragma once
// One chapter of the seasonal event on the events screen: nine level buttons laid over the
// chapter's postcard. A completed level's button disappears and shows that part of the postcard;
// when all nine are gone the chapter is finished, the next chapter unlocks, and after the last one
// the event is recorded as completed (once, whatever the replays).
//
// The view's name is its chapter name ("Chapter2"); its buttons are the descendants tagged
// "EventLevel", in level order, each with an "Active" child (the selection) and a "Thumb" image
// (the level's picture once cached). The chapter's lock ("ChapterLockIcon") covers the buttons, so
// a locked chapter's levels cannot be tapped.
#include "platform/Component.h"

#include <string>
#include <vector>

namespace spotdiff {

class GameObject;

class EventChapterManager : public Component {
public:
    EventChapterManager();

    void configure(const nlohmann::json& fields) override;
    void awake() override;
    void start() override;
    void onEnable() override;

    void CheckLocks();
    // Selects the first open level of an unlocked chapter.
    void selectlockedLevel();
    // A level button was tapped: it becomes the selection.
    void btnPlayEvent();
    // Clears the chapter's completions for another play-through.
    void ResetLocks();
    // CheckLocks on every chapter view of the events screen, shown or not.
    static void checkAllChapters();

    std::vector<GameObject*> EventButtons;
    std::vector<std::string> Locks; // the looks a level button's frame is given (palette colours), one at random each
    GameObject* imgPostCard = nullptr;
    GameObject* ChapterLockIcon = nullptr;

private:
    void findParts();
    void nameButtons();
    void loadPictures();
    bool m_found = false;
    std::string m_hint; // the chapter's hint as laid out, shown until it is finished
    std::string m_namedFor; // the chapter prefix the buttons were named with
};

} // namespace spotdiff
