#pragma once

#include "ContentArea.h"
#include "ContentTree.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace content {

struct PublishOptions {
    std::filesystem::path out;
    Date date; // the day the tree is for: which event it holds
    Date from; // the daily challenges, both ends included
    Date to;
    bool withEvent = true;
    std::optional<std::string> eventTitle; // an event of the calendar by title; else the one current or next at `date`
    int firstChapter = ContentTree::FirstChapter; // chapters 6 to 27; none when last < first
    int lastChapter = ContentTree::LastChapter;
    unsigned jobs = 1;
    levelgen::ContentArea area;
};

// One piece of publishing work: a level's three files, or one file on its own.
struct PublishUnit {
    std::vector<std::string> paths; // a level: picture, differences, positions
    ContentItem item; // for a level, the item of its picture
};

// Writes the content tree as static files, for any web server or CDN to serve as they are.
class Publisher {
public:
    // The event the options name; nullopt when they name none (no event, or an unknown title).
    static std::optional<SeasonalEvent> eventOf(const PublishOptions& options);
    // Everything the tree holds, in a fixed order.
    static std::vector<PublishUnit> plan(const PublishOptions& options);
    // Every path of the plan.
    static std::vector<std::string> paths(const std::vector<PublishUnit>& units);

    // Makes and writes every unit, `options.jobs` at a time. Each file goes in through a
    // temporary name, so a server never serves half a file. `progress` (if set) hears each
    // finished unit, from the worker that made it. False when anything failed, with the
    // failures in `errors`.
    static bool publish(const PublishOptions& options, std::vector<std::string>* errors = nullptr,
        const std::function<void(const PublishUnit&)>& progress = {});
};

} // namespace content
