#pragma once
// The events screen's operations: opening and closing it, its help panel, playing the selected
// level and opening an event level, playing the event again, and the awards' event tab (the
// completed events and the postcards of finished chapters, one shown full size on a tap).
#include <string>

namespace spotdiff {

class Component;
class FieldBinder;
class GameObject;
class LevelInPlay;
class Navigation;
struct Template;

class EventPlay {
public:
    EventPlay(Component& owner, LevelInPlay& level, Navigation& navigation) : m_owner(owner), m_level(level), m_navigation(navigation) {}

    void declareFields(FieldBinder& binder);

    void btnEvents();
    void btnEventTutorial();
    void playEvent();
    // Opens an event level by its event level name; nothing happens when its pictures are not cached.
    void OpenLevelEvent(const std::string& filename);
    void playEventAgain();
    // Rebuilds the list of completed events and the collected postcards.
    void getEventsData();
    // Back on the events panel from an event level's completion panel: once the event is completed,
    // the main menu shows and the awards list is rebuilt.
    void eventLevelLeft();
    void btnEventAwards();
    void closeEventAwards();
    // A postcard of the awards was tapped: shown full size until tapped again.
    void showPostcard();
    void hidePostcard();

    bool eventStarted = false;
    GameObject* EventTutorialPanel = nullptr;
    GameObject* EventPlayButton = nullptr;
    GameObject* EventPlayAginButton = nullptr;
    GameObject* EventAwardsPanel = nullptr;
    GameObject* EventsInfoHolder = nullptr;
    const Template* EventInfoPrefab = nullptr;
    GameObject* NoAwardIcon = nullptr;
    GameObject* PostcardsHolder = nullptr;
    const Template* PostcardPrefab = nullptr;
    GameObject* PostcardViewer = nullptr;
    GameObject* PostcardFull = nullptr;

private:
    Component& m_owner;
    LevelInPlay& m_level;
    Navigation& m_navigation;
};

} // namespace spotdiff
