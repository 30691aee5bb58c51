/*
 * Turns the command line into calls on the publisher, the generator and the calendar, and their
 * results into text and an exit status. run() picks the command by the first argument; publish and
 * file then split the rest with Args, while calendar reads its year directly. Arguments are
 * checked before any content is made, so a usage error leaves nothing half written. Results and
 * progress go to out, problems to err.
 */
#include "ContentCli.h"

#include "ContentGenerator.h"
#include "DurableFile.h"
#include "Publisher.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <map>
#include <mutex>
#include <ostream>

namespace content::ContentCli {

namespace fs = std::filesystem;

namespace {

const char* Usage
    = "usage:\n"
      "  spotdiff-content publish OUT [--date DATE] [--from DATE --to DATE] [--event NAME | --no-event]\n"
      "                               [--chapters A-B | --chapters none] [--jobs N] [--content-area FILE] [--quiet]\n"
      "  spotdiff-content file PATH OUT [--date DATE] [--content-area FILE]\n"
      "  spotdiff-content calendar [YEAR]\n"
      "DATE: 2027-03-07 or 7_Mar_2027\n";

// The whole text must be a number: "12x" fails because parsing stops before the end, and empty
// text fails too. A minus sign is accepted, so callers check the range themselves.
std::optional<int> number(std::string_view s)
{
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
        return std::nullopt;
    return v;
}

// Flags with one value or none, in any order, and the operands left over.
struct Args {
    // Keyed by the flag with its dashes. A flag given twice keeps the later value.
    std::map<std::string, std::string> values;
    std::vector<std::string> switches;
    std::vector<std::string> operands;
    // Empty when the arguments parsed; callers must check it before using the rest. Parsing
    // carries on after a problem, so the last one found is reported.
    std::string problem;

    // Reading starts at `from`, which is 1 for the commands here so that the command name is not
    // taken as an operand.
    Args(const std::vector<std::string>& args, std::size_t from, std::initializer_list<const char*> withValue,
        std::initializer_list<const char*> withoutValue)
    {
        for (std::size_t i = from; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (!a.starts_with("--")) {
                operands.push_back(a);
                continue;
            }
            bool known = false;
            for (const char* name : withValue)
                if (a == name) {
                    known = true;
                    // The argument after the flag is consumed as its value whatever it looks like,
                    // and ++i keeps it from being read again as a flag or operand.
                    if (i + 1 >= args.size())
                        problem = a + " needs a value";
                    else
                        values[a] = args[++i];
                }
            for (const char* name : withoutValue)
                if (a == name) {
                    known = true;
                    switches.push_back(a);
                }
            if (!known)
                problem = "unknown flag " + a;
        }
    }
    // Null when the flag was not given, which differs from a flag given with an empty value. The
    // pointer is into this Args and lasts as long as it does.
    const std::string* value(const char* name) const
    {
        auto it = values.find(name);
        return it == values.end() ? nullptr : &it->second;
    }
    bool has(const char* name) const { return std::find(switches.begin(), switches.end(), name) != switches.end(); }
};

// Returns the exit status for a usage error, so a caller can report and leave in one statement.
int usage(std::ostream& err, const std::string& command, const std::string& problem)
{
    err << "spotdiff-content " << command << ": " << problem << "\n" << Usage;
    return 2;
}

// Reads --content-area; the built-in area when absent.
bool contentArea(const Args& a, levelgen::ContentArea& area, std::ostream& err)
{
    const std::string* file = a.value("--content-area");
    if (!file)
        return true;
    // A file that does not load is reported here, and callers return 1 for it, not the 2 of a
    // usage error: the command was well formed but its input was not usable.
    std::string why;
    auto loaded = levelgen::ContentArea::load(*file, &why);
    if (!loaded) {
        err << "spotdiff-content: " << why << "\n";
        return false;
    }
    area = *loaded;
    return true;
}

// True with `date` untouched when the flag is absent, so the caller must put the default there
// first. False means `problem` is filled and `date` still holds the default.
bool dateFlag(const Args& a, const char* name, Date& date, std::string& problem)
{
    const std::string* text = a.value(name);
    if (!text)
        return true;
    auto d = ContentDate::parse(*text);
    if (!d) {
        problem = std::string(name) + ": \"" + *text + "\" is not a date (2027-03-07 or 7_Mar_2027)";
        return false;
    }
    date = *d;
    return true;
}

int publish(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Args a(args, 1, { "--date", "--from", "--to", "--event", "--chapters", "--jobs", "--content-area" },
        { "--no-event", "--quiet" });
    if (!a.problem.empty())
        return usage(err, "publish", a.problem);
    if (a.operands.size() != 1)
        return usage(err, "publish", "give one folder to write the tree into");
    PublishOptions o;
    o.out = a.operands[0];
    // The order of the next steps matters: today is the default for --date, and the date that
    // results gives the defaults for --from and --to.
    o.date = ContentDate::today();
    std::string problem;
    if (!dateFlag(a, "--date", o.date, problem))
        return usage(err, "publish", problem);
    // With --date 2027-02-10 the range becomes 2027-02-01 to 2027-02-28; `last` finds the month's
    // length, leap years included. Giving just one of --from and --to keeps the other end of this
    // month.
    const auto ym = std::chrono::year_month { o.date.year(), o.date.month() };
    o.from = Date { ym / 1 };
    o.to = Date { ym / std::chrono::last };
    if (!dateFlag(a, "--from", o.from, problem) || !dateFlag(a, "--to", o.to, problem))
        return usage(err, "publish", problem);
    // Equal dates pass and mean a single day.
    if (o.to < o.from)
        return usage(err, "publish", "--to comes before --from");
    // Ten years are at most 3653 days, so 3660 lets a full ten years through and still stops a
    // mistyped year from asking for a huge tree.
    if (ContentDate::daysBetween(o.from, o.to) > 3660)
        return usage(err, "publish", "more than ten years of daily challenges");
    if (a.has("--no-event") && a.value("--event"))
        return usage(err, "publish", "--event and --no-event together");
    o.withEvent = !a.has("--no-event");
    if (const std::string* title = a.value("--event")) {
        o.eventTitle = *title;
        // Looked up now so that a misspelt title fails at once, with the known titles listed.
        if (!SeasonalCalendar::named(*title, o.date)) {
            std::string known;
            for (const std::string& t : SeasonalCalendar::titles())
                known += (known.empty() ? "" : ", ") + t;
            return usage(err, "publish", "no event \"" + *title + "\" in the calendar (" + known + ")");
        }
    }
    if (const std::string* chapters = a.value("--chapters")) {
        if (*chapters == "none") {
            // First after last is an empty range, which is how no chapters are expressed.
            o.firstChapter = 1;
            o.lastChapter = 0;
        }
        else {
            // "8-12" gives 8 and 12. "8" has no dash, so it serves as both ends and means one
            // chapter. "8-" and "-12" leave one side empty, which number() refuses.
            auto dash = chapters->find('-');
            auto first = number(chapters->substr(0, dash));
            auto last = dash == std::string::npos ? first : number(chapters->substr(dash + 1));
            // Checking the lower bound on first, the upper on last and their order is enough to
            // keep both ends in range.
            if (!first || !last || *first < ContentTree::FirstChapter || *last > ContentTree::LastChapter || *last < *first)
                return usage(err, "publish", "--chapters takes A-B within 6-27, or none");
            o.firstChapter = *first;
            o.lastChapter = *last;
        }
    }
    if (const std::string* jobs = a.value("--jobs")) {
        auto n = number(*jobs);
        if (!n || *n < 1 || *n > 256)
            return usage(err, "publish", "--jobs takes a number from 1 to 256");
        o.jobs = static_cast<unsigned>(*n);
    }
    // Left until the flags have passed, so a usage error is reported without reading the file.
    if (!contentArea(a, o.area, err))
        return 1;

    // Planned here as well for the totals: the size is the right-hand number in the progress
    // lines, and the paths give the file count in the summary.
    const auto units = Publisher::plan(o);
    const bool quiet = a.has("--quiet");
    std::mutex lock;
    std::size_t done = 0;
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::string> errors;
    bool ok = Publisher::publish(o, &errors, [&](const PublishUnit& unit) {
        // Holds the count and its line together, so lines from jobs that report at the same time
        // neither mix nor repeat a number. front() relies on a unit having at least one path.
        std::lock_guard guard(lock);
        ++done;
        if (!quiet)
            out << "[" << done << "/" << units.size() << "] " << unit.paths.front() << "\n" << std::flush;
    });
    for (const std::string& e : errors)
        err << "spotdiff-content publish: " << e << "\n";
    // The summary adds 0.5 before dropping the fraction, so 2.6 seconds shows as 3.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    auto event = Publisher::eventOf(o);
    out << "wrote " << Publisher::paths(units).size() << " files to " << o.out.string() << " in "
        << static_cast<int>(seconds + 0.5) << " s";
    if (event)
        out << "; event \"" << event->title << "\" " << ContentDate::eventDate(event->start) << " to "
            << ContentDate::eventDate(event->end);
    out << "\n";
    return ok ? 0 : 1;
}

int file(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Args a(args, 1, { "--date", "--content-area" }, {});
    if (!a.problem.empty())
        return usage(err, "file", a.problem);
    if (a.operands.size() != 2)
        return usage(err, "file", "give the path in the tree and the file to write");
    Date date = ContentDate::today();
    std::string problem;
    if (!dateFlag(a, "--date", date, problem))
        return usage(err, "file", problem);
    levelgen::ContentArea area;
    if (!contentArea(a, area, err))
        return 1;
    ContentFile f = ContentGenerator(area).make(a.operands[0], date);
    // Both an unknown path (404) and a level that could not be made (500) end here with exit
    // status 1. The output is not touched until the bytes are complete.
    if (f.status != 200) {
        err << "spotdiff-content file: " << f.status << " " << f.error << "\n";
        return 1;
    }
    std::string error;
    if (!writeDurably(a.operands[1], f.bytes, &error)) {
        err << "spotdiff-content file: " << error << "\n";
        return 1;
    }
    out << "wrote " << a.operands[1] << " (" << f.bytes.size() << " bytes)\n";
    return 0;
}

int calendar(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    int year = static_cast<int>(ContentDate::today().year());
    // args still holds the command itself, so two entries mean one year was given.
    if (args.size() > 2)
        return usage(err, "calendar", "give at most a year");
    if (args.size() == 2) {
        auto y = number(args[1]);
        if (!y || *y < 1000 || *y > 9998)
            return usage(err, "calendar", "\"" + args[1] + "\" is not a year");
        year = *y;
    }
    // The day before `end` is printed: an event whose end is 2027-01-02 is listed as running to
    // 1_Jan_2027.
    for (const SeasonalEvent& e : SeasonalCalendar::eventsStartingIn(year))
        out << e.title << ": " << ContentDate::key(e.start) << " to " << ContentDate::key(ContentDate::addDays(e.end, -1))
            << ", " << e.chapters << " chapters\n";
    return 0;
}

} // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Asking for help succeeds and prints to out; giving no command is an error, so the same text
    // goes to err with status 2.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        (args.empty() ? err : out) << Usage;
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "publish")
        return publish(args, out, err);
    if (args[0] == "file")
        return file(args, out, err);
    if (args[0] == "calendar")
        return calendar(args, out, err);
    return usage(err, args[0], "unknown command");
}

} // namespace content::ContentCli
