#pragma once
// Where the game's downloadable content comes from. A source answers paths of the content tree
// ("DailyChallenges/Original/7_Mar_2027.jpg", "Remote.json", "Chapters/Chapter6/101.jpg", ...) by
// putting the file at a destination, whole or not at all. Two kinds exist: a web server at a base
// address (HttpContentSource) and the game's built-in generator. Every flow of the game goes through
// ContentDownloads, which sits on top of whichever source is configured, so the flows cannot tell
// them apart.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace spotdiff {

class Download;
class HttpClient;

// What a file claims to be; decides its size cap and how it is checked before it counts as fetched.
enum class ContentKind : std::uint8_t {
    Picture,     // a level picture, difference layer or postcard (JPEG or PNG)
    Positions,   // a level's positions file
    Description, // "Remote.json", "EventData.json"
};

// The largest body a file of that kind may have; a level picture is a few hundred KiB.
std::uint64_t maxContentBytes(ContentKind kind);
// The kind a cache or content path names, told by its name ("...jpg" a picture, "Remote.json" a description).
ContentKind contentKindOf(const std::string& path);

// Hears a body as it arrives: each piece in order, once it is in the file; whole when the piece
// completes the length the server announced; file the descriptor being written, valid during the
// call (the file may be renamed into the destination later). Frame thread.
using BodyListener = std::function<void(const unsigned char* data, size_t size, bool whole, int file)>;

class ContentSource {
public:
    struct Done {
        std::uint64_t id = 0;
        bool ok = false;
        int status = 0;    // 200 / 404 / ..., 0 when no answer came
        std::string error; // a sentence for the log when it failed
    };

    virtual ~ContentSource() = default;
    // Starts making the file at `path` arrive at `destination` (replacing it). Returns an id, never 0.
    virtual std::uint64_t request(const std::string& path, const std::filesystem::path& destination,
                                  ContentKind kind) = 0;
    // The same, with the body handed to listener as it arrives. A source that makes its files whole
    // at once hands nothing (the default), and a body that was heard may still fail: only takeFinished
    // says whether it counts.
    virtual std::uint64_t requestHeard(const std::string& path, const std::filesystem::path& destination,
                                       ContentKind kind, BodyListener)
    {
        return request(path, destination, kind);
    }
    // The requests that ended since the last call. Frame thread; never blocks.
    virtual std::vector<Done> takeFinished() = 0;
    virtual size_t inFlight() const = 0;
    // Blocks up to `limit` or until something may have ended (scripts and tests waiting in real time).
    virtual void waitForActivity(std::chrono::milliseconds limit) = 0;
    // Where a path is fetched from, for the log ("https://host/Remote.json", "built-in:Remote.json").
    virtual std::string address(const std::string& path) const = 0;
    // The base address when the source is a server; empty for the built-in source.
    virtual std::string baseUrl() const { return {}; }
};

// A web server (any static server or CDN) holding the content tree under a base address ending in "/".
// Paths are appended to the base as they stand, without escaping.
class HttpContentSource : public ContentSource {
public:
    HttpContentSource(HttpClient& http, std::string baseUrl);
    std::uint64_t request(const std::string& path, const std::filesystem::path& destination, ContentKind kind) override;
    std::uint64_t requestHeard(const std::string& path, const std::filesystem::path& destination, ContentKind kind,
                               BodyListener listener) override;
    std::vector<Done> takeFinished() override;
    size_t inFlight() const override { return m_running.size(); }
    void waitForActivity(std::chrono::milliseconds limit) override;
    std::string address(const std::string& path) const override { return m_base + path; }
    std::string baseUrl() const override { return m_base; }

private:
    HttpClient& m_http;
    std::string m_base;
    std::uint64_t m_next = 0;
    std::map<std::uint64_t, std::shared_ptr<Download>> m_running;
    std::vector<Done> m_failedAtOnce;
};

} // namespace spotdiff
