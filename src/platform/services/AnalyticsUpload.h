#pragma once
// Sends the analytics file to a collector in batches: each batch is the complete lines after what
// the collector has acknowledged, POSTed as one JSON array (Content-Type: application/json). A 2xx
// answer moves the acknowledged mark on (kept in a small file beside the analytics file, so a
// restart sends nothing twice and loses nothing); any other outcome, or no network, leaves it where
// it was and the batch is tried again later, waiting longer after each failure (up to five
// minutes). A line that is not a JSON object (the tail of a write cut by a kill) is skipped.
//
// libcurl's multi interface, moved on from poll() once a frame; nothing here waits.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace spotdiff {

class AnalyticsUpload {
public:
    using Clock = std::chrono::steady_clock;

    // reachable: whether the network counts as up (asked before each attempt).
    AnalyticsUpload(std::filesystem::path file, std::string endpoint, std::function<bool()> reachable = {});
    ~AnalyticsUpload();
    AnalyticsUpload(const AnalyticsUpload&) = delete;
    AnalyticsUpload& operator=(const AnalyticsUpload&) = delete;

    void poll() { pollAt(Clock::now()); }
    void pollAt(Clock::time_point now);

    // The byte offset in the file up to which the collector has taken the events.
    long long acknowledged() const { return m_acknowledged; }
    bool sending() const { return m_easy != nullptr; }
    const std::filesystem::path& markFile() const { return m_markFile; }

    // The longest batch, in bytes of the file.
    size_t maxBatch = 64 * 1024;
    // How often the file is looked at for new lines when all is sent.
    Clock::duration checkInterval = std::chrono::seconds(2);
    Clock::duration firstRetry = std::chrono::seconds(5);
    Clock::duration maxRetry = std::chrono::minutes(5);

private:
    void start(Clock::time_point now);
    void finish(Clock::time_point now, bool ok, const std::string& problem);
    void storeMark();

    std::filesystem::path m_file;
    std::filesystem::path m_markFile;
    std::string m_endpoint;
    std::function<bool()> m_reachable;
    long long m_acknowledged = 0;
    long long m_batchEnd = 0;
    Clock::time_point m_nextAttempt {};
    Clock::duration m_retry {}; // zero: no failure since the last success
    bool m_reportedFailure = false;

    void* m_multi = nullptr;
    void* m_easy = nullptr;
    void* m_headers = nullptr;
    std::string m_body;
};

} // namespace spotdiff
