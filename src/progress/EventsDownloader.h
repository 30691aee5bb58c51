#pragma once
// The seasonal event: its description (one small record), the chapter views and page icons made
// from it, the downloads of every chapter's files, and whether the event has started and still
// runs, with the title and the countdowns on the main menu and the events screen.
//
// A description is read once a run. A text that is not a JSON object with the five fields of their
// types, whose dates do not name real days, or whose chapter count is more than the pager can show,
// is refused whole: the log says why, no chapter is made and no event is shown.
#include "platform/Component.h"
#include "platform/Result.h"

#include <functional>
#include <string>
#include <vector>

namespace spotdiff {

class GameObject;
class PagedScrollView;
struct Template;

class EventsDownloader : public Component {
public:
    struct Event {
        bool hasEvent = false;
        std::string Title;
        std::string StartDate; // d_m_yyyy, kept as written: it is part of names and keys
        std::string EndDate;
        int NumberOfChapters = 0;
    };
    // The most chapters the events screen's pager and its row of page icons can hold.
    static constexpr int kMaxChapters = 8;

    static EventsDownloader* Instance;
    EventsDownloader();
    ~EventsDownloader() override;

    // Reads a description; refuses it (see above) with a sentence for the log.
    static Result<Event> parseEvent(const std::string& json);
    // Seconds since 1970 of local midnight at the start of a d_m_yyyy day; nullopt when the first
    // three parts are not decimal numbers naming a real day.
    static std::optional<long long> parseEventDate(const std::string& text);
    // "3d 5h": whole days, then the hours left over; a span already past reads "0d 0h".
    static std::string countdownText(long long seconds);
    // The compact JSON of a record, fields in their order.
    static std::string toJson(const Event& event);
    // Event key: Title "," StartDate.
    static std::string eventKey(const Event& event) { return event.Title + "," + event.StartDate; }

    void declareFields(FieldBinder& binder) override;
    void awake() override;
    void update() override; // the developer key E

    // The description of this run: "Events/EventData.json" from the content source when the
    // network is up and one is configured, else (or when that fetch fails) the shipped one.
    void readAtStartUp(const std::string& shippedJson);
    // A description shipped with the game.
    void readLocalJson(const std::string& jsonFile);
    // A description in the data folder, when the file is there.
    void readJson(const std::string& filename);
    // Starts the downloads of one chapter's 28 files.
    void DownloadChapterData(const std::string& chapterName);
    // Fetches "Events/EventData.json" into "EventData.json" and reads it.
    void DownloadEventJson();
    // How a chapter's files are fetched (chapter name, event chapter prefix, owner of the tasks); set
    // by the game at boot. Unset, nothing is fetched and the chapter views show what is cached.
    static std::function<void(const std::string&, const std::string&, GameObject*)> chapterDownloader;
    // The current record, as JSON, on the clipboard.
    void writeJson();

    Event EventData;
    const Template* ChapterPrefab = nullptr;
    GameObject* ChapterHolder = nullptr;
    const Template* PageIconPrefab = nullptr;
    GameObject* PageIconsHolder = nullptr;
    GameObject* EventsButtonMain = nullptr;
    GameObject* TopScrollerMain = nullptr;
    GameObject* EventTitleTextMain = nullptr;
    GameObject* DateTextMain = nullptr;
    GameObject* EventTitleText = nullptr;
    GameObject* EndDateText = nullptr;
    GameObject* EndDateTextMain = nullptr; // the time left, on the main menu's event button

    // Marks the page icon of the page shown.
    void showPageIcon(int page);

private:
    void read(const std::string& json, const std::string& from);
    void UpdateEvents();
};

} // namespace spotdiff
