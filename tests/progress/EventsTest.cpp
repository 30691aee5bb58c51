// The seasonal event: its description, the main menu's button and countdowns, the events screen's
// chapters, event levels played to the end, the postcards, replays and the awards' event tab.
#include "ProgressFixture.h"

#include "core/ObjectOps.h"
#include "core/ProgressKeys.h"
#include "platform/Clock.h"
#include "platform/ContentSource.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/PagedScrollView.h"
#include "platform/Scene.h"
#include "platform/sdl/PngWriter.h"
#include "progress/EventChapterManager.h"
#include "progress/EventsDownloader.h"
#include "progress/GameManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace spotdiff::test {

namespace {

GameManager& gm() { return *GameManager::Instance; }

// A canvas point on a play picture, given in the content's local units.
Vec2 onPicture(GameObject* content, Vec2 local) { return content->localToWorld(local); }

// The shipped event: "Winter Lights" from 1 December 2026 through 7 January 2027 (it ends at the start of the 8th).
const std::string kPrefix = "Winter Lights,1_12_2026,";

std::string levelName(int chapter, int level) { return kPrefix + "Chapter" + std::to_string(chapter) + "," + std::to_string(level); }

// A content source answering from a table of paths and bodies, at once: a path it lacks is a 404.
class TableSource : public ContentSource {
public:
    explicit TableSource(std::map<std::string, std::string> files) : m_files(std::move(files)) {}
    std::uint64_t request(const std::string& path, const std::filesystem::path& destination, ContentKind) override
    {
        ++requests[path];
        Done done {++m_next, false, 404, "no such content: " + path};
        if (auto it = m_files.find(path); it != m_files.end()) {
            std::ofstream(destination, std::ios::binary | std::ios::trunc) << it->second;
            done = {m_next, true, 200, ""};
        }
        m_done.push_back(done);
        return m_next;
    }
    std::vector<Done> takeFinished() override { return std::exchange(m_done, {}); }
    size_t inFlight() const override { return m_done.size(); }
    void waitForActivity(std::chrono::milliseconds) override {}
    std::string address(const std::string& path) const override { return "table:" + path; }
    static inline std::map<std::string, int> requests; // every path asked for, by all sources of a test

private:
    std::map<std::string, std::string> m_files;
    std::vector<Done> m_done;
    std::uint64_t m_next = 0;
};

using Files = std::map<std::string, std::string>;

std::string pngBytes()
{
    static const std::string bytes = [] {
        std::vector<std::uint32_t> pixels(64 * 45, 0xFF3377AAu);
        std::filesystem::path dir = makeTempDir("spotdiff-event-png");
        (void)PngWriter::writeRgb(dir / "p.png", pixels.data(), 64, 45, 64 * 4);
        std::ifstream in(dir / "p.png", std::ios::binary);
        std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove_all(dir);
        return out;
    }();
    return bytes;
}

// A chapter's 28 files on the content server: small pictures, one difference at the centre ("0_0")
// per level, and the postcard.
void addChapter(Files& files, int chapter)
{
    std::string base = "Events/Chapter" + std::to_string(chapter) + "/";
    for (int i = 1; i <= 9; ++i) {
        std::string n = std::to_string(i);
        files[base + "Original/" + n + ".jpg"] = pngBytes();
        files[base + "Differences/" + n + ".png"] = pngBytes();
        files[base + "Positions/" + n + ".json"] = R"({"istimer":false,"time":0,"levelsData":[{"x":"0","y":"0"}]})";
    }
    files[base + "Postcard.jpg"] = pngBytes();
}

Files chapters(std::initializer_list<int> numbers)
{
    Files files;
    for (int c : numbers)
        addChapter(files, c);
    return files;
}

// A game started with the network up and the content source serving `files` (no "EventData.json"
// among them: the shipped description is read), after its downloads have arrived.
HarnessOptions online(const std::string& now, std::map<std::string, std::variant<int, std::string>> prefs = {},
                      Files files = {})
{
    prefs.emplace("FT", 5);
    prefs.emplace("FTS", 5);
    HarnessOptions o;
    o.now = now;
    o.offline = false;
    o.prefs = std::move(prefs);
    TableSource::requests.clear();
    o.makeBuiltInSource = [files] { return std::make_unique<TableSource>(files); };
    return o;
}

std::vector<GameObject*> chapterViews()
{
    std::vector<GameObject*> views;
    for (auto& c : EventsDownloader::Instance->ChapterHolder->children())
        if (!c->destroyed())
            views.push_back(c.get());
    return views;
}

EventChapterManager& chapter(int n) { return *chapterViews().at(static_cast<size_t>(n - 1))->getComponent<EventChapterManager>(); }

bool lockShown(int n) { return chapter(n).ChapterLockIcon->activeSelf(); }

// Opens the events screen from the main menu.
void openEvents(GameHarness& h)
{
    ASSERT_TRUE(h.tap("btnEvents"));
    h.seconds(0.3f);
    ASSERT_TRUE(h.isShown("EventsPanel"));
}

// Plays the selected level to the end and comes back to the events screen.
void playSelected(GameHarness& h)
{
    ASSERT_TRUE(h.tap("EventPlayButton"));
    h.frames(2);
    ASSERT_EQ(gm().leveltype, "Event");
    completeOpenLevel(h);
    ASSERT_TRUE(h.isShown("LevelCompletePanelDailyChallenge"));
    ASSERT_TRUE(h.tap("btnNextDailyChallenge"));
    h.seconds(0.3f);
    EXPECT_TRUE(h.isShown("EventsPanel")); // back where the level was chosen, not on the daily panel
    EXPECT_FALSE(h.isShown("DailyChallengePanel"));
}

} // namespace

// ---- The description ----

TEST(EventDescription, ReadsTheFiveFieldsAndKeepsTheDatesAsWritten)
{
    auto e = EventsDownloader::parseEvent(
        R"({"hasEvent":true,"Title":"Snow, Ice","StartDate":"05_01_2027","EndDate":"9_2_2027","NumberOfChapters":2})");
    ASSERT_TRUE(e.ok()) << e.error();
    EXPECT_TRUE(e.value().hasEvent);
    EXPECT_EQ(e.value().Title, "Snow, Ice");
    EXPECT_EQ(e.value().StartDate, "05_01_2027");
    EXPECT_EQ(e.value().NumberOfChapters, 2);
    EXPECT_EQ(EventsDownloader::eventKey(e.value()), "Snow, Ice,05_01_2027");
    // Leading zeros read as the 5th of January; written back compact, fields in order.
    EXPECT_EQ(EventsDownloader::parseEventDate("05_01_2027"), Clock::toSeconds({2027, 1, 5, 0, 0, 0}));
    EXPECT_EQ(EventsDownloader::toJson(e.value()),
              R"({"hasEvent":true,"Title":"Snow, Ice","StartDate":"05_01_2027","EndDate":"9_2_2027","NumberOfChapters":2})");
}

TEST(EventDescription, RefusesTextsThatAreNotAWholeDescription)
{
    const char* refused[] = {
        "",
        "not json",
        "[1,2]",
        R"({"hasEvent":true,"Title":"A","StartDate":"1_1_2027","EndDate":"9_1_2027"})",                        // no chapters
        R"({"Title":"A","StartDate":"1_1_2027","EndDate":"9_1_2027","NumberOfChapters":1})",                   // no hasEvent
        R"({"hasEvent":"yes","Title":"A","StartDate":"1_1_2027","EndDate":"9_1_2027","NumberOfChapters":1})",  // wrong type
        R"({"hasEvent":true,"Title":7,"StartDate":"1_1_2027","EndDate":"9_1_2027","NumberOfChapters":1})",
        R"({"hasEvent":true,"Title":"A","StartDate":"1_1_2027","EndDate":"9_1_2027","NumberOfChapters":1.5})",
        R"({"hasEvent":true,"Title":"A","StartDate":"1_1_2027","EndDate":"9_1_2027","NumberOfChapters":-1})",
        R"({"hasEvent":true,"Title":"A","StartDate":"1_1_2027","EndDate":"9_1_2027","NumberOfChapters":9})",   // more than the pager holds
        R"({"hasEvent":true,"Title":"A","StartDate":"31_2_2027","EndDate":"9_3_2027","NumberOfChapters":1})",  // no such day
        R"({"hasEvent":true,"Title":"A","StartDate":"1_13_2027","EndDate":"9_3_2027","NumberOfChapters":1})",
        R"({"hasEvent":true,"Title":"A","StartDate":"1_1","EndDate":"9_3_2027","NumberOfChapters":1})",
        R"({"hasEvent":true,"Title":"A","StartDate":"1_1_2027","EndDate":"x_3_2027","NumberOfChapters":1})",
        R"({"hasEvent":true,"Title":"A","StartDate":"1_ 1_2027","EndDate":"9_3_2027","NumberOfChapters":1})",
    };
    for (const char* text : refused)
        EXPECT_FALSE(EventsDownloader::parseEvent(text).ok()) << text;
    // With no event, the dates are not read at all.
    EXPECT_TRUE(EventsDownloader::parseEvent(
                    R"({"hasEvent":false,"Title":"","StartDate":"","EndDate":"","NumberOfChapters":8})")
                    .ok());
}

TEST(EventDescription, CountdownsAreWholeDaysThenTheHoursLeftOver)
{
    struct Case {
        long long seconds;
        const char* text;
    } cases[] = {{0, "0d 0h"}, {3599, "0d 0h"}, {3600, "0d 1h"}, {2 * 86400 + 1800, "2d 0h"},
                 {3 * 86400 + 5 * 3600 + 59, "3d 5h"}, {86400 - 1, "0d 23h"}, {-7200, "0d 0h"}};
    for (const Case& c : cases)
        EXPECT_EQ(EventsDownloader::countdownText(c.seconds), c.text) << c.seconds;
}

// ---- The main menu at different times ----

TEST(EventOnTheMainMenu, StartAndRunningTestsFollowTheClock)
{
    struct Case {
        const char* now;
        bool buttonShown;
        bool started;
        const char* toStart; // the time-to-start text, when its parent shows
        const char* toEnd;
    } cases[] = {
        {"2026-11-28T23:30", true, false, "2d 0h", "40d 0h"},  // two days and a half hour ahead
        {"2026-11-30T23:01", true, true, nullptr, "38d 0h"},   // less than an hour ahead: started
        {"2026-12-24T10:00", true, true, nullptr, "14d 14h"},  // running
        {"2027-01-07T22:59", true, true, nullptr, "0d 1h"},    // the last hour of its last day shows
        {"2027-01-07T23:30", false, true, nullptr, nullptr},   // less than an hour left: not shown
        {"2027-01-09T10:00", false, true, nullptr, nullptr},   // over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        GameHarness h(online(c.now));
        EXPECT_EQ(gm().eventStarted, c.started);
        ASSERT_EQ(h.isShown("btnEvents"), c.buttonShown);
        EXPECT_EQ(chapterViews().size(), 3u); // made whatever the dates say
        if (!c.buttonShown)
            continue;
        EXPECT_EQ(h.text("EventTitleTextMain"), "Winter Lights");
        EXPECT_EQ(h.isShown("DateTextMain"), c.toStart != nullptr);
        if (c.toStart) {
            EXPECT_EQ(h.text("DateTextMain"), c.toStart);
        }
        EXPECT_EQ(h.text("EndDateTextMain"), c.toEnd);
        ASSERT_TRUE(h.tap("btnEvents"));
        h.frames(2);
        EXPECT_EQ(h.isShown("EventsPanel"), c.started);
        if (c.started) {
            EXPECT_EQ(h.text("EndDateText"), c.toEnd);
        }
    }
}

TEST(EventOnTheMainMenu, NoNetworkAtLaunchReadsNoEvent)
{
    HarnessOptions o = online("2026-12-24T10:00");
    o.offline = true;
    GameHarness h(o);
    EXPECT_TRUE(chapterViews().empty());
    EXPECT_FALSE(h.isShown("btnEvents"));
    gm().btnEvents();
    h.frames(1);
    EXPECT_FALSE(h.isShown("EventsPanel"));
}

TEST(EventOnTheMainMenu, ADescriptionWithNoEventOrABrokenOneShowsNothing)
{
    HarnessOptions o = online("2026-12-24T10:00");
    o.offline = true; // nothing read at launch; the texts below are read as the start-up would
    GameHarness h(o);
    EventsDownloader& events = *EventsDownloader::Instance;

    events.readLocalJson(R"({"hasEvent":true,"Title":"A","StartDate":"1_12_2026","EndDate":"99_1_2027","NumberOfChapters":2})");
    h.frames(2);
    EXPECT_TRUE(chapterViews().empty());
    EXPECT_FALSE(events.EventData.hasEvent);

    events.readLocalJson(R"({"hasEvent":false,"Title":"Winter Lights","StartDate":"1_12_2026","EndDate":"7_1_2027","NumberOfChapters":2})");
    h.frames(2);
    EXPECT_EQ(chapterViews().size(), 2u);
    EXPECT_EQ(liveChildren(events.PageIconsHolder).size(), 2u);
    EXPECT_FALSE(h.isShown("btnEvents"));
    EXPECT_FALSE(gm().eventStarted);
    EXPECT_NE(h.text("EventTitleTextMain"), "Winter Lights");
}

TEST(EventOnTheMainMenu, TheDeveloperKeyCopiesTheDescription)
{
    HarnessOptions o = online("2026-12-24T10:00");
    o.developer = true;
    GameHarness h(o);
    h.key("E");
    h.frames(1);
    EXPECT_EQ(h.system().clipboard,
              R"({"hasEvent":true,"Title":"Winter Lights","StartDate":"1_12_2026","EndDate":"8_1_2027","NumberOfChapters":3})");
}

// ---- The events screen and its levels ----

TEST(EventChapters, TheFirstChapterPlaysToItsPostcardAndUnlocksTheSecond)
{
    GameHarness h(online("2026-12-24T10:00", {}, chapters({1})));
    ASSERT_TRUE(h.waitDownloads());
    openEvents(h);
    EXPECT_FALSE(lockShown(1));
    EXPECT_TRUE(lockShown(2));
    EXPECT_TRUE(lockShown(3));
    EXPECT_EQ(gm().currentEventName, levelName(1, 1));
    EXPECT_EQ(chapter(1).EventButtons.size(), 9u);
    EXPECT_EQ(chapter(1).EventButtons[0]->name(), levelName(1, 1));
    ASSERT_TRUE(chapter(1).EventButtons[0]->findChild("Thumb")->image()->picture); // the level's picture
    EXPECT_TRUE(chapter(1).imgPostCard->image()->picture);                        // behind the buttons

    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gm().currentEventName, levelName(1, i));
        playSelected(h);
        EXPECT_EQ(h.prefs().getInt("Completed_" + levelName(1, i)), 5);
        EXPECT_FALSE(chapter(1).EventButtons[static_cast<size_t>(i - 1)]->activeSelf());
        EXPECT_EQ(lockShown(2), i < 9);
    }
    EXPECT_EQ(h.text("ChapterProgress"), "9/9");
    // The second chapter's first level is the selection now; the event goes on.
    EXPECT_EQ(gm().currentEventName, levelName(2, 1));
    EXPECT_TRUE(lockShown(3));
    EXPECT_TRUE(h.isShown("EventPlayButton"));
    EXPECT_EQ(h.prefs().getInt("CompletedEvents"), 0);

    auto lines = h.analytics().lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "start Event_Started_" + levelName(1, 1)), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "complete Event_" + levelName(1, 9) + "_Completed"), lines.end());

    // The awards' event tab has the chapter's postcard; a tap shows it full size.
    ASSERT_TRUE(h.tap("btnEventAwards"));
    h.frames(2);
    ASSERT_TRUE(h.isShown("Postcard1"));
    EXPECT_FALSE(h.isShown("Postcard2"));
    ASSERT_TRUE(h.tap("Postcard1"));
    h.frames(2);
    ASSERT_TRUE(h.isShown("PostcardViewer"));
    EXPECT_TRUE(h.shown("PostcardFull")->image()->picture);
    ASSERT_TRUE(h.tap("PostcardViewer"));
    h.frames(2);
    EXPECT_FALSE(h.isShown("PostcardViewer"));
}

TEST(EventChapters, AnEventLevelShowsTheTitleAndRestartsAsItself)
{
    GameHarness h(online("2026-12-24T10:00", {}, chapters({1})));
    ASSERT_TRUE(h.waitDownloads());
    openEvents(h);
    ASSERT_TRUE(h.tap(levelName(1, 4)));
    h.frames(1);
    EXPECT_EQ(gm().currentEventName, levelName(1, 4));
    EXPECT_TRUE(chapter(1).EventButtons[3]->findChild("Active")->activeSelf());
    EXPECT_FALSE(chapter(1).EventButtons[0]->findChild("Active")->activeSelf());
    ASSERT_TRUE(h.tap("EventPlayButton"));
    h.frames(2);
    EXPECT_EQ(gm().leveltype, "Event");
    EXPECT_EQ(h.text("LevelNumberTextGP"), "Winter Lights");
    size_t starts = h.analytics().events.size();
    gm().btnRestart();
    h.frames(2);
    EXPECT_TRUE(h.isShown("GameplayPanel"));
    EXPECT_EQ(gm().leveltype, "Event");
    ASSERT_GT(h.analytics().events.size(), starts);
    EXPECT_EQ(h.analytics().events.back().name, "Event_Started_" + levelName(1, 4));
}

TEST(EventChapters, PlayDoesNothingWithoutCachedFilesOrASelection)
{
    GameHarness h(online("2026-12-24T10:00"));
    openEvents(h); // nothing cached
    ASSERT_TRUE(h.tap("EventPlayButton"));
    h.frames(2);
    EXPECT_TRUE(h.isShown("EventsPanel"));
    EXPECT_FALSE(h.isShown("GameplayPanel"));
    gm().currentEventName = "";
    gm().playEvent();
    h.frames(2);
    EXPECT_FALSE(h.isShown("GameplayPanel"));
    // A name that is not one plain file name opens nothing, whatever lies at the path it spells.
    gm().OpenLevelEvent("../" + h.dataDir().filename().string() + "/" + levelName(1, 1));
    h.frames(2);
    EXPECT_FALSE(h.isShown("GameplayPanel"));
}

TEST(EventChapters, ALockedChapterCannotBeTappedAndTheSwipeTurnsThePage)
{
    GameHarness h(online("2026-12-24T10:00", {}, chapters({2})));
    ASSERT_TRUE(h.waitDownloads());
    openEvents(h);
    auto* pager = h.scene().findIncludingInactive("EventsPager")->getComponent<PagedScrollView>();
    ASSERT_NE(pager, nullptr);
    h.drag({900, 960}, {150, 960}, 0.3f); // a finger moving left across the chapter
    h.seconds(1.0f);
    EXPECT_EQ(pager->currentPage(), 1);
    auto icons = liveChildren(EventsDownloader::Instance->PageIconsHolder);
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_FALSE(icons[0]->findChild("Active")->activeSelf());
    EXPECT_TRUE(icons[1]->findChild("Active")->activeSelf());
    // The lock covers the buttons: a tap on one reaches the lock, not the level.
    h.tapAt(chapter(2).EventButtons[4]->worldBounds().center());
    h.frames(2);
    EXPECT_EQ(gm().currentEventName, levelName(1, 1));
}

TEST(EventChapters, TheLastChapterCompletesTheEventOnceAcrossReplays)
{
    std::map<std::string, std::variant<int, std::string>> done;
    for (int c = 1; c <= 3; ++c)
        for (int i = 1; i <= 9; ++i)
            if (!(c == 3 && i == 9))
                done["Completed_" + levelName(c, i)] = 5;
    GameHarness h(online("2026-12-24T10:00", done, chapters({3})));
    ASSERT_TRUE(h.waitDownloads());
    openEvents(h);
    EXPECT_FALSE(lockShown(2));
    EXPECT_FALSE(lockShown(3));
    EXPECT_EQ(gm().currentEventName, levelName(3, 9));
    EXPECT_TRUE(liveChildren(h.scene().findIncludingInactive("EventsInfoHolder")).empty());
    playSelected(h);
    EXPECT_EQ(h.prefs().getInt("CompletedEvents"), 1);
    EXPECT_EQ(h.prefs().getString("CompletedEventName_0"), "Winter Lights");
    EXPECT_EQ(h.prefs().getInt("Winter Lights,1_12_2026"), 5);
    // Leaving the completion panel of the event's last level lists the event among the awards.
    EXPECT_TRUE(h.isShown("MainMenu"));
    EXPECT_EQ(liveChildren(h.scene().findIncludingInactive("EventsInfoHolder")).size(), 1u);
    EXPECT_FALSE(h.isShown("EventPlayButton"));
    EXPECT_TRUE(h.isShown("EventPlayAginButton"));

    ASSERT_TRUE(h.tap("EventPlayAginButton"));
    h.seconds(0.1f);
    for (int c = 1; c <= 3; ++c)
        for (int i = 1; i <= 9; ++i)
            ASSERT_EQ(h.prefs().getInt("Completed_" + levelName(c, i)), 0);
    EXPECT_TRUE(h.isShown("EventPlayButton"));
    EXPECT_FALSE(h.isShown("EventPlayAginButton"));
    EXPECT_TRUE(chapter(3).EventButtons[8]->activeSelf());
    EXPECT_FALSE(lockShown(3)); // a replay shows no chapter lock again

    // Finishing it again records nothing more.
    for (int c = 1; c <= 3; ++c)
        for (int i = 1; i <= 9; ++i)
            if (!(c == 3 && i == 9))
                (void)h.prefs().setInt("Completed_" + levelName(c, i), 5);
    EventChapterManager::checkAllChapters();
    h.frames(1);
    EXPECT_EQ(gm().currentEventName, levelName(3, 9));
    playSelected(h);
    EXPECT_EQ(h.prefs().getInt("CompletedEvents"), 1);

    // The awards' event tab: one row, and the postcard of every chapter whose file is cached.
    ASSERT_TRUE(h.tap("btnEventAwards"));
    h.frames(2);
    auto rows = liveChildren(h.scene().findIncludingInactive("EventsInfoHolder"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->findDescendant("TitleText")->text()->text(), "Winter Lights");
    EXPECT_EQ(rows[0]->findDescendant("StatusText")->text()->text(), "Completed");
    EXPECT_FALSE(h.isShown("NoAwardIcon"));
    EXPECT_TRUE(h.isShown("Postcard3"));
    EXPECT_FALSE(h.isShown("Postcard1")); // not cached
}

TEST(EventChapters, ALaunchListsTheCompletedEvents)
{
    GameHarness h(online("2026-12-24T10:00", {{"CompletedEvents", 2},
                                               {"CompletedEventName_0", "Autumn Harvest"},
                                               {"CompletedEventName_1", "Starry Nights"}}));
    auto rows = liveChildren(h.scene().findIncludingInactive("EventsInfoHolder"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->findDescendant("TitleText")->text()->text(), "Autumn Harvest");
    EXPECT_EQ(rows[1]->findDescendant("TitleText")->text()->text(), "Starry Nights");
}

TEST(EventChapters, FailuresCountTowardTheEventInterstitialAndRestartTheSameLevel)
{
    GameHarness h(online("2026-12-24T10:00", {}, chapters({1})));
    ASSERT_TRUE(h.waitDownloads());
    openEvents(h);
    ASSERT_TRUE(h.tap("EventPlayButton"));
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        h.seconds(1.6f);
        for (Vec2 spot : {Vec2 {-450, 0}, Vec2 {450, -300}, Vec2 {-400, 300}}) {
            h.tapAt(onPicture(gm().Picture1Content, spot));
            h.seconds(0.4f);
        }
        ASSERT_TRUE(h.isShown("GameOverPanelLives"));
        EXPECT_EQ(h.analytics().events.back().name, "Event_" + levelName(1, 1) + "_Failed");
        EXPECT_EQ(h.prefs().getInt("EventAdCounter"), round % 3); // back to 0 on the third
        ASSERT_TRUE(h.tap("btnRestart"));
        h.frames(2);
        ASSERT_EQ(gm().leveltype, "Event");
        EXPECT_EQ(h.analytics().events.back().name, "Event_Started_" + levelName(1, 1));
    }
    EXPECT_EQ(h.prefs().getInt("Completed_" + levelName(1, 1)), 0);
}

TEST(EventChapters, AServedDescriptionReplacesTheShippedOneAndItsFilesStayInTheDataFolder)
{
    struct Case {
        const char* title;
        const char* firstPicture; // the cache name of chapter 1's first picture
    } cases[] = {
        {"Snow, Ice & Fun", "Snow, Ice & Fun,01_12_2026,Chapter1,1.jpg"}, // spaces and commas stay as they are
        {"../../x/a\\b", "..%2F..%2Fx%2Fa%5Cb,01_12_2026,Chapter1,1.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Files files = chapters({1});
        files["Events/EventData.json"] = nlohmann::json {{"hasEvent", true},
                                                         {"Title", c.title},
                                                         {"StartDate", "01_12_2026"},
                                                         {"EndDate", "7_1_2027"},
                                                         {"NumberOfChapters", 1}}
                                             .dump();
        GameHarness h(online("2026-12-24T10:00", {}, files));
        ASSERT_TRUE(h.waitDownloads());
        EXPECT_EQ(EventsDownloader::Instance->EventData.Title, c.title);
        EXPECT_EQ(chapterViews().size(), 1u); // read once: the shipped description is not added
        EXPECT_EQ(h.text("EventTitleTextMain"), c.title);
        EXPECT_TRUE(std::filesystem::is_regular_file(h.dataDir() / c.firstPicture));
        size_t inFolder = 0;
        for (auto& entry : std::filesystem::directory_iterator(h.dataDir()))
            inFolder += entry.path().filename().string().find("Chapter1") != std::string::npos;
        EXPECT_FALSE(std::filesystem::exists(h.dataDir() / "../../x")); // where the title would have led
        EXPECT_EQ(inFolder, 28u);
        openEvents(h);
        std::string first = std::string(c.title) + ",01_12_2026,Chapter1,1";
        EXPECT_EQ(gm().currentEventName, first);
        playSelected(h);
        EXPECT_EQ(h.prefs().getInt("Completed_" + first), 5);
        EXPECT_EQ(gm().currentEventName, std::string(c.title) + ",01_12_2026,Chapter1,2");
    }
}

TEST(EventChapters, CachedChapterFilesAreNotFetchedAgain)
{
    GameHarness h(online("2026-12-24T10:00", {}, chapters({1})));
    ASSERT_TRUE(h.waitDownloads());
    EXPECT_EQ(TableSource::requests["Events/Chapter1/Postcard.jpg"], 1);
    EXPECT_EQ(TableSource::requests["Events/Chapter2/Postcard.jpg"], 1); // asked, not served
    TableSource::requests.clear();
    EventsDownloader::Instance->DownloadChapterData("Chapter1");
    EventsDownloader::Instance->DownloadChapterData("Chapter2");
    ASSERT_TRUE(h.waitDownloads());
    EXPECT_EQ(TableSource::requests.count("Events/Chapter1/Postcard.jpg"), 0u);
    EXPECT_EQ(TableSource::requests.count("Events/Chapter1/Positions/9.json"), 0u);
    EXPECT_EQ(TableSource::requests["Events/Chapter2/Postcard.jpg"], 1); // the missing one is asked again
}

} // namespace spotdiff::test
