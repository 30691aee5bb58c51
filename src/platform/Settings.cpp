/*
 * Finds the game's XDG folders and moves the operator's settings between a JSON file and the
 * fields of one shared object. load overlays the fields with what the file holds, and save writes
 * them all through a temporary file; both report failure by Status.
 */
#include "platform/Settings.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace spotdiff {

namespace {

// A variable that is unset, empty or relative is ignored. XDG_DATA_HOME=/data gives
// /data/spotdiff, but XDG_DATA_HOME=data falls back to .local/share/spotdiff under HOME, or under
// the current folder when HOME is missing too.
std::filesystem::path xdgHome(const char* variable, const char* fallback)
{
    if (const char* v = std::getenv(variable); v && *v && std::filesystem::path(v).is_absolute())
        return std::filesystem::path(v) / "spotdiff";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / fallback / "spotdiff";
}

} // namespace

std::filesystem::path defaultDataDir() { return xdgHome("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path defaultConfigDir() { return xdgHome("XDG_CONFIG_HOME", ".config"); }

Settings& Settings::get()
{
    static Settings settings;
    return settings;
}

Status Settings::load(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
        return Status::failure("settings file " + file.string() + " cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns parse exceptions off; bad text yields a discarded value, and the
    // return below leaves before any field has been touched.
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return Status::failure("settings file " + file.string() + " is not a JSON object; using the defaults");
    // A key that is absent or holds something other than a string leaves its target as it was.
    auto read = [&](const char* key, std::string& target) {
        if (doc.contains(key) && doc[key].is_string())
            target = doc[key].get<std::string>();
    };
    read("contentUrl", contentUrl);
    read("contentCaFile", contentCaFile);
    read("storeUrlAndroid", storeUrlAndroid);
    read("storeUrlIos", storeUrlIos);
    read("developerUrlAndroid", developerUrlAndroid);
    read("developerUrlIos", developerUrlIos);
    read("supportEmail", supportEmail);
    read("analyticsUrl", analyticsUrl);
    // The path passes through a string because read fills strings only; without the key the same
    // value comes back.
    std::string authoring = authoringFolder.string();
    read("authoringFolder", authoring);
    authoringFolder = authoring;
    return Status::success();
}

Status Settings::save(const std::filesystem::path& file) const
{
    nlohmann::json doc = {
        {"contentUrl", contentUrl}, {"contentCaFile", contentCaFile},     {"storeUrlAndroid", storeUrlAndroid},
        {"storeUrlIos", storeUrlIos},   {"supportEmail", supportEmail}, {"analyticsUrl", analyticsUrl},
        {"developerUrlAndroid", developerUrlAndroid}, {"developerUrlIos", developerUrlIos},
        {"authoringFolder", authoringFolder.string()},
    };
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // The text goes to a neighbouring .tmp file first, so the old settings stay in place until the
    // rename replaces them.
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(temp);
        out << doc.dump(2) << "\n";
        if (!out)
            return Status::failure("settings file " + file.string() + " cannot be written");
    }
    std::filesystem::rename(temp, file, ec);
    if (ec)
        return Status::failure("settings file " + file.string() + ": " + ec.message());
    return Status::success();
}

} // namespace spotdiff
