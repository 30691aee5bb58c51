/*
 * Lists the files a publishing run should write and then makes them on several threads. plan turns
 * the options into units, each pairing one content item with the paths it fills: three for a
 * level, one for the rest. publish lets its workers take units from a shared counter, generate
 * them and write them below the output folder. A failed unit adds a message to a shared list and
 * does not stop the others.
 */
#include "Publisher.h"

#include "ContentGenerator.h"
#include "DurableFile.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace content {

namespace fs = std::filesystem;

namespace {

constexpr LevelFileRole Roles[] = { LevelFileRole::Picture, LevelFileRole::Differences, LevelFileRole::Positions };

// `paths` must be in the order of Roles, because publish pairs path r with Roles[r]. The item's
// role keeps its default, since one unit covers all three files.
PublishUnit levelUnit(LevelRecipe recipe, std::vector<std::string> paths)
{
    PublishUnit u;
    u.paths = std::move(paths);
    u.item.kind = ContentItem::Kind::LevelFile;
    u.item.level = std::move(recipe);
    return u;
}

bool writeBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes, std::string& error)
{
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        error = "cannot make " + file.parent_path().string() + ": " + ec.message();
        return false;
    }
    return writeDurably(file, bytes, &error);
}

} // namespace

std::optional<SeasonalEvent> Publisher::eventOf(const PublishOptions& options)
{
    // An empty result makes plan leave out the event's data, levels and postcards together.
    if (!options.withEvent)
        return std::nullopt;
    if (options.eventTitle)
        return SeasonalCalendar::named(*options.eventTitle, options.date);
    return SeasonalCalendar::currentOrNext(options.date);
}

std::vector<PublishUnit> Publisher::plan(const PublishOptions& options)
{
    std::vector<PublishUnit> units;
    PublishUnit remote;
    remote.paths = { "Remote.json" };
    remote.item.kind = ContentItem::Kind::RemoteConfig;
    units.push_back(std::move(remote));

    // Both end dates are included; a `from` later than `to` gives no days.
    for (Date d = options.from; d <= options.to; d = ContentDate::addDays(d, 1)) {
        std::vector<std::string> paths;
        for (LevelFileRole role : Roles)
            paths.push_back(ContentTree::dailyPath(d, role));
        units.push_back(levelUnit(ContentTree::dailyChallenge(d), std::move(paths)));
    }

    if (auto event = eventOf(options)) {
        PublishUnit data;
        data.paths = { "Events/EventData.json" };
        data.item.kind = ContentItem::Kind::EventData;
        data.item.event = *event;
        units.push_back(std::move(data));
        // Each chapter adds nine level units and a card, so an event of 3 chapters comes to 31
        // units with its data file.
        for (int c = 1; c <= event->chapters; ++c) {
            for (int i = 1; i <= ContentTree::LevelsPerEventChapter; ++i) {
                std::vector<std::string> paths;
                for (LevelFileRole role : Roles)
                    paths.push_back(ContentTree::eventPath(c, i, role));
                units.push_back(levelUnit(ContentTree::eventLevel(*event, c, i), std::move(paths)));
            }
            PublishUnit card;
            card.paths = { ContentTree::postcardPath(c) };
            card.item.kind = ContentItem::Kind::Postcard;
            card.item.postcard = ContentTree::postcard(*event, c);
            card.item.event = *event;
            units.push_back(std::move(card));
        }
    }

    for (int c = options.firstChapter; c <= options.lastChapter; ++c) {
        for (int j = 1; j <= ContentTree::LevelsPerChapter; ++j) {
            // Level numbers run on across chapters: chapter 6 starts at 5 * 20 + 1 = 101.
            const int n = (c - 1) * ContentTree::LevelsPerChapter + j;
            std::vector<std::string> paths;
            for (LevelFileRole role : Roles)
                paths.push_back(ContentTree::chapterPath(n, role));
            units.push_back(levelUnit(ContentTree::chapterLevel(n), std::move(paths)));
        }
    }
    return units;
}

std::vector<std::string> Publisher::paths(const std::vector<PublishUnit>& units)
{
    std::vector<std::string> all;
    for (const PublishUnit& u : units)
        all.insert(all.end(), u.paths.begin(), u.paths.end());
    return all;
}

bool Publisher::publish(const PublishOptions& options, std::vector<std::string>* errors,
    const std::function<void(const PublishUnit&)>& progress)
{
    const std::vector<PublishUnit> units = plan(options);
    const ContentGenerator generator(options.area);
    std::atomic<std::size_t> next { 0 };
    std::mutex lock;
    std::vector<std::string> failures;

    auto work = [&] {
        // The atomic increment hands each index to one worker only, so no unit is made twice.
        // Workers may overshoot the end, which just stops them.
        for (std::size_t k = next++; k < units.size(); k = next++) {
            const PublishUnit& unit = units[k];
            std::string error;
            bool ok = true;
            if (unit.item.kind == ContentItem::Kind::LevelFile) {
                // The level is made once and its three files are taken from that result. The first
                // write that fails skips the remaining files of the level.
                auto level = generator.makeLevel(unit.item.level, &error);
                ok = level.has_value();
                for (std::size_t r = 0; ok && r < unit.paths.size(); ++r)
                    ok = writeBytes(options.out / unit.paths[r], level->file(Roles[r]), error);
            }
            else {
                ContentFile f = generator.make(unit.item);
                ok = f.status == 200 && writeBytes(options.out / unit.paths.front(), f.bytes, error);
                // With a status other than 200 nothing is written, so the message comes from the
                // generator; otherwise `error` keeps what writeBytes reported.
                if (f.status != 200)
                    error = f.error;
            }
            if (!ok) {
                std::lock_guard guard(lock);
                failures.push_back(error);
            }
            // The callback runs on the worker threads outside the lock, for failed units too, so
            // it must cope with calls at the same time.
            if (progress)
                progress(unit);
        }
    };
    std::vector<std::thread> workers;
    // There are never more workers than units, and at least one: 8 jobs for 3 units gives 3, and 0
    // jobs gives 1. The calling thread is one of them, so the loop starts n - 1 threads.
    const unsigned n = std::max(1u, std::min<unsigned>(options.jobs, static_cast<unsigned>(units.size())));
    for (unsigned t = 1; t < n; ++t)
        workers.emplace_back(work);
    work();
    // After the joins no worker is left to touch `failures`, so it can be read without the lock.
    for (std::thread& t : workers)
        t.join();
    if (errors)
        *errors = std::move(failures);
    // `failures` may have been moved from by now, so the caller's list is the one to test when
    // there is one.
    return errors ? errors->empty() : failures.empty();
}

} // namespace content
