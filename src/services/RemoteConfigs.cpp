/*
 * Turns a JSON file into a Config record and the record into preference keys, led by two tables
 * that pair a JSON member with a store key, a struct field and a fallback. The first onEnable
 * writes the fallbacks when offline; otherwise it starts a coroutine that fetches the file and
 * hands it to readJson, which parses it, keeps it in remoteConfig and stores it. The coroutine is
 * static and finds the component again through Instance after its wait.
 */
#include "services/RemoteConfigs.h"

#include "core/Prefs.h"
#include "platform/ContentDownloads.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/services/SystemServices.h"
#include "platform/Scene.h"
#include "platform/Services.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <sstream>

namespace spotdiff {

namespace {

using Config = RemoteConfigs::Config;

// The name in the JSON file (member) and the name in the preference store (key) are held apart
// because they can differ. field points to a Config member, so one loop can read or fill the whole
// record.
struct TextField {
    const char* member;
    const char* key;
    std::string Config::*field;
    const char* fallback;
};
struct NumberField {
    const char* member;
    const char* key;
    std::int32_t Config::*field;
    int fallback;
};

const TextField kTexts[] = {
    {"ShowAds", "ShowAds", &Config::ShowAds, "True"},
    {"ShowAppOpenAd", "ShowAppOpenAd", &Config::ShowAppOpenAd, "True"},
    {"ShowBanner", "ShowBanner", &Config::ShowBanner, "True"},
    {"ShowInterstital", "ShowInterstital", &Config::ShowInterstital, "True"},
    {"ShowRewardedVideo", "ShowRewardedVideo", &Config::ShowRewardedVideo, "True"},
    {"ShowDailyPopupOnLaunch", "ShowDailyPopupOnLaunch", &Config::ShowDailyPopupOnLaunch, "True"},
    {"isChristmas", "isChristmas", &Config::isChristmas, "False"},
};
// Some rows have two spellings: NumberOfPause in the file is stored as Number_of_pause. Changing a
// key leaves the value saved under the old one unread, and setDefaultConfigValues repeats four of
// these keys as literals.
const NumberField kNumbers[] = {
    {"NumberOfLaunchForReview", "Number_of_launch_for_review", &Config::NumberOfLaunchForReview, 2},
    {"NumberOfLevelComplete", "Number_of_level_complete", &Config::NumberOfLevelComplete, 1},
    {"NumberOfLevelCompleteNextButton", "NumberOfLevelCompleteNextButton", &Config::NumberOfLevelCompleteNextButton, 1},
    {"NumberOfLevelFail", "Number_of_level_fail", &Config::NumberOfLevelFail, 1},
    {"NumberOfPause", "Number_of_pause", &Config::NumberOfPause, 1},
    {"NumberOfPauseDailyChallenge", "Number_of_pause_DailyChallenge", &Config::NumberOfPauseDailyChallenge, 1},
    {"NumberOfResume", "NumberOfResume", &Config::NumberOfResume, 1},
    {"NumberOfResumeDailyChallenge", "NumberOfResumeDailyChallenge", &Config::NumberOfResumeDailyChallenge, 1},
    {"NumberOfLives", "Number_of_lives", &Config::NumberOfLives, 3},
};

// Finds a row by its JSON member name. The callers pass literals from this file, so a miss means
// that a list and the table disagree, and the program stops instead of dropping a setting.
const TextField& text(const char* member)
{
    for (const TextField& f : kTexts)
        if (std::string_view(f.member) == member)
            return f;
    std::abort();
}
const NumberField& number(const char* member)
{
    for (const NumberField& f : kNumbers)
        if (std::string_view(f.member) == member)
            return f;
    std::abort();
}

// The store's order of writes: the record's fields, "Number_of_lives" between the pause and the
// daily-challenge thresholds.
// One commit for the whole record: every write is a synced commit of its own otherwise.
void writeRecord(const Config& c)
{
    prefs::Transaction record;
    auto put = [&](const TextField& f) { prefs::setString(f.key, c.*(f.field)); };
    auto putNumber = [&](const NumberField& f) { prefs::setInt(f.key, c.*(f.field)); };
    for (const char* m : {"ShowAds", "ShowAppOpenAd", "ShowBanner", "ShowInterstital", "ShowRewardedVideo",
                          "ShowDailyPopupOnLaunch"})
        put(text(m));
    // The order is spelled out because the table's differs: NumberOfLives is last in kNumbers but
    // sixth here. A number added to the table must be added here too, or it is parsed and never
    // stored.
    for (const char* m : {"NumberOfLaunchForReview", "NumberOfLevelComplete", "NumberOfLevelCompleteNextButton",
                          "NumberOfLevelFail", "NumberOfPause", "NumberOfLives", "NumberOfPauseDailyChallenge",
                          "NumberOfResume", "NumberOfResumeDailyChallenge"})
        putNumber(number(m));
    put(text("isChristmas"));
}

} // namespace

RemoteConfigs* RemoteConfigs::Instance = nullptr;

RemoteConfigs::RemoteConfigs() { Instance = this; }

// The constructor lets the newest object take Instance over, so an older one destroyed later must
// leave the pointer alone.
RemoteConfigs::~RemoteConfigs()
{
    if (Instance == this)
        Instance = nullptr;
}

void RemoteConfigs::onEnable()
{
    setProcess(true);
    if (m_launched)
        return;
    // Enabling the component again neither downloads a second time nor rewrites the defaults.
    m_launched = true;
    if (!Services::get().networkReachable()) {
        writeDefaults();
        return;
    }
    DownloadRemoteConfig();
}

void RemoteConfigs::update()
{
    if (Services::get().developer && Input::instance().keyDown("R"))
        writeJson();
}

void RemoteConfigs::DownloadRemoteConfig() { scene().startTask(&gameObject(), _checkJson("Remote.json", "Remote.json")); }

// The texts are taken by value because the coroutine outlives the call that starts it; references
// to the caller's temporaries would dangle after the first suspension.
Task RemoteConfigs::_checkJson(std::string path, std::string filename)
{
    Services& services = Services::get();
    // Ending here writes nothing, so the store keeps the values it had.
    if (!services.networkReachable() || !services.content)
        co_return;
    auto fetch = services.content->fetch(path, filename);
    // NOTE: a named awaiter, not a temporary: GCC 12 destroys a temporary awaiter twice when the
    // frame is destroyed at that suspension (the scene going away mid-download).
    WaitUntil arrived {[fetch] { return fetch->finished(); }};
    co_await arrived;
    if (fetch->succeeded()) {
        logInfo("remote Downloaded To " + fetch->destination().string());
        // The component may have gone during the wait; the downloaded file then stays on disk
        // without being applied.
        if (Instance) {
            if (Status s = Instance->readJson(filename); !s)
                logError(s.error());
        }
        co_return;
    }
    logInfo("remote not loaded");
    // A failed fetch removes the local copy but does not touch the store, so the settings applied
    // earlier stay in force.
    delFile(filename);
}

void RemoteConfigs::writeDefaults()
{
    Config defaults;
    for (const TextField& f : kTexts)
        defaults.*(f.field) = f.fallback;
    for (const NumberField& f : kNumbers)
        defaults.*(f.field) = f.fallback;
    // The stored lives are read before writeRecord puts the fallback 3 over them, and restored
    // afterwards: a store holding 5 ends with 5, and one without the key ends with 3.
    const bool hadLives = prefs::hasKey("Number_of_lives");
    const int lives = prefs::getInt("Number_of_lives");
    prefs::Transaction record;
    writeRecord(defaults);
    if (hadLives)
        prefs::setInt("Number_of_lives", lives);
}

void RemoteConfigs::setDefaultConfigValues()
{
    prefs::Transaction defaults;
    for (const char* key : {"ShowAds", "ShowAppOpenAd", "ShowBanner", "ShowInterstital", "ShowRewardedVideo"})
        if (!prefs::hasKey(key))
            prefs::setString(key, "True");
    const std::pair<const char*, int> numbers[] = {
        {"Number_of_launch_for_review", 2}, {"Number_of_level_complete", 1}, {"Number_of_level_fail", 1},
        {"Number_of_pause", 1}};
    for (auto [key, value] : numbers)
        if (!prefs::hasKey(key))
            prefs::setInt(key, value);
}

Result<Config> RemoteConfigs::parse(const std::string& body)
{
    using R = Result<Config>;
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded())
        return R::failure("not valid JSON");
    if (!doc.is_object())
        return R::failure("not a JSON object");
    // A member absent from the file keeps the struct's initial value, an empty text or 0, and not
    // the table's fallback. Members that no table names are ignored.
    Config c;
    for (const TextField& f : kTexts) {
        auto it = doc.find(f.member);
        if (it == doc.end())
            continue;
        if (!it->is_string())
            return R::failure(std::string("\"") + f.member + "\" must be a text");
        c.*(f.field) = it->get<std::string>();
    }
    for (const NumberField& f : kNumbers) {
        auto it = doc.find(f.member);
        if (it == doc.end())
            continue;
        // A JSON number written as 2.0 is a float to the library and is refused, although its
        // value is whole.
        if (!it->is_number_integer())
            return R::failure(std::string("\"") + f.member + "\" must be a whole number");
        auto v = it->get<long long>();
        // Large unsigned values need a test of their own because the signed copy wraps:
        // 18446744073709551615 becomes -1 in v and would pass the range check below.
        if (it->is_number_unsigned() && it->get<unsigned long long>() > static_cast<unsigned long long>(INT32_MAX))
            return R::failure(std::string("\"") + f.member + "\" is out of range");
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            return R::failure(std::string("\"") + f.member + "\" is out of range");
        c.*(f.field) = static_cast<std::int32_t>(v);
    }
    return R::success(std::move(c));
}

std::string RemoteConfigs::toJson(const Config& c)
{
    // The ordered type keeps the order of insertion; the plain json type would sort the members by
    // name.
    nlohmann::ordered_json doc;
    for (const char* m : {"ShowAds", "ShowAppOpenAd", "ShowBanner", "ShowInterstital", "ShowRewardedVideo",
                          "ShowDailyPopupOnLaunch"})
        doc[m] = c.*(text(m).field);
    for (const NumberField& f : kNumbers)
        doc[f.member] = c.*(f.field);
    doc["isChristmas"] = c.isChristmas;
    return doc.dump();
}

Status RemoteConfigs::readJson(const std::string& filename)
{
    std::filesystem::path file = Services::get().dataDir / filename;
    std::error_code ec;
    // With the error code the test does not throw, so a path that cannot be examined counts as no
    // file and leads to the defaults.
    if (!std::filesystem::is_regular_file(file, ec)) {
        writeDefaults();
        return Status::success();
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream body;
    body << in.rdbuf();
    if (in.bad())
        return Status::failure(file.string() + ": cannot be read");
    auto parsed = parse(body.str());
    if (!parsed.ok())
        return Status::failure(file.string() + ": " + parsed.error() + "; the stored configuration is kept");
    // Every failure returns before this line, with remoteConfig still holding the previous record.
    remoteConfig = std::move(parsed.value());
    logInfo("remoteConfig.ShowAds " + remoteConfig.ShowAds);
    prefs::Transaction record;
    writeRecord(remoteConfig);
    // An absent NumberOfLives also arrives here as 0. Only the store gets 3; remoteConfig keeps
    // the 0, and writeJson shows it.
    if (remoteConfig.NumberOfLives == 0)
        prefs::setInt("Number_of_lives", 3);
    return Status::success();
}

void RemoteConfigs::writeJson()
{
    if (SystemServices* system = Services::get().system)
        system->setClipboardText(toJson(remoteConfig));
}

void RemoteConfigs::delFile(const std::string& filename)
{
    std::error_code ec;
    // The error code is dropped on purpose: having no file to remove is an ordinary case.
    std::filesystem::remove(Services::get().dataDir / filename, ec);
}

} // namespace spotdiff
