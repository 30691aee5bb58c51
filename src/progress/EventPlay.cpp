/*
 * Carries out the actions of the events screen and the awards tab. Playing goes from the selected
 * name in LevelInPlay through three cached files (picture, difference and positions) to loadLevel,
 * and stops at the first one that is missing or fails. The awards are rebuilt from prefs each
 * time: completed events become rows, and finished chapters with a cached postcard become tiles.
 * Those tiles are named by chapter number, which is how a tap is later traced back to its postcard
 * file.
 */
#include "progress/EventPlay.h"

#include "core/ClickSound.h"
#include "core/GameScreens.h"
#include "core/ObjectOps.h"
#include "core/Prefs.h"
#include "core/ProgressKeys.h"
#include "core/ProgressionLog.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Picture.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "play/DownloadFile.h"
#include "play/LevelInPlay.h"
#include "progress/EventChapterManager.h"
#include "progress/EventFiles.h"
#include "progress/EventsDownloader.h"
#include "progress/GameManager.h"
#include "progress/Navigation.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace spotdiff {

namespace {

// Collected afresh on each call because the views come and go with the event; the pointers are not
// owned and should not be kept.
std::vector<EventChapterManager*> chapterViews()
{
    std::vector<EventChapterManager*> views;
    EventsDownloader* events = EventsDownloader::Instance;
    if (events && events->ChapterHolder)
        for (GameObject* view : liveChildren(events->ChapterHolder))
            if (auto* chapter = view->getComponent<EventChapterManager>())
                views.push_back(chapter);
    return views;
}

} // namespace

void EventPlay::declareFields(FieldBinder& binder)
{
    binder.object("EventTutorialPanel", EventTutorialPanel);
    binder.object("EventPlayButton", EventPlayButton);
    binder.object("EventPlayAginButton", EventPlayAginButton);
    binder.object("EventAwardsPanel", EventAwardsPanel);
    binder.object("EventsInfoHolder", EventsInfoHolder);
    binder.prefab("EventInfoPrefab", EventInfoPrefab);
    binder.object("NoAwardIcon", NoAwardIcon);
    binder.object("PostcardsHolder", PostcardsHolder);
    binder.prefab("PostcardPrefab", PostcardPrefab);
    binder.object("PostcardViewer", PostcardViewer);
    binder.object("PostcardFull", PostcardFull);
}

void EventPlay::btnEvents()
{
    GameObject* panel = m_level.screens().EventsPanel;
    // The open panel is tested before eventStarted, so it can be closed whatever the event's
    // state.
    if (activeNow(panel)) {
        m_navigation.btnPlay();
        setShown(panel, false);
    } else if (eventStarted) {
        playClick(m_level.screens());
        setShown(panel, true);
    } else {
        logInfo("Event not started yet");
    }
}

void EventPlay::btnEventTutorial()
{
    playClick(m_level.screens());
    setShown(EventTutorialPanel, !activeNow(EventTutorialPanel));
}

void EventPlay::playEvent()
{
    const std::string& name = m_level.currentEventName;
    // The selection can point at a level that is already done, because a finished chapter leaves
    // currentEventName untouched. Hence the check against prefs before opening.
    if (!name.empty() && prefs::getInt(keys::completed(name)) != keys::kSet)
        OpenLevelEvent(name);
    else
        logInfo("Please select event first");
}

void EventPlay::OpenLevelEvent(const std::string& filename)
{
    playClick(m_level.screens());
    auto picture = EventFiles::dataFile(filename + ".jpg");
    auto difference = EventFiles::dataFile(filename + ".png");
    auto positionsFile = EventFiles::dataFile(filename + ".json");
    std::error_code ec;
    // NOTE: the positions file is required too: without it the record of the level played before
    // would be kept and played again under this level's name.
    if (!picture || !difference || !positionsFile || !std::filesystem::is_regular_file(*picture, ec) ||
        !std::filesystem::is_regular_file(*difference, ec) || !std::filesystem::is_regular_file(*positionsFile, ec))
        return;
    // The positions are read before the pictures are shown, in binary mode so that the text
    // reaches the parser unchanged.
    std::ifstream in(*positionsFile, std::ios::binary);
    std::string positionsText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (Status shown = m_level.showLevelPictures(*picture, *difference); !shown) {
        logError("event level " + filename + ": " + shown.error());
        return;
    }
    if (DownloadFile* positions = m_level.positions())
        if (Status read = positions->readJsonFromFile(positionsText); !read) {
            logError("event level " + filename + ": " + read.error());
            return;
        }
    // The level takes its new identity only after pictures and positions were accepted, and before
    // loadLevel runs. A failure above leaves the earlier name, title and type in place.
    m_level.currentEventName = filename;
    m_level.currentEventTitle = EventsDownloader::Instance ? EventsDownloader::Instance->EventData.Title : "";
    m_level.leveltype = "Event";
    LogEvent("start", "Event_Started_" + filename);
    if (Status loaded = m_level.loadLevel(-1); !loaded)
        logError("event level " + filename + ": " + loaded.error());
}

void EventPlay::playEventAgain()
{
    playClick(m_level.screens());
    // Only the levels' completions are cleared; the event's own completion key stays, so the
    // awards keep their row and postcards during a replay.
    for (EventChapterManager* chapter : chapterViews())
        chapter->ResetLocks();
}

void EventPlay::eventLevelLeft()
{
    EventsDownloader* events = EventsDownloader::Instance;
    // The completion key survives a replay, so this also passes after each level of an event being
    // played again.
    if (!events || prefs::getInt(EventsDownloader::eventKey(events->EventData)) != keys::kSet)
        return;
    setShown(m_level.screens().MainMenu, true);
    getEventsData();
}

void EventPlay::getEventsData()
{
    Layout* layout = Layout::current();
    // Old rows are removed first, since the list is built again from nothing and would otherwise
    // double on each call.
    for (GameObject* row : liveChildren(EventsInfoHolder))
        row->destroy();
    int completed = prefs::getInt(keys::kCompletedEvents);
    // A missing layout, template or holder ends the loop at once instead of leaving the method, so
    // the postcards below are still handled.
    for (int k = 0; k < completed && layout && EventInfoPrefab && EventsInfoHolder; ++k) {
        GameObject& row = layout->instantiate(*EventInfoPrefab, *EventsInfoHolder);
        row.rect().scale = {1, 1};
        if (GameManager::Instance)
            GameManager::Instance->themeObject(row);
        setLabel(row.findDescendant("TitleText"), prefs::getString(keys::completedEventName(k)));
        setLabel(row.findDescendant("StatusText"), "Completed");
        // With a row height of 120 the rows lie at 0, -140 and -280, the same step of 140 that
        // places the postcards below them.
        row.rect().anchoredPosition = {0, -k * (row.rect().sizeDelta.y + 20)};
    }
    if (PostcardsHolder) // the postcards follow the rows
        PostcardsHolder->rect().anchoredPosition.y = -40 - completed * 140.f;
    if (completed > 0)
        setShown(NoAwardIcon, false);

    // The postcards of the current event's finished chapters (all of them once the event was completed).
    for (GameObject* tile : liveChildren(PostcardsHolder))
        tile->destroy();
    EventsDownloader* events = EventsDownloader::Instance;
    if (!events || !layout || !PostcardPrefab || !PostcardsHolder)
        return;
    const EventsDownloader::Event& event = events->EventData;
    // Keeps the postcards after ResetLocks has cleared the level keys that finished is worked out
    // from.
    bool eventDone = prefs::getInt(EventsDownloader::eventKey(event)) == keys::kSet;
    int collected = 0;
    for (int a = 1; a <= event.NumberOfChapters; ++a) {
        std::string chapter = "Chapter" + std::to_string(a);
        bool finished = true;
        // Stops at the first open level. The 9 has to agree with the number of level buttons in a
        // chapter view: a level without a button is never completed, and the chapter would not
        // count as finished.
        for (int i = 1; i <= 9 && finished; ++i)
            finished = prefs::getInt(keys::completed(EventFiles::levelName(event, chapter, i))) == keys::kSet;
        auto file = EventFiles::dataFile(EventFiles::postcardName(event, chapter));
        std::error_code ec;
        if (!(finished || eventDone) || !file || !std::filesystem::is_regular_file(*file, ec))
            continue;
        GameObject& tile = layout->instantiate(*PostcardPrefab, *PostcardsHolder);
        tile.rect().scale = {1, 1};
        if (GameManager::Instance)
            GameManager::Instance->themeObject(tile);
        // showPostcard reads the chapter number back out of this name, so the two must change
        // together.
        tile.setName("Postcard" + std::to_string(a));
        // Placed by the number of tiles so far, not by chapter, so a skipped chapter leaves no
        // gap. With chapters 1 and 3 collected and tiles 470 high, chapter 3 sits at -500.
        tile.rect().anchoredPosition = {0, -collected * (tile.rect().sizeDelta.y + 30)};
        setLabel(tile.findDescendant("PostcardTitle"), event.Title + " · Chapter " + std::to_string(a));
        if (GameObject* image = tile.findDescendant("PostcardPicture"); image && image->image() && Services::get().render) {
            auto loaded = Services::get().render->loadPicture(*file, {650, 456});
            // When decoding fails the tile stays, with its title but without this picture, and
            // still counts as collected.
            if (loaded.ok()) {
                image->image()->setPicture(std::make_shared<Picture>(Services::get().render, loaded.value(), file->stem().string()));
                image->image()->color = Color::white();
            }
        }
        ++collected;
    }
    if (collected > 0)
        setShown(NoAwardIcon, false);
}

void EventPlay::btnEventAwards()
{
    // Rebuilt before the panel is shown, so it opens with the levels finished since the last visit
    // taken into account.
    getEventsData();
    setShown(EventAwardsPanel, true);
    playClick(m_level.screens());
}

void EventPlay::closeEventAwards()
{
    playClick(m_level.screens());
    // The viewer is closed along with the panel, so a postcard left at full size is not still open
    // next time.
    setShown(PostcardViewer, false);
    setShown(EventAwardsPanel, false);
}

void EventPlay::showPostcard()
{
    GameObject* pressed = m_owner.scene().selected();
    EventsDownloader* events = EventsDownloader::Instance;
    if (!pressed || !events || !PostcardFull || !PostcardFull->image() || !Services::get().render)
        return;
    int a = 0;
    // Climbs from the pressed object until a name gives a positive number after the 8 letters of
    // "Postcard". "PostcardPicture" has the right beginning, but atoi gives 0 for "Picture", so
    // the climb goes on to the tile, where "Postcard2" gives 2.
    for (GameObject* o = pressed; o && a == 0; o = o->parent())
        a = o->name().rfind("Postcard", 0) == 0 ? std::atoi(o->name().c_str() + 8) : 0;
    auto file = EventFiles::dataFile(EventFiles::postcardName(events->EventData, "Chapter" + std::to_string(a)));
    // With a still 0 no tile was found, and the path built above for "Chapter0" must not be
    // loaded.
    if (a <= 0 || !file)
        return;
    auto loaded = Services::get().render->loadPicture(*file); // full size
    // There is no separate test for the file, so a postcard that is no longer cached ends here and
    // the viewer stays as it was.
    if (!loaded.ok()) {
        logInfo("postcard: " + loaded.error());
        return;
    }
    PostcardFull->image()->setPicture(std::make_shared<Picture>(Services::get().render, loaded.value(), file->stem().string()));
    PostcardFull->image()->color = Color::white();
    playClick(m_level.screens());
    setShown(PostcardViewer, true);
}

void EventPlay::hidePostcard() { setShown(PostcardViewer, false); }

} // namespace spotdiff
