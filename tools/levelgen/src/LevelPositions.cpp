/*
 * Converts a level's timer settings and difference positions to JSON text and back. Coordinates
 * travel as strings holding numbers, while the time is a bare JSON number. Reading gives up only
 * when the text is not a JSON object; other faults are added to the caller's problem list and the
 * field keeps its default.
 */
#include "LevelPositions.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace levelgen {

std::string formatFloat(float value)
{
    if (value == 0.0f)
        value = 0.0f; // folds -0 into 0
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same float,
    // whatever the locale: 0.1f becomes "0.1".
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::optional<float> parseFloat(std::string_view text)
{
    // A trailing carriage return is tolerated, as the game's number conversion does.
    while (!text.empty() && (text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    // from_chars accepts a minus sign but no leading plus or spaces, so these are stripped first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    float v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up, so "12px" fails. from_chars also reads "inf" and "nan",
    // which the isfinite test turns away.
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::string LevelPositions::toJson() const
{
    std::string out = "{\"istimer\":";
    out += istimer ? "true" : "false";
    out += ",\"time\":";
    out += formatFloat(time);
    out += ",\"levelsData\":[";
    for (std::size_t i = 0; i < levelsData.size(); ++i) {
        if (i)
            out += ',';
        // The quotes around the numbers are required: fromJson reports a bare number here as a
        // problem.
        out += "{\"x\":\"" + formatFloat(levelsData[i].x) + "\",\"y\":\"" + formatFloat(levelsData[i].y) + "\"}";
    }
    out += "]}";
    return out;
}

std::optional<LevelPositions> LevelPositions::fromJson(std::string_view text, std::vector<std::string>* problems)
{
    auto report = [&](std::string msg) {
        if (problems)
            problems->push_back(std::move(msg));
    };
    // The last argument turns exceptions off, so bad text comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        report("the positions file is not valid JSON");
        return std::nullopt;
    }
    if (!j.is_object()) {
        report("the positions file is not a JSON object");
        return std::nullopt;
    }
    LevelPositions pos;
    if (auto it = j.find("istimer"); it != j.end()) {
        if (it->is_boolean())
            pos.istimer = it->get<bool>();
        else
            report("\"istimer\" must be true or false");
    }
    if (auto it = j.find("time"); it != j.end()) {
        if (it->is_number())
            pos.time = it->get<float>();
        else
            report("\"time\" must be a number");
    }
    auto list = j.find("levelsData");
    // A missing list is not reported; the result simply has no positions.
    if (list == j.end())
        return pos;
    if (!list->is_array()) {
        report("\"levelsData\" must be an array");
        return pos;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto& e = (*list)[i];
        DifferencePosition p;
        for (const char* key : { "x", "y" }) {
            std::string where = "difference " + std::to_string(i + 1) + ": \"" + key + "\"";
            auto it = e.is_object() ? e.find(key) : e.end();
            if (!e.is_object() || it == e.end()) {
                report(where + " is missing");
                continue;
            }
            if (!it->is_string()) {
                report(where + " must be a string holding a number, found " + it->dump());
                continue;
            }
            auto v = parseFloat(it->get<std::string>());
            if (!v) {
                report(where + " is not a number: " + it->dump());
                continue;
            }
            (key[0] == 'x' ? p.x : p.y) = *v;
        }
        // An entry is kept even when a coordinate failed, so indexes still match the file's order.
        pos.levelsData.push_back(p);
    }
    return pos;
}

} // namespace levelgen
