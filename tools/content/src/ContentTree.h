#pragma once

#include "ContentDate.h"
#include "LevelPlan.h"
#include "SeasonalCalendar.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace content {

// Which of a level's three files a path names.
enum class LevelFileRole { Picture, Differences, Positions };

// A level of the content tree: the name it is seeded from and what it asks of the generator.
struct LevelRecipe {
    std::string name; // unique in the tree: "DailyChallenges/7_Mar_2027", "Chapters/Chapter6/101", …
    int number = 1; // the level's number for the generator's streams
    levelgen::LevelPlan plan;
};

struct PostcardRecipe {
    std::string name; // the seed's name
    std::string title; // lettered on the card
    int chapter = 1;
    levelgen::Theme theme = levelgen::Theme::Meadow;
};

// What one path of the content tree is.
struct ContentItem {
    enum class Kind { LevelFile, Postcard, EventData, RemoteConfig };
    Kind kind = Kind::RemoteConfig;
    LevelFileRole role = LevelFileRole::Picture; // LevelFile
    LevelRecipe level; // LevelFile
    PostcardRecipe postcard; // Postcard
    SeasonalEvent event; // EventData, and the event a LevelFile or Postcard belongs to
};

// The content tree's paths, relative to its root:
//   DailyChallenges/{Original/D.jpg, Differences/D.png, Positions/D.json}   D a date key, any date
//   Events/EventData.json                                                     the event current or next at `today`
//   Events/Chapter<k>/{Original/<i>.jpg, Differences/<i>.png, Positions/<i>.json, Postcard.jpg}
//                                                                              k within that event, i 1..9
//   Chapters/Chapter<c>/{<n>.jpg, d<n>.png, <n>.json}                          c 6..27, n among the chapter's 20 levels
//   Remote.json
namespace ContentTree {

constexpr int FirstChapter = 6; // chapters 1 to 5 ship with the game
constexpr int LastChapter = 27;
constexpr int LevelsPerChapter = 20;
constexpr int LevelsPerEventChapter = 9;

// What `path` names on `today`; nullopt when it names nothing.
std::optional<ContentItem> resolve(std::string_view path, Date today);

// What each level and postcard of the tree asks of the generator.
LevelRecipe dailyChallenge(Date date);
LevelRecipe eventLevel(const SeasonalEvent& event, int chapter, int index);
LevelRecipe chapterLevel(int number);
PostcardRecipe postcard(const SeasonalEvent& event, int chapter);

// The path of each file: a day's, an event level's (chapter k, level i), a postcard's, a chapter level's.
std::string dailyPath(Date date, LevelFileRole role);
std::string eventPath(int chapter, int index, LevelFileRole role);
std::string postcardPath(int chapter);
std::string chapterPath(int number, LevelFileRole role);

// The seed a name stands for (FNV-1a, 64 bits): the same name, the same seed on every machine.
std::uint64_t seedOf(std::string_view name);

} // namespace ContentTree

} // namespace content
