#pragma once
// Downloads into the data folder without blocking the frame: libcurl's multi interface, driven by
// poll() once a frame from the engine. A body streams into a temporary file next to its destination
// and is renamed into place only when the whole body arrived with a 2xx status, so a half-written or
// failed download never counts as present. TLS certificates and host names are verified.
//
//     auto d = Services::get().http->get(url, dataDir / "7_Mar_2024.jpg");
//     co_await WaitUntil {[d] { return d->finished(); }};
//     if (d->succeeded()) ...
#include "platform/Result.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace spotdiff {

class Download {
public:
    enum class State { Running, Succeeded, Failed };
    State state() const { return m_state; }
    bool finished() const { return m_state != State::Running; }
    bool succeeded() const { return m_state == State::Succeeded; }
    const std::string& url() const { return m_url; }
    const std::filesystem::path& destination() const { return m_destination; }
    long httpStatus() const { return m_status; }   // 0 when no response came
    const std::string& error() const { return m_error; } // a sentence for the log when it failed

private:
    friend class HttpClient;
    std::string m_url;
    std::filesystem::path m_destination;
    std::filesystem::path m_temporary;
    State m_state = State::Running;
    long m_status = 0;
    std::string m_error;
    void* m_easy = nullptr;
    std::FILE* m_file = nullptr;
};

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET. Fails at once (a finished, failed download) when offline or the folder is not writable.
    std::shared_ptr<Download> get(const std::string& url, const std::filesystem::path& destination);
    // Moves every running download on; call once a frame. Never blocks.
    void poll();
    size_t running() const { return m_running.size(); }

    // Whether the network counts as reachable (false with --offline, or when a test says so).
    bool reachable() const { return m_reachable; }
    void setReachable(bool reachable) { m_reachable = reachable; }

    // A download that makes no progress for this long fails (a stalled server).
    std::chrono::seconds stallTimeout {20};
    std::chrono::seconds connectTimeout {10};

private:
    void finish(Download& d, bool ok, long status, const std::string& error);
    void* m_multi = nullptr;
    std::vector<std::shared_ptr<Download>> m_running;
    bool m_reachable = true;
    unsigned m_counter = 0;
};

} // namespace spotdiff
