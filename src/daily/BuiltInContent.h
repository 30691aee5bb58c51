#pragma once
// The built-in content source: the content server's tree made inside the game, for when no server
// is configured. It answers the same paths as the tree that `spotdiff-content publish` writes, with
// the same bytes: the daily challenge of any date, the seasonal calendar's event current or next at
// the game's date with its chapters and postcards, chapters 6 to 27, and the default "Remote.json".
//
// Requests are made on worker threads; the frame thread queues them and collects what finished,
// never waiting. A level's three files come from one generation: the first request of the three
// makes the level, and the others are written from it (a few recent levels are kept in memory).
//
//     BuiltInContent source;
//     auto id = source.request("DailyChallenges/Original/7_Mar_2027.jpg", dataDir / "7_Mar_2027.jpg");
//     ... each frame: for (auto& done : source.takeFinished()) ...
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace spotdiff {

class BuiltInContent {
public:
    explicit BuiltInContent(unsigned threads = 2);
    ~BuiltInContent(); // joins the workers; requests still queued are dropped, and write nothing
    BuiltInContent(const BuiltInContent&) = delete;
    BuiltInContent& operator=(const BuiltInContent&) = delete;

    // Queues making the file at `path` (relative to the content tree's root) into `destination`
    // (written to destination + ".part", flushed to disk, renamed). Returns a request id.
    uint64_t request(std::string path, std::filesystem::path destination);

    // status: 200 when the tree has the file (then ok tells whether it was written), 404 when the
    // path names nothing, 500 when it could not be made. error says why for the log.
    struct Done {
        uint64_t id;
        bool ok;
        int status;
        std::string error;
    };
    std::vector<Done> takeFinished(); // non-blocking, called by the frame thread
    size_t inFlight() const; // requested and not yet finished

    // The date the event files follow ("Events/…"), taken when a request is made. By default the
    // game's clock (platform Clock, so --now counts); a fixed date here overrides it, nullopt
    // gives the clock back.
    void setDate(std::optional<std::chrono::year_month_day> date);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace spotdiff
