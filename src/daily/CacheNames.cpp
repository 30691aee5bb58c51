/*
 * Builds the text keys and cache file names of the daily and event content, and turns names taken
 * from outside into single file names and back. An event name grows in steps: eventChapterPrefix()
 * joins the raw parts, eventLevelName() adds the level, and eventLevelFile() or postcardFile()
 * escapes the whole result once. The functions share no mutable state, so they can be called in
 * any order.
 */
#include "daily/CacheNames.h"

namespace spotdiff::CacheNames {

namespace {

const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// Takes an unsigned char because a plain char may be signed: bytes of 0x80 and above would then be
// negative, count as below 0x20 and be escaped.
bool needsEscape(unsigned char c) { return c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == '%'; }

// Writes the high half first, so "/" (0x2F) becomes "%2F".
void appendEscaped(std::string& out, unsigned char c)
{
    static const char hex[] = "0123456789ABCDEF";
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 15];
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string year4(int year)
{
    // Pads on the left to four digits, so 27 gives "0027"; longer years are not cut.
    std::string y = std::to_string(year);
    return std::string(y.size() < 4 ? 4 - y.size() : 0, '0') + y;
}

} // namespace

std::string dateKey(int year, int month, int day)
{
    // A month outside 1..12 leaves the name empty instead of reading past the table: day 7, month
    // 13 of 2027 gives "7__2027".
    const char* name = month >= 1 && month <= 12 ? kShortMonths[month - 1] : "";
    return std::to_string(day) + "_" + name + "_" + year4(year);
}

std::string dateKey(const LocalDateTime& t) { return dateKey(t.year, t.month, t.day); }

std::string monthKey(int year, int month)
{
    const char* name = month >= 1 && month <= 12 ? kLongMonths[month - 1] : "";
    return std::string(name) + " " + year4(year);
}

std::string chapterName(int number) { return "Chapter" + std::to_string(number); }

std::string eventChapterPrefix(const std::string& title, const std::string& startDate, const std::string& chapter)
{
    return title + "," + startDate + "," + chapter;
}

std::string eventLevelName(const std::string& prefix, int level) { return prefix + "," + std::to_string(level); }

std::string eventLevelFile(const std::string& prefix, int level, const std::string& extension)
{
    return fileSafe(eventLevelName(prefix, level) + extension);
}

std::string postcardFile(const std::string& prefix) { return fileSafe("Postcard_" + prefix + ".jpg"); }

std::string fileSafe(const std::string& name)
{
    // Both names consist of dots, which needsEscape() lets through, so they are escaped whole
    // here: ".." becomes "%2E%2E".
    if (name == "." || name == "..") {
        std::string out;
        for (char c : name)
            appendEscaped(out, static_cast<unsigned char>(c));
        return out;
    }
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (needsEscape(static_cast<unsigned char>(c)))
            appendEscaped(out, static_cast<unsigned char>(c));
        else
            out += c;
    }
    return out;
}

std::string fileUnsafe(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        int hi = 0, lo = 0;
        // A "%" without two hex digits after it is copied as it stands. Decoded output is not read
        // again, so "%2541" yields "%41" and stops there.
        if (name[i] == '%' && i + 2 < name.size() && (hi = hexValue(name[i + 1])) >= 0 &&
            (lo = hexValue(name[i + 2])) >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += name[i];
        }
    }
    return out;
}

} // namespace spotdiff::CacheNames
