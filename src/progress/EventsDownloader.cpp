/*
 * Obtains the event description, checks it and builds the events screen from it. At start-up it
 * comes from a download, with the shipped text as a fallback; either way it passes through read,
 * which parses it, stores it in EventData and calls UpdateEvents. That step creates a view and a
 * page icon for each chapter, asks for the chapter's files and sets the countdowns. Other classes
 * reach the current event through Instance, so EventData must be stored before any view is
 * created. Dates are checked while parsing, and the later steps rely on it.
 */
#include "progress/EventsDownloader.h"

#include "core/ObjectOps.h"
#include "platform/Clock.h"
#include "platform/ContentDownloads.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/PagedScrollView.h"
#include "platform/Scene.h"
#include "platform/ScrollArea.h"
#include "platform/Services.h"
#include "platform/services/SystemServices.h"
#include "progress/EventFiles.h"
#include "progress/GameManager.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace spotdiff {

EventsDownloader* EventsDownloader::Instance = nullptr;
// An optional hook, given the chapter name, its file name prefix and this component's object.
// While it is empty, no chapter files are requested.
std::function<void(const std::string&, const std::string&, GameObject*)> EventsDownloader::chapterDownloader;

EventsDownloader::EventsDownloader() { Instance = this; }

EventsDownloader::~EventsDownloader()
{
    // A newer downloader may have taken over Instance already; clearing it without this test would
    // disconnect that one.
    if (Instance == this)
        Instance = nullptr;
}

// =============================================================================================
// The description
// =============================================================================================

std::optional<long long> EventsDownloader::parseEventDate(const std::string& text)
{
    // Filled in the order of the text, day, month, year: "1_3_2027" is 1 March 2027, and the
    // result is midnight at the start of that day.
    int parts[3] = {0, 0, 0};
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        size_t end = text.find('_', at);
        if (end == std::string::npos)
            end = text.size();
        const char* first = text.data() + at;
        const char* last = text.data() + end;
        if (first == last)
            return std::nullopt;
        auto [ptr, ec] = std::from_chars(first, last, parts[i]);
        // Requires the whole part to be digits read to its end, so "3a" is refused instead of
        // being read as 3.
        if (ec != std::errc() || ptr != last)
            return std::nullopt;
        // Catches text that ends too early, such as "1_3". Going on would place the next start
        // beyond the end of the string.
        if (i < 2 && end == text.size())
            return std::nullopt;
        at = end + 1;
    }
    LocalDateTime day {parts[2], parts[1], parts[0], 0, 0, 0};
    if (day.month < 1 || day.month > 12 || day.day < 1 || day.day > 31 || day.year < 1970 || day.year > 9999)
        return std::nullopt;
    long long seconds = Clock::toSeconds(day);
    LocalDateTime back = Clock::fromSeconds(seconds);
    if (back.year != day.year || back.month != day.month || back.day != day.day) // 31_2_2027 and the like
        return std::nullopt;
    return seconds;
}

Result<EventsDownloader::Event> EventsDownloader::parseEvent(const std::string& json)
{
    // The last argument turns exceptions off; bad text gives a discarded value, tested on the next
    // line.
    nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return Result<Event>::failure("the event description is not a JSON object");
    // Callers test contains before they use j[name], because on this non-const object the operator
    // would insert a null entry for an absent key.
    auto missing = [&](const char* name, bool ok) { return !j.contains(name) || !ok; };
    if (missing("hasEvent", j.contains("hasEvent") && j["hasEvent"].is_boolean()))
        return Result<Event>::failure("the event description has no boolean \"hasEvent\"");
    for (const char* name : {"Title", "StartDate", "EndDate"})
        if (missing(name, j.contains(name) && j[name].is_string()))
            return Result<Event>::failure(std::string("the event description has no text \"") + name + "\"");
    if (missing("NumberOfChapters", j.contains("NumberOfChapters") && j["NumberOfChapters"].is_number_integer()))
        return Result<Event>::failure("the event description has no whole \"NumberOfChapters\"");
    Event e;
    e.hasEvent = j["hasEvent"].get<bool>();
    e.Title = j["Title"].get<std::string>();
    e.StartDate = j["StartDate"].get<std::string>();
    e.EndDate = j["EndDate"].get<std::string>();
    // Taken as a long long and narrowed only after the range check, since 4294967297 cast straight
    // to a 32-bit int would pass as 1.
    long long chapters = j["NumberOfChapters"].get<long long>();
    if (chapters < 0 || chapters > kMaxChapters)
        return Result<Event>::failure("the event description has " + std::to_string(chapters) + " chapters; the events screen holds 0 to " +
                                      std::to_string(kMaxChapters));
    e.NumberOfChapters = static_cast<int>(chapters);
    // The dates matter only while an event is on, so with hasEvent false they may be any text,
    // even empty. UpdateEvents dereferences the parsed dates on the strength of this check.
    if (e.hasEvent) {
        if (!parseEventDate(e.StartDate))
            return Result<Event>::failure("the event's start date \"" + e.StartDate + "\" is not a day");
        if (!parseEventDate(e.EndDate))
            return Result<Event>::failure("the event's end date \"" + e.EndDate + "\" is not a day");
    }
    return Result<Event>::success(std::move(e));
}

// Whole days and the whole hours left over, with minutes dropped: 183600 seconds gives "2d 3h" and
// 3599 gives "0d 0h". A moment already past counts as zero.
std::string EventsDownloader::countdownText(long long seconds)
{
    if (seconds < 0)
        seconds = 0;
    return std::to_string(seconds / 86400) + "d " + std::to_string(seconds % 86400 / 3600) + "h";
}

std::string EventsDownloader::toJson(const Event& event)
{
    // The ordered variant keeps the fields in the order written here, where the plain one would
    // sort them by name. They are the five fields parseEvent requires, so the text can be read
    // back.
    nlohmann::ordered_json j;
    j["hasEvent"] = event.hasEvent;
    j["Title"] = event.Title;
    j["StartDate"] = event.StartDate;
    j["EndDate"] = event.EndDate;
    j["NumberOfChapters"] = event.NumberOfChapters;
    return j.dump();
}

// =============================================================================================
// The component
// =============================================================================================

void EventsDownloader::declareFields(FieldBinder& binder)
{
    binder.prefab("ChapterPrefab", ChapterPrefab);
    binder.object("ChapterHolder", ChapterHolder);
    binder.prefab("PageIconPrefab", PageIconPrefab);
    binder.object("PageIconsHolder", PageIconsHolder);
    binder.object("EventsButtonMain", EventsButtonMain);
    binder.object("TopScrollerMain", TopScrollerMain);
    binder.object("EventTitleTextMain", EventTitleTextMain);
    binder.object("DateTextMain", DateTextMain);
    binder.object("EventTitleText", EventTitleText);
    binder.object("EndDateText", EndDateText);
    binder.object("EndDateTextMain", EndDateTextMain);
}

void EventsDownloader::awake()
{
    Instance = this;
    setProcess(true);
    // The pager sits on the holder's parent, so ChapterHolder must be bound by now for the page
    // icons to follow the scrolling.
    if (ChapterHolder && ChapterHolder->parent())
        if (auto* pager = ChapterHolder->parent()->getComponent<PagedScrollView>())
            pager->onPageChanged = [this](int page) { showPageIcon(page); };
}

void EventsDownloader::update()
{
    if (Services::get().developer && Input::instance().keyDown("E"))
        writeJson();
}

void EventsDownloader::writeJson()
{
    if (Services::get().system)
        Services::get().system->setClipboardText(toJson(EventData));
}

namespace {

// One name for the download's destination, the later read and the removal after a failure; they
// must refer to the same file.
constexpr const char* kEventDataFile = "EventData.json";

// Fetches the description; on arrival it is read, on failure the fallback (if any) runs.
Task fetchDescription(std::function<void()> fallback)
{
    auto fetch = Services::get().content->fetch("Events/EventData.json", kEventDataFile);
    // NOTE: a named awaiter, not a temporary: GCC 12 destroys a temporary awaiter twice when the
    // frame is destroyed at that suspension (the scene going away mid-download).
    WaitUntil arrived {[fetch] { return fetch->finished(); }};
    co_await arrived;
    // Looked up again after the wait, because the component may have been destroyed or replaced
    // while the download ran.
    EventsDownloader* events = EventsDownloader::Instance;
    if (!events)
        co_return;
    if (fetch->succeeded()) {
        logInfo("Event Data Downloaded To " + fetch->destination().string());
        events->readJson(kEventDataFile);
        co_return;
    }
    logInfo("No Events Available");
    std::error_code ec;
    // A failed download also discards a description stored earlier. The error code keeps a file
    // that does not exist from throwing.
    std::filesystem::remove(Services::get().dataDir / kEventDataFile, ec);
    if (fallback)
        fallback();
}

} // namespace

void EventsDownloader::readAtStartUp(const std::string& shippedJson)
{
    Services& services = Services::get();
    Scene* scene = Scene::current();
    // Without a source, a network or a scene to run the task in, the shipped description is used
    // at once; otherwise it waits as the fallback.
    if (!services.content || !services.content->hasSource() || !services.networkReachable() || !scene) {
        readLocalJson(shippedJson);
        return;
    }
    // The text is captured by copy because the task outlives this call, and the caller's string
    // may be gone by the time the fallback runs.
    scene->startTask(&gameObject(), fetchDescription([shippedJson] {
        if (EventsDownloader::Instance)
            EventsDownloader::Instance->readLocalJson(shippedJson);
    }));
}

void EventsDownloader::DownloadEventJson()
{
    Services& services = Services::get();
    // The empty fallback means that a failed download leaves the event now in EventData as it is.
    if (Scene* scene = Scene::current(); scene && services.content && services.networkReachable())
        scene->startTask(&gameObject(), fetchDescription({}));
}

void EventsDownloader::readLocalJson(const std::string& jsonFile) { read(jsonFile, "the built-in event description"); }

void EventsDownloader::readJson(const std::string& filename)
{
    std::filesystem::path file = Services::get().dataDir / filename;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    read(text.str(), filename);
}

void EventsDownloader::read(const std::string& json, const std::string& from)
{
    Result<Event> parsed = parseEvent(json);
    if (!parsed) {
        logError(from + ": " + parsed.error() + "; no event is shown");
        return;
    }
    // Reached only with a fully checked description, so a bad one never replaces part of the event
    // in use. UpdateEvents reads EventData and has to come after.
    EventData = parsed.value();
    UpdateEvents();
}

void EventsDownloader::UpdateEvents()
{
    Layout* layout = Layout::current();
    for (int a = 1; a <= EventData.NumberOfChapters; ++a) {
        std::string name = "Chapter" + std::to_string(a);
        if (layout && ChapterPrefab && ChapterHolder) {
            GameObject& view = layout->instantiate(*ChapterPrefab, *ChapterHolder);
            // The chapter's component takes its level names from this name. If it has already
            // named its buttons under the template's name, its next nameButtons call sees a
            // different prefix and renames them.
            view.setName(name);
            view.rect().scale = {1, 1};
            if (GameManager::Instance)
                GameManager::Instance->themeObject(view);
        }
        if (layout && PageIconPrefab && PageIconsHolder) {
            GameObject& icon = layout->instantiate(*PageIconPrefab, *PageIconsHolder);
            icon.rect().scale = {1, 1};
            if (GameManager::Instance)
                GameManager::Instance->themeObject(icon);
        }
        // Outside the layout checks, so the files are requested even when no view can be built,
        // and also when hasEvent is false.
        DownloadChapterData(name);
    }
    if (ChapterHolder && ChapterHolder->parent())
        if (auto* pager = ChapterHolder->parent()->getComponent<PagedScrollView>())
            pager->layoutPages();
    if (PageIconsHolder) {
        std::vector<GameObject*> icons = liveChildren(PageIconsHolder);
        for (size_t i = 0; i < icons.size(); ++i) {
            float step = icons[i]->rect().sizeDelta.x * 2;
            // Centres the row on 0: three icons 20 wide have a step of 40 and lie at -40, 0 and
            // 40, while two lie at -20 and 20.
            icons[i]->rect().anchoredPosition.x = (static_cast<float>(i) - (icons.size() - 1) / 2.f) * step;
        }
    }
    showPageIcon(0);
    if (!EventData.hasEvent)
        return;

    GameManager* gm = GameManager::Instance;
    long long now = Clock::nowSeconds();
    long long toStart = *parseEventDate(EventData.StartDate) - now;
    long long toEnd = *parseEventDate(EventData.EndDate) - now;
    GameObject* startParent = DateTextMain ? DateTextMain->parent() : nullptr;
    // Compared in whole hours, so the event counts as started once less than an hour is left: 3599
    // seconds gives 0 and 3600 gives 1.
    bool started = toStart / 3600 <= 0;
    setShown(startParent, !started);
    if (gm)
        gm->eventStarted = started;
    // The titles, countdowns and main button are set only while at least one whole hour remains.
    // The end date is midnight at the start of its day, so that day itself is no longer part of
    // the event.
    if (toEnd / 3600 >= 1) {
        setLabel(EventTitleText, EventData.Title);
        setLabel(EventTitleTextMain, EventData.Title);
        setLabel(EndDateText, countdownText(toEnd));
        setLabel(EndDateTextMain, countdownText(toEnd));
        // After the start this reads "0d 0h", but its parent was hidden above.
        setLabel(DateTextMain, countdownText(toStart));
        if (TopScrollerMain)
            if (auto* scroll = TopScrollerMain->getComponent<ScrollArea>())
                scroll->horizontal = true;
        setShown(EventsButtonMain, true);
    }
}

void EventsDownloader::showPageIcon(int page)
{
    if (!PageIconsHolder)
        return;
    int i = 0;
    // Pages count from 0 in the order of the icons, and a page beyond the last one leaves every
    // icon unmarked.
    for (GameObject* icon : liveChildren(PageIconsHolder))
        setShown(icon->findChild("Active"), i++ == page);
}

void EventsDownloader::DownloadChapterData(const std::string& chapterName)
{
    // The prefix comes from the same function the chapter views use for their names, so downloaded
    // files can be found under the names they look up.
    if (chapterDownloader)
        chapterDownloader(chapterName, EventFiles::chapterPrefix(EventData, chapterName), &gameObject());
}

} // namespace spotdiff
