/*
 * Turns the arguments into a CommandLine record and carries out the two commands that run without
 * the game, prefs and analytics. parse makes one pass over the arguments, picks a mode, fills the
 * game options or collects the prefs words, and then checks the shape of those words.
 * runPrefsCommand relies on that check: it indexes the words and converts the number without
 * testing them again. Both commands work in the given data folder, or the default one, and return
 * 0 for done and 1 for failed.
 */
#include "app/CommandLine.h"

#include "app/Game.h"
#include "platform/DurableFolder.h"
#include "platform/PreferenceStore.h"
#include "platform/Settings.h"
#include "services/AnalyticsSummary.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <climits>
#include <fstream>
#include <iostream>

namespace spotdiff {

const char* CommandLine::usage()
{
    return "usage:\n"
           "  spotdiff [--data-dir DIR] [--content-url URL] [--offline] [--now YYYY-MM-DDTHH:MM]\n"
           "           [--headless] [--fixed-step] [--script FILE] [--developer] [--version] [--help]\n"
           "  spotdiff prefs [--data-dir DIR]                      print the preference store as JSON\n"
           "  spotdiff prefs [--data-dir DIR] set KEY INT          write an integer\n"
           "  spotdiff prefs [--data-dir DIR] set-string KEY TEXT  write a string\n"
           "  spotdiff prefs [--data-dir DIR] export FILE          back the store up as JSON\n"
           "  spotdiff prefs [--data-dir DIR] import FILE          restore the store from such a file\n"
           "  spotdiff analytics [--data-dir DIR]                  per-level summary of the analytics file\n"
           "A key keeps the type it has. Script points (tap-at, drag, pinch) are a screenshot's pixels:\n"
           "1080x1920, (0, 0) at the top left, y down.\n";
}

Result<CommandLine> CommandLine::parse(const std::vector<std::string>& args)
{
    using R = Result<CommandLine>;
    CommandLine cl;
    size_t i = 0;
    if (!args.empty() && args[0] == "prefs") {
        cl.mode = Mode::Prefs;
        // The mode word is consumed here; if the loop met it again, "prefs" itself would land in
        // prefsArgs as the command.
        i = 1;
    } else if (!args.empty() && args[0] == "analytics") {
        cl.mode = Mode::Analytics;
        i = 1;
    }
    // The flag's value: the next argument, unless that is missing or is itself a flag (a folder
    // that really starts with "--" is given as ./--name).
    auto value = [&](const std::string&) -> std::optional<std::string> {
        if (i + 1 >= args.size() || args[i + 1].starts_with("--"))
            return std::nullopt;
        // Steps i onto the value, so the loop's own ++i passes it. With {"--data-dir", "d",
        // "--offline"} the flag at 0 takes "d", i becomes 1, and the next turn reads "--offline"
        // at 2.
        return args[++i];
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Tested before the modes, so the flag also works behind prefs or analytics.
        if (a == "--data-dir") {
            auto v = value(a);
            if (!v)
                return R::failure("--data-dir needs a folder");
            cl.game.dataDir = *v;
        } else if (a == "prefs" && cl.mode == Mode::Play) {
            cl.mode = Mode::Prefs; // `spotdiff --data-dir DIR prefs ...` reads as well
        } else if (a == "analytics" && cl.mode == Mode::Play) {
            cl.mode = Mode::Analytics;
        } else if (cl.mode == Mode::Prefs) {
            // Every other word now belongs to the command, even one that starts with "--": `prefs
            // set-string KEY --offline` stores the text "--offline". Game flags are therefore
            // understood only in front of the word prefs.
            cl.prefsArgs.push_back(a);
        } else if (cl.mode == Mode::Analytics) {
            return R::failure("analytics: unknown argument \"" + a + "\"");
        } else if (a == "--content-url") {
            auto v = value(a);
            if (!v)
                return R::failure("--content-url needs an address");
            cl.game.contentUrl = *v;
        } else if (a == "--offline") {
            cl.game.offline = true;
        } else if (a == "--now") {
            auto v = value(a);
            // A missing value and one that Clock cannot read both end as an empty t, so one
            // message covers both.
            auto t = v ? Clock::parse(*v) : std::nullopt;
            if (!t)
                return R::failure("--now needs a local date and time like 2026-12-24T09:30");
            cl.game.now = t;
        } else if (a == "--headless") {
            cl.game.headless = true;
        } else if (a == "--fixed-step") {
            cl.game.fixedStep = true;
        } else if (a == "--script") {
            auto v = value(a);
            if (!v)
                return R::failure("--script needs a file");
            cl.game.script = *v;
        } else if (a == "--developer") {
            cl.game.developer = true;
        } else if (a == "--version") {
            // The loop goes on after this, so the last of --version and --help wins, and an
            // unknown argument behind them still fails the whole parse.
            cl.mode = Mode::Version;
        } else if (a == "--help" || a == "-h") {
            cl.mode = Mode::Help;
        } else {
            return R::failure("unknown argument \"" + a + "\"");
        }
    }
    if (cl.mode == Mode::Prefs && !cl.prefsArgs.empty()) {
        const auto& p = cl.prefsArgs;
        if (p[0] == "set") {
            int parsed = 0;
            if (p.size() != 3)
                return R::failure("prefs set needs KEY INT");
            // from_chars reports missing digits or overflow in ec and stops at the first character
            // it cannot use. "2147483648" fails by ec with a 32-bit int, "12x" leaves end at the
            // x, and "+5" is refused because only a minus sign is taken.
            auto [end, ec] = std::from_chars(p[2].data(), p[2].data() + p[2].size(), parsed);
            if (ec != std::errc() || end != p[2].data() + p[2].size())
                return R::failure("prefs set: \"" + p[2] + "\" is not a whole number");
        } else if (p[0] == "set-string") {
            if (p.size() != 3)
                return R::failure("prefs set-string needs KEY TEXT (quote a TEXT with spaces)");
        } else if (p[0] == "export" || p[0] == "import") {
            if (p.size() != 2)
                return R::failure("prefs " + p[0] + " needs FILE");
        } else {
            return R::failure("prefs: unknown command \"" + p[0] + "\"");
        }
    }
    return R::success(std::move(cl));
}

namespace {

nlohmann::json toJson(const std::vector<PreferenceStore::Entry>& entries)
{
    // Starts as an object, since a default json value is null: an empty store then prints {} and
    // can be read back by import.
    nlohmann::json out = nlohmann::json::object();
    for (auto& e : entries) {
        if (auto* v = std::get_if<int>(&e.value))
            out[e.key] = *v;
        else
            out[e.key] = std::get<std::string>(e.value);
    }
    return out;
}

// The entries of a backup: one JSON object whose values are ints (within int's range) or strings.
Result<std::vector<PreferenceStore::Entry>> readBackup(const std::filesystem::path& file)
{
    using R = Result<std::vector<PreferenceStore::Entry>>;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return R::failure("cannot read " + file.string());
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded())
        return R::failure(file.string() + " is not JSON");
    if (!doc.is_object())
        return R::failure(file.string() + " is not a JSON object of keys and values");
    std::vector<PreferenceStore::Entry> entries;
    for (auto& [key, value] : doc.items()) {
        // An unsigned number beyond long long's range would wrap when read as long long:
        // 18446744073709551615 reads as -1 and would pass the range test, so the extra test on the
        // unsigned value refuses it. 2.0 and true are not integers here and are refused as well.
        // One bad value fails the whole backup.
        if (value.is_string())
            entries.push_back({key, value.get<std::string>()});
        else if (value.is_number_integer() && value.get<long long>() >= INT_MIN && value.get<long long>() <= INT_MAX &&
                 !(value.is_number_unsigned() && value.get<unsigned long long>() > INT_MAX))
            entries.push_back({key, static_cast<int>(value.get<long long>())});
        else
            return R::failure(file.string() + ": the value of \"" + key + "\" is neither a whole number (of int's range) nor a string");
    }
    return R::success(std::move(entries));
}

} // namespace

// The folder's kind, the presence of a store to read and the backup to import are checked before
// the data folder is made or the store is opened for writing. A command refused by these early
// checks leaves no new folder or store behind.
int runPrefsCommand(const CommandLine& command)
{
    std::filesystem::path dataDir = command.game.dataDir.empty() ? defaultDataDir() : command.game.dataDir;
    std::filesystem::path file = Game::storeFile(dataDir);
    const auto& p = command.prefsArgs;
    std::error_code ec;
    if (std::filesystem::exists(dataDir, ec) && !std::filesystem::is_directory(dataDir, ec)) {
        // The game refuses such a folder; printing an empty store for it would hide that.
        std::cerr << "spotdiff: cannot use the data folder " << dataDir.string() << ": it is not a folder\n";
        return 1;
    }
    const bool reading = p.empty() || p[0] == "export";
    if (reading && !std::filesystem::exists(file)) {
        if (p.empty()) {
            std::cout << "{}\n"; // nothing stored yet; do not make a store just to print it
            return 0;
        }
        // Unlike a print, an export without a store fails, so the caller does not count on a
        // backup that was never written.
        std::cerr << "spotdiff: nothing to export: there is no store at " << file.string() << "\n";
        return 1;
    }
    std::vector<PreferenceStore::Entry> restored;
    if (!p.empty() && p[0] == "import") {
        auto backup = readBackup(p[1]);
        if (!backup.ok()) {
            std::cerr << "spotdiff: prefs import: " << backup.error() << "\n";
            return 1;
        }
        restored = std::move(backup.value());
    }
    if (!reading) {
        if (Result<int> made = createFolderDurably(dataDir); !made.ok()) {
            std::cerr << "spotdiff: cannot make the data folder: " << made.error() << "\n";
            return 1;
        }
    }
    auto store = reading ? PreferenceStore::openReadOnly(file) : PreferenceStore::open(file);
    if (!store.ok()) {
        std::cerr << "spotdiff: " << store.error() << "\n";
        return 1;
    }
    PreferenceStore& prefs = *store.value();
    // Ill-formed UTF-8 in a stored text is replaced by U+FFFD; the default handler would throw
    // from dump.
    const std::string dump = toJson(prefs.all()).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (p.empty()) {
        std::cout << dump;
        return 0;
    }
    if (p[0] == "export") {
        // Written beside the target and renamed over it, so a backup is never half written.
        const std::filesystem::path target = p[1];
        std::filesystem::path temporary = target;
        // += adds to the file name and keeps its extension, so b.json goes through b.json.partial
        // in the same folder; a rename across file systems could fail.
        temporary += ".partial";
        {
            // The block closes the stream before the rename. The flush brings a late write error,
            // such as a full disk, into the test of out.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << dump;
            out.flush();
            if (!out) {
                std::cerr << "spotdiff: prefs export: cannot write " << temporary.string() << "\n";
                std::filesystem::remove(temporary, ec);
                return 1;
            }
        }
        std::filesystem::rename(temporary, target, ec);
        if (ec) {
            std::cerr << "spotdiff: prefs export: cannot write " << target.string() << ": " << ec.message() << "\n";
            return 1;
        }
        return 0;
    }
    if (p[0] == "import") {
        if (Status s = prefs.replaceAll(restored); !s) {
            std::cerr << "spotdiff: " << s.error() << "\n";
            return 1;
        }
        return 0;
    }
    // A key keeps its type: the game reads a key as the type it wrote, and an integer turned into
    // a text reads as 0 (a player's coins gone).
    const bool asInt = p[0] == "set";
    // Only set and set-string get this far, as parse lets no other command through. A key that is
    // not stored yet matches no entry, so either type may create it.
    for (const auto& e : prefs.all()) {
        if (e.key != p[1] || std::holds_alternative<int>(e.value) == asInt)
            continue;
        std::cerr << "spotdiff: prefs " << p[0] << ": " << p[1] << " holds "
                  << (asInt ? "a text; set it with set-string" : "an integer; set it with set") << "\n";
        return 1;
    }
    // stoi throws on a text that is no number or out of range; parse has already let only a whole
    // int through.
    Status s = asInt ? prefs.setInt(p[1], std::stoi(p[2])) : prefs.setString(p[1], p[2]);
    if (!s) {
        std::cerr << "spotdiff: " << s.error() << "\n";
        return 1;
    }
    return 0;
}

} // namespace spotdiff

namespace spotdiff {

int runAnalyticsCommand(const CommandLine& command)
{
    std::filesystem::path dataDir = command.game.dataDir.empty() ? defaultDataDir() : command.game.dataDir;
    std::filesystem::path file = dataDir / "analytics.jsonl";
    std::ifstream in(file);
    if (!in) {
        std::cerr << "spotdiff: no analytics file at " << file.string() << "\n";
        return 1;
    }
    AnalyticsSummary summary = AnalyticsSummary::read(in);
    summary.print(std::cout);
    // Broken lines do not fail the command: they are counted, reported on stderr, and the exit
    // code stays 0. Only a file that cannot be opened gives 1.
    if (summary.skippedLines > 0)
        std::cerr << "spotdiff: skipped " << summary.skippedLines << " broken line(s) in " << file.string() << "\n";
    return 0;
}

} // namespace spotdiff
