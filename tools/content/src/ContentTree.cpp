/*
 * Translates between paths of the content tree and descriptions of what they hold. resolve splits
 * a path at its slashes, checks folder, name and extension, then hands the parsed date or numbers
 * to the recipe functions, which callers can also use directly, so both routes describe a level
 * alike. Each recipe carries the name its seed is taken from; a level's recipe adds a plan with
 * hardness, theme and clock. No state is kept between calls, and `today` matters only to paths
 * under Events.
 */
#include "ContentTree.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace content::ContentTree {

namespace {

using levelgen::LevelPlan;
using levelgen::Theme;

// A positive decimal number written without a sign or leading zero, filling `text`.
std::optional<int> positive(std::string_view text)
{
    // Six characters at most keep the value inside the range of int. Refusing a leading zero means
    // "7" and "07" cannot both name the same level, and it turns away "0" itself.
    if (text.empty() || text.size() > 6 || text[0] == '0')
        return std::nullopt;
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so "12a" would read as 12; comparing
    // `end` with the end of the text refuses it.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

// `text` without `prefix` and `suffix`, when it has both.
std::optional<std::string_view> between(std::string_view text, std::string_view prefix, std::string_view suffix)
{
    // The length test keeps prefix and suffix from sharing characters: "abc" starts with "ab" and
    // ends with "bc" but is too short for both, and the subtraction below would wrap around. Text
    // that is exactly prefix plus suffix gives an empty view, not nullopt, so callers must deal
    // with that.
    if (text.size() < prefix.size() + suffix.size() || !text.starts_with(prefix) || !text.ends_with(suffix))
        return std::nullopt;
    return text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
}

// Splits "a/b/c" at its slashes.
std::vector<std::string_view> segments(std::string_view path)
{
    // The pieces are views into `path` and last only as long as its characters do. Empty pieces
    // are kept: "a//b" gives three parts, so a doubled or trailing slash changes the count that
    // resolve checks.
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (true) {
        auto slash = path.find('/', from);
        parts.push_back(path.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from));
        if (slash == std::string_view::npos)
            return parts;
        from = slash + 1;
    }
}

constexpr std::string_view roleFolder(LevelFileRole role)
{
    switch (role) {
    case LevelFileRole::Picture: return "Original";
    case LevelFileRole::Differences: return "Differences";
    case LevelFileRole::Positions: return "Positions";
    }
    return "";
}

constexpr std::string_view roleExtension(LevelFileRole role)
{
    switch (role) {
    case LevelFileRole::Picture: return ".jpg";
    case LevelFileRole::Differences: return ".png";
    case LevelFileRole::Positions: return ".json";
    }
    return "";
}

// "Original" + "/" + NAME + ".jpg" and its two siblings: the role and NAME.
std::optional<std::pair<LevelFileRole, std::string_view>> roleFile(std::string_view folder, std::string_view file)
{
    // Folder and extension must belong to the same role: "Original/5.png" fits the Picture folder
    // but not ".jpg", and no other role has that folder, so it ends as nullopt.
    for (LevelFileRole role : { LevelFileRole::Picture, LevelFileRole::Differences, LevelFileRole::Positions })
        if (folder == roleFolder(role))
            if (auto name = between(file, "", roleExtension(role)); name && !name->empty())
                return std::pair { role, *name };
    return std::nullopt;
}

ContentItem levelFile(LevelRecipe recipe, LevelFileRole role)
{
    ContentItem item;
    item.kind = ContentItem::Kind::LevelFile;
    item.role = role;
    item.level = std::move(recipe);
    return item;
}

// A level's plan at `hardness`, themed `theme`, against the clock or not.
LevelPlan planOf(int number, double hardness, Theme theme, bool timed)
{
    // graded has to run first, because the time is worked out from the `differences` it set. An
    // untimed plan gets a time of 0.
    LevelPlan p = LevelPlan::graded(number, hardness);
    p.theme = theme;
    p.timed = timed;
    p.time = timed ? LevelPlan::timeFor(p.differences, hardness, false) : 0;
    return p;
}

int firstLevelOf(int chapter) { return (chapter - 1) * LevelsPerChapter + 1; }

} // namespace

std::uint64_t seedOf(std::string_view name)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Reading unsigned bytes gives the same seed whether plain char is signed or not. Changing the
    // constants or the order of the two steps would alter the daily hardness and the postcards
    // drawn from these seeds.
    for (unsigned char c : name) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// ---- the levels ----------------------------------------------------------------------------

// A day's challenge is of middle hardness, a little harder or easier from day to day.
// Neighbouring days never share a theme, and one day in five runs against the clock.
LevelRecipe dailyChallenge(Date date)
{
    const int day = ContentDate::daysBetween(Date { std::chrono::year { 2000 } / 1 / 1 }, date);
    LevelRecipe recipe;
    recipe.name = "DailyChallenges/" + ContentDate::key(date);
    const std::uint64_t seed = seedOf(recipe.name);
    // The remainder spreads hardness from 0.38 to just under 0.58: a remainder of 500 gives 0.38 +
    // 0.2 * 0.5 = 0.48.
    const double hardness = 0.38 + 0.2 * static_cast<double>(seed % 1000) / 1000.0;
    // C++ remainders keep the sign of the left side, so adding 60 and taking the remainder again
    // lifts a negative count into 0 to 59: -1 becomes 59. As 60 is a multiple of 5, the rhythm of
    // timed days carries on across the wrap.
    const int dayIndex = ((day % 60) + 60) % 60;
    const auto theme = static_cast<Theme>((dayIndex * 5) % levelgen::ThemeCount);
    recipe.number = 1000 + dayIndex;
    recipe.plan = planOf(recipe.number, hardness, theme, dayIndex % 5 == 3);
    return recipe;
}

// An event grows harder from its first level to its last, from easy to a little past the
// middle: a few weeks' play that every player can finish. The sixth level of each chapter
// runs against the clock.
LevelRecipe eventLevel(const SeasonalEvent& event, int chapter, int index)
{
    LevelRecipe recipe;
    // The event's key is part of the name but not of the path, so events with different keys get
    // different names for the same path.
    recipe.name = "Events/" + event.key() + "/Chapter" + std::to_string(chapter) + "/" + std::to_string(index);
    const int position = (chapter - 1) * LevelsPerEventChapter + (index - 1);
    // `count` is the position of the event's last level, kept at 1 or more so the division is
    // valid. With 3 chapters it is 26; chapter 2, level 5 is at position 9 + 4 = 13 and gets 0.12
    // + 0.5 * 13 / 26 = 0.37.
    const int count = std::max(1, event.chapters * LevelsPerEventChapter - 1);
    const double hardness = 0.12 + 0.5 * position / count;
    // Themes take turns level by level: with 4 of them, position 13 uses index 1. Without the
    // empty test the remainder would divide by zero.
    const Theme theme = event.themes.empty()
        ? Theme::Meadow
        : event.themes[static_cast<std::size_t>(position) % event.themes.size()];
    recipe.number = 2000 + position;
    recipe.plan = planOf(recipe.number, hardness, theme, index == 6);
    return recipe;
}

// The downloadable chapters pick up where the built-in hundred leave off: hardness rises
// from chapter 6 to chapter 27, and within each chapter its first levels are the gentlest.
LevelRecipe chapterLevel(int number)
{
    LevelRecipe recipe;
    const int chapter = (number - 1) / LevelsPerChapter + 1;
    recipe.name = "Chapters/Chapter" + std::to_string(chapter) + "/" + std::to_string(number);
    const int first = firstLevelOf(FirstChapter);
    const int last = LastChapter * LevelsPerChapter;
    const double along = static_cast<double>(number - first) / (last - first);
    const double inChapter = static_cast<double>((number - 1) % LevelsPerChapter) / (LevelsPerChapter - 1);
    // Level 101 gets 0.72 + 0 - 0.05 = 0.67. Level 120 reaches about 0.78, and level 121 drops
    // back to about 0.68 as a new chapter starts. Level 540 would come to 1.05, which the clamp
    // brings down to 1.
    const double hardness = std::clamp(0.72 + 0.28 * along + 0.1 * (inChapter - 0.5), 0.0, 1.0);
    recipe.number = number;
    recipe.plan = planOf(number, hardness, LevelPlan::forLevel(number).theme, LevelPlan::isTimed(number));
    return recipe;
}

PostcardRecipe postcard(const SeasonalEvent& event, int chapter)
{
    PostcardRecipe recipe;
    recipe.name = "Events/" + event.key() + "/Chapter" + std::to_string(chapter) + "/Postcard";
    recipe.title = event.title;
    recipe.chapter = chapter;
    recipe.theme = event.themes.empty() ? Theme::Meadow
                                      : event.themes[static_cast<std::size_t>(chapter - 1) % event.themes.size()];
    return recipe;
}

// ---- paths ---------------------------------------------------------------------------------

std::string dailyPath(Date date, LevelFileRole role)
{
    return "DailyChallenges/" + std::string(roleFolder(role)) + "/" + ContentDate::key(date) + std::string(roleExtension(role));
}

std::string eventPath(int chapter, int index, LevelFileRole role)
{
    return "Events/Chapter" + std::to_string(chapter) + "/" + std::string(roleFolder(role)) + "/" + std::to_string(index)
        + std::string(roleExtension(role));
}

std::string postcardPath(int chapter) { return "Events/Chapter" + std::to_string(chapter) + "/Postcard.jpg"; }

std::string chapterPath(int number, LevelFileRole role)
{
    // The chapter follows from the number: 101 and 120 both give 6, 121 gives 7. There are no role
    // folders here, so the extension tells the three files apart, and resolve expects the "d" as
    // well.
    const std::string dir = "Chapters/Chapter" + std::to_string((number - 1) / LevelsPerChapter + 1) + "/";
    const std::string n = std::to_string(number);
    switch (role) {
    case LevelFileRole::Picture: return dir + n + ".jpg";
    case LevelFileRole::Differences: return dir + "d" + n + ".png";
    case LevelFileRole::Positions: return dir + n + ".json";
    }
    return dir;
}

std::optional<ContentItem> resolve(std::string_view path, Date today)
{
    const auto parts = segments(path);
    if (parts.size() == 1 && parts[0] == "Remote.json")
        return ContentItem { .kind = ContentItem::Kind::RemoteConfig };

    if (parts.size() == 3 && parts[0] == "DailyChallenges") {
        auto file = roleFile(parts[1], parts[2]);
        auto date = file ? ContentDate::fromKey(file->second) : std::nullopt;
        if (!date)
            return std::nullopt;
        return levelFile(dailyChallenge(*date), file->first);
    }

    if (parts.size() >= 2 && parts[0] == "Events") {
        // The event depends on `today`, so the same path can name different content on different
        // days.
        SeasonalEvent event = SeasonalCalendar::currentOrNext(today);
        if (parts.size() == 2) {
            if (parts[1] != "EventData.json")
                return std::nullopt;
            return ContentItem { .kind = ContentItem::Kind::EventData, .event = event };
        }
        auto chapterText = between(parts[1], "Chapter", "");
        auto chapter = chapterText ? positive(*chapterText) : std::nullopt;
        if (!chapter || *chapter > event.chapters)
            return std::nullopt;
        if (parts.size() == 3) {
            if (parts[2] != "Postcard.jpg")
                return std::nullopt;
            ContentItem item { .kind = ContentItem::Kind::Postcard, .postcard = postcard(event, *chapter), .event = event };
            return item;
        }
        if (parts.size() != 4)
            return std::nullopt;
        auto file = roleFile(parts[2], parts[3]);
        auto index = file ? positive(file->second) : std::nullopt;
        if (!index || *index > LevelsPerEventChapter)
            return std::nullopt;
        // eventLevel reads `event` for the name and the plan, so the move into the item has to
        // come after it.
        ContentItem item = levelFile(eventLevel(event, *chapter, *index), file->first);
        item.event = std::move(event);
        return item;
    }

    if (parts.size() == 3 && parts[0] == "Chapters") {
        auto chapterText = between(parts[1], "Chapter", "");
        auto chapter = chapterText ? positive(*chapterText) : std::nullopt;
        if (!chapter || *chapter < FirstChapter || *chapter > LastChapter)
            return std::nullopt;
        std::optional<std::pair<LevelFileRole, std::string_view>> file;
        // "d101.png" gives "101", while "101.png" fits none of the three and resolves to nothing.
        // An empty name, as in "d.png", gets past this step and is turned away by `positive`.
        if (auto png = between(parts[2], "d", ".png"))
            file = std::pair { LevelFileRole::Differences, *png };
        else if (auto jpg = between(parts[2], "", ".jpg"))
            file = std::pair { LevelFileRole::Picture, *jpg };
        else if (auto json = between(parts[2], "", ".json"))
            file = std::pair { LevelFileRole::Positions, *json };
        auto number = file ? positive(file->second) : std::nullopt;
        // The level must lie in the chapter its folder names: 121 gives 120 / 20 + 1 = 7, so
        // "Chapter6/121.jpg" is refused.
        if (!number || (*number - 1) / LevelsPerChapter + 1 != *chapter)
            return std::nullopt;
        return levelFile(chapterLevel(*number), file->first);
    }
    return std::nullopt;
}

} // namespace content::ContentTree
