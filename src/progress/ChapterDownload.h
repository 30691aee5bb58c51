#pragma once
// The download of a chapter's levels from the level grid: its 60 files fetched (ChapterFetch), the
// counter and the bar following the levels as they complete.
// NOTE: the 10-second time-out counts from the last progress (a file landing), not from the press: a
// chapter is several megabytes, more than a slow link brings in 10 seconds.
#include "progress/ChapterFetch.h"

#include <string>

namespace spotdiff {

class Component;
class Navigation;
struct GameScreens;

class ChapterDownload {
public:
    ChapterDownload(Component& owner, GameScreens& screens, Navigation& navigation)
        : m_owner(owner), m_screens(screens), m_navigation(navigation)
    {
    }

    // The download button of the pressed control's chapter.
    void DownloadCategory();
    // The chapter's levels are in: unlock them and retire its download button.
    void CheckCategoryDownloaded();
    // The per-frame step of the time-out.
    void downloadTimeoutStep(float deltaTime);

    bool downloadingCategory = false;
    std::string catName;
    int catStartID = 0;
    int catEndID = 0;
    float sessionTimeoutTime = 0;

private:
    void resetLoader();
    // Ends an attempt that failed or timed out: loader hidden, counter reset, the message shown.
    void failed();
    ChapterFetch m_fetch;
    Component& m_owner;
    GameScreens& m_screens;
    Navigation& m_navigation;
};

} // namespace spotdiff
