/*
 * Runs one chapter of the event: it names the level buttons after the current event, puts cached
 * pictures on them, hides the buttons of completed levels and decides what opens next. All
 * progress lives in prefs under keys made from the button names, so naming must come before any
 * read or write of completion, and the entry points that touch those keys call nameButtons first.
 * CheckLocks is the centre: it derives the whole display from prefs, then either selects an open
 * level, removes the next chapter's lock or records the event as completed. The chosen level
 * leaves through GameManager's currentEventName.
 */
#include "progress/EventChapterManager.h"

#include "core/ObjectOps.h"
#include "core/Prefs.h"
#include "core/ProgressKeys.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Picture.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "progress/EventFiles.h"
#include "progress/EventsDownloader.h"
#include "progress/GameManager.h"
#include "progress/LevelUnlockChecker.h"
#include "progress/ObjectNames.h"

#include <nlohmann/json.hpp>
#include <random>

namespace spotdiff {

namespace {

// Without a downloader this gives an empty event, so callers need no null check. Otherwise the
// reference is to the live EventData, and its contents change when a new description is read.
const EventsDownloader::Event& currentEvent()
{
    static const EventsDownloader::Event none;
    return EventsDownloader::Instance ? EventsDownloader::Instance->EventData : none;
}

// The descendants tagged "EventLevel", in tree order.
void collectButtons(GameObject& object, std::vector<GameObject*>& out)
{
    for (auto& child : object.children()) {
        if (child->tag() == "EventLevel")
            out.push_back(child.get());
        // A parent is added before its descendants are searched, and this order decides which
        // level number each button gets.
        collectButtons(*child, out);
    }
}

// The key is built from the object's name, so the answer is meaningful only after nameButtons has
// run.
bool levelDone(const GameObject& button) { return prefs::getInt(keys::completed(button.name())) == keys::kSet; }

// Puts a cached picture on an image, decoded at the size it is shown at; false when it is not cached.
bool showFile(GameObject* image, const std::string& name)
{
    Services& services = Services::get();
    if (!image || !image->image() || !services.render)
        return false;
    auto file = EventFiles::dataFile(name);
    std::error_code ec;
    if (!file || !std::filesystem::is_regular_file(*file, ec))
        return false;
    auto loaded = services.render->loadPicture(*file, LevelUnlockChecker::shownSize(*image));
    if (!loaded.ok()) {
        logInfo("event picture: " + loaded.error());
        return false;
    }
    image->image()->setPicture(std::make_shared<Picture>(services.render, loaded.value(), name));
    image->image()->color = Color::white();
    return true;
}

} // namespace

EventChapterManager::EventChapterManager()
{
    bindAction("CheckLocks", [this] { CheckLocks(); });
    bindAction("btnPlayEvent", [this] { btnPlayEvent(); });
}

void EventChapterManager::configure(const nlohmann::json& fields)
{
    // Entries that are not strings are skipped, and a missing or non-array field leaves Locks
    // empty, in which case start leaves the button colours alone.
    if (fields.contains("Locks") && fields["Locks"].is_array())
        for (const auto& look : fields["Locks"])
            if (look.is_string())
                Locks.push_back(look.get<std::string>());
}

void EventChapterManager::awake() { findParts(); }

void EventChapterManager::findParts()
{
    // Runs once. This also protects m_hint: CheckLocks later overwrites the same label, and a
    // second read could take the postcard message for the hint.
    if (m_found)
        return;
    m_found = true;
    EventButtons.clear();
    collectButtons(gameObject(), EventButtons);
    imgPostCard = gameObject().findDescendant("imgPostCard");
    if (GameObject* hint = gameObject().findDescendant("ChapterHint"); hint && hint->text())
        m_hint = hint->text()->text();
    ChapterLockIcon = gameObject().findDescendant("ChapterLockIcon");
}

void EventChapterManager::start()
{
    nameButtons();
    Layout* layout = Layout::current();
    if (layout && !Locks.empty()) {
        static std::mt19937 random {std::random_device {}()};
        for (GameObject* button : EventButtons) {
            const std::string& look = Locks[std::uniform_int_distribution<size_t>(0, Locks.size() - 1)(random)];
            // A look counts only as '@' plus a palette name: "@sky" asks for "sky", while "@"
            // alone or an unknown name leaves the button's colour as it was.
            if (button->image() && look.size() > 1 && look[0] == '@')
                if (auto c = layout->paletteColor(look.substr(1))) {
                    button->image()->color = *c;
                    button->image()->colorKey = look.substr(1);
                }
        }
        if (GameManager::Instance)
            GameManager::Instance->themeObject(gameObject()); // the looks in the theme shown
    }
    // The action is found by its text, which must match the name bound in the constructor.
    invoke("CheckLocks", 0.1f);
}

void EventChapterManager::onEnable()
{
    nameButtons();
    loadPictures();
    CheckLocks();
}

// Gives the buttons their event level names, and does so again whenever the event or the view's
// name has changed. The prefix always holds two commas, so it never equals the initially empty
// m_namedFor and the first call always names.
void EventChapterManager::nameButtons()
{
    findParts(); // a view that was never shown has not woken yet

    const std::string& chapter = gameObject().name();
    std::string prefix = EventFiles::chapterPrefix(currentEvent(), chapter);
    if (prefix == m_namedFor)
        return;
    m_namedFor = prefix;
    // Index 0 is level 1. With title "Spring", start "1_3_2027" and view "Chapter2", the third
    // button becomes "Spring,1_3_2027,Chapter2,3".
    for (size_t i = 0; i < EventButtons.size(); ++i)
        EventButtons[i]->setName(EventFiles::levelName(currentEvent(), chapter, static_cast<int>(i) + 1));
    if (int n = numberAfter(chapter, "Chapter"); n > 0)
        setLabel(gameObject().findDescendant("ChapterTitle"), "Chapter " + std::to_string(n));
}

// The postcard is looked up on every call and cleared when it is not cached, while a thumb is
// tried only as long as it has no picture. Files that arrive later are therefore picked up the
// next time the view is enabled.
void EventChapterManager::loadPictures()
{
    if (imgPostCard && imgPostCard->image() &&
        !showFile(imgPostCard, EventFiles::postcardName(currentEvent(), gameObject().name())))
        imgPostCard->image()->setPicture(nullptr);
    for (GameObject* button : EventButtons) {
        GameObject* thumb = button->findChild("Thumb");
        if (thumb && thumb->image() && !thumb->image()->picture)
            showFile(thumb, button->name() + ".jpg");
    }
}

// Only hides buttons; showing them again is left to ResetLocks. It can be repeated at will,
// because the count is taken afresh from prefs and the completion record is guarded by its own
// key.
void EventChapterManager::CheckLocks()
{
    nameButtons();
    int done = 0;
    for (GameObject* button : EventButtons)
        if (levelDone(*button)) {
            setShown(button, false);
            ++done;
        }
    setLabel(gameObject().findDescendant("ChapterProgress"), std::to_string(done) + "/" + std::to_string(EventButtons.size()));
    const std::string& name = gameObject().name();
    if (name == "Chapter1")
        setShown(ChapterLockIcon, false);
    // Decided by what is still shown, not by the count, so a chapter without buttons also passes
    // as finished.
    bool anyShown = false;
    for (GameObject* button : EventButtons)
        anyShown = anyShown || button->activeSelf();
    setLabel(gameObject().findDescendant("ChapterHint"), anyShown ? m_hint : "Postcard collected! It waits for you in the event awards.");
    if (anyShown) {
        selectlockedLevel();
        return;
    }
    // A view still carrying the template's name has no chapter number, so it must neither unlock a
    // neighbour nor complete the event.
    if (name != "ChapterPrefab") {
        int n = numberAfter(name, "Chapter");
        GameObject* next = nullptr;
        EventsDownloader* events = EventsDownloader::Instance;
        if (events && events->ChapterHolder)
            for (auto& view : events->ChapterHolder->children())
                if (!view->destroyed() && view->name() == "Chapter" + std::to_string(n + 1))
                    next = view.get();
        if (next) {
            // The next view may not have run findParts yet, which leaves its ChapterLockIcon null;
            // the search by name covers that case.
            if (auto* chapter = next->getComponent<EventChapterManager>())
                setShown(chapter->ChapterLockIcon ? chapter->ChapterLockIcon : next->findDescendant("ChapterLockIcon"), false);
        } else {
            const EventsDownloader::Event& event = currentEvent();
            std::string key = EventsDownloader::eventKey(event);
            // ResetLocks clears level keys but not this one, so finishing a replay adds no second
            // entry.
            if (prefs::getInt(key) == 0) {
                logInfo("Event Completed");
                // The count is also the next free index: with k = 2 the title goes under index 2
                // and the count becomes 3, matching the 0 to 2 that getEventsData reads.
                int k = prefs::getInt(keys::kCompletedEvents);
                prefs::setString(keys::completedEventName(k), event.Title);
                prefs::setInt(keys::kCompletedEvents, k + 1);
                prefs::setInt(key, keys::kSet);
            }
            if (GameManager* gm = GameManager::Instance) {
                setShown(gm->EventPlayButton, false);
                setShown(gm->EventPlayAginButton, true);
            }
            logInfo("No More Postcards");
        }
    }
    selectlockedLevel();
}

void EventChapterManager::selectlockedLevel()
{
    for (GameObject* button : EventButtons)
        setShown(button->findChild("Active"), false);
    // A locked chapter leaves currentEventName alone, so checking every chapter does not move the
    // selection into one that cannot be played yet.
    if (ChapterLockIcon && ChapterLockIcon->activeSelf())
        return;
    for (GameObject* button : EventButtons)
        if (button->activeSelf()) {
            if (GameManager::Instance)
                GameManager::Instance->currentEventName = button->name();
            setShown(button->findChild("Active"), true);
            return;
        }
}

void EventChapterManager::btnPlayEvent()
{
    GameObject* pressed = scene().selected();
    if (!pressed)
        return;
    for (GameObject* button : EventButtons)
        setShown(button->findChild("Active"), false);
    // Something pressed that is not one of this chapter's buttons clears the markers but keeps the
    // earlier currentEventName.
    for (GameObject* button : EventButtons)
        if (button == pressed) {
            if (GameManager::Instance)
                GameManager::Instance->currentEventName = button->name();
            setShown(button->findChild("Active"), true);
        }
}

void EventChapterManager::checkAllChapters()
{
    EventsDownloader* events = EventsDownloader::Instance;
    if (!events || !events->ChapterHolder)
        return;
    // When the views stand in chapter order, as UpdateEvents creates them, a finished chapter has
    // removed the next lock before that next chapter is checked.
    for (GameObject* view : liveChildren(events->ChapterHolder))
        if (auto* chapter = view->getComponent<EventChapterManager>()) {
            chapter->CheckLocks();
        }
}

void EventChapterManager::ResetLocks()
{
    // The completions are cleared by button name, so the names must belong to the current event
    // first.
    nameButtons();
    for (GameObject* button : EventButtons) {
        prefs::setInt(keys::completed(button->name()), 0);
        setShown(button, true);
    }
    if (GameManager* gm = GameManager::Instance) {
        setShown(gm->EventPlayButton, true);
        setShown(gm->EventPlayAginButton, false);
    }
    invoke("CheckLocks", 0.015f);
}

} // namespace spotdiff
