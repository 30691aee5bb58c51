#pragma once
// The download of a chapter's levels from the level grid.
// FIXME: there is no chapter fetch: every attempt ends by the time-out.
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
    Component& m_owner;
    GameScreens& m_screens;
    Navigation& m_navigation;
};

} // namespace spotdiff
