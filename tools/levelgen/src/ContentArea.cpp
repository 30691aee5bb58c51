/*
 * Reads the picture and marker geometry from a JSON object, refusing a file that lacks a required
 * size or holds one that is not above 0. The first problem ends the load and is the one described
 * in the optional error string.
 */
#include "ContentArea.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <utility>

namespace levelgen {

std::optional<ContentArea> ContentArea::load(const std::filesystem::path& file, std::string* error)
{
    std::ifstream in(file);
    if (!in) {
        if (error)
            *error = "cannot open " + file.string();
        return std::nullopt;
    }
    // With exceptions turned off, malformed text comes back as a discarded value, so it is handled
    // together with JSON that is not an object.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error)
            *error = file.string() + " is not a JSON object";
        return std::nullopt;
    }
    ContentArea area;
    // Returns false for a missing, non-numeric or non-positive value alike; the chained calls
    // below therefore stop at the first bad key and its message is not overwritten.
    auto number = [&](const char* key, double& out) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number()) {
            if (error)
                *error = file.string() + ": missing number \"" + key + "\"";
            return false;
        }
        out = it->get<double>();
        if (out <= 0 && error)
            *error = file.string() + ": \"" + key + "\" must be above 0";
        return out > 0;
    };
    double pw = 0, ph = 0;
    if (!number("contentWidth", area.contentWidth) || !number("contentHeight", area.contentHeight)
        || !number("markerSize", area.markerSize) || !number("pictureWidth", pw) || !number("pictureHeight", ph))
        return std::nullopt;
    area.pictureWidth = static_cast<int>(pw);
    area.pictureHeight = static_cast<int>(ph);
    // The thumbnail's size is optional: a file without it keeps the default.
    for (auto [key, out] : { std::pair { "thumbnailWidth", &area.thumbnailWidth }, { "thumbnailHeight", &area.thumbnailHeight } }) {
        if (!j.contains(key))
            continue;
        double size = 0;
        if (!number(key, size))
            return std::nullopt;
        *out = static_cast<int>(size);
    }
    return area;
}

} // namespace levelgen
