#pragma once
// The names that tie the content server's paths to the files of the data folder: date and month
// keys, chapter names, the event chapter prefix and event level names, and the cache file names
// built from them.
//
// NOTE: an event's title and start date come from a file the operator writes and go into file names.
// fileSafe() escapes exactly what could reach outside the data folder or break a name — "/", "\",
// control characters (NUL included), the escape character "%" itself, and a whole name of "." or
// ".." — as "%" and two hex digits, reversibly (fileUnsafe). Every other character, spaces and commas
// included, stays as it is.
#include "platform/Clock.h"

#include <string>

namespace spotdiff::CacheNames {

// "7_Mar_2027": day without a leading zero, the English short month name, the four-digit year.
std::string dateKey(int year, int month, int day);
std::string dateKey(const LocalDateTime& t);
// "March 2027".
std::string monthKey(int year, int month);
// "Chapter" + number, no padding.
std::string chapterName(int number);
// Title + "," + start date + "," + chapter name, as they stand.
std::string eventChapterPrefix(const std::string& title, const std::string& startDate, const std::string& chapter);
// Prefix + "," + level (1..9).
std::string eventLevelName(const std::string& prefix, int level);

// Cache names in the data folder (every piece that came from outside passed through fileSafe).
std::string eventLevelFile(const std::string& prefix, int level, const std::string& extension); // ".jpg" ...
std::string postcardFile(const std::string& prefix);

// The escaping of names taken from outside; fileUnsafe(fileSafe(s)) == s for every s.
std::string fileSafe(const std::string& name);
std::string fileUnsafe(const std::string& name);

} // namespace spotdiff::CacheNames
