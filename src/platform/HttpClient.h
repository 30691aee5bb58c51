#pragma once
// Downloads into the data folder without blocking the frame: libcurl's multi interface, driven by
// poll() once a frame from the engine. A body streams into a temporary file next to its destination
// and is renamed into place only when the whole body arrived with a 2xx status, so a half-written or
// failed download never counts as present. TLS certificates and host names are verified.
//
//     auto d = Services::get().http->get(url, dataDir / "7_Mar_2024.jpg");
//     WaitUntil done {[d] { return d->finished(); }};
//     co_await done;
//     if (d->succeeded()) ...
//
// NOTE: a body is capped (maxBytes), both by the announced length and by what actually arrives, so a
// server cannot fill the disk. A transfer slower than minBytesPerSecond for stallTimeout fails. From
// an https address only https redirects are followed. A body shorter than its Content-Length fails;
// one sent without a length and ended by a clean close cannot be told from a whole one here, which is
// why content files are also checked for what they claim to be (ContentDownloads). The file and its
// folder are synced before and after the rename, so a power cut leaves either no file or the whole one.
#include "platform/Result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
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
    std::uint64_t bytesReceived() const { return m_received; }

private:
    friend class HttpClient;
    friend struct HttpClientWriter;
    std::string m_url;
    std::filesystem::path m_destination;
    std::filesystem::path m_temporary;
    State m_state = State::Running;
    long m_status = 0;
    std::string m_error;
    std::uint64_t m_maxBytes = 0;
    std::uint64_t m_received = 0;
    bool m_tooLarge = false;
    bool m_sync = true;
    std::function<void(const unsigned char*, size_t, bool, int)> m_onBody;
    void* m_easy = nullptr;
    std::FILE* m_file = nullptr;
};

struct HttpClientWriter {
    static size_t write(Download& d, const char* data, size_t bytes);
};

class HttpClient {
public:
    // No body may be larger than this, whatever a request asks for.
    static constexpr std::uint64_t kDefaultMaxBytes = 32ull << 20;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    struct GetOptions {
        std::uint64_t maxBytes = 0; // 0: kDefaultMaxBytes
        // Sync the file and its folder around the rename. A caller that moves the file on itself
        // (and syncs it off the frame thread) turns this off.
        bool sync = true;
        // Called on the frame thread with each piece of the body once it is in the file, in order (a
        // check that reads the body as it arrives); whole when the piece completes the length the
        // server announced; file the descriptor being written, valid during the call (to sync the
        // file early, dup it). The body of an answer that is not a success reaches it too, and a body
        // may still fail after its last piece: only the download's outcome says whether it counts.
        std::function<void(const unsigned char* data, size_t size, bool whole, int file)> onBody;
    };
    // Starts a GET. Fails at once (a finished, failed download) when offline or the folder is not
    // writable.
    std::shared_ptr<Download> get(const std::string& url, const std::filesystem::path& destination,
                                  GetOptions options);
    std::shared_ptr<Download> get(const std::string& url, const std::filesystem::path& destination)
    {
        return get(url, destination, GetOptions {});
    }
    // Moves every running download on; call once a frame. Never blocks.
    void poll();
    // Like poll(), but first waits up to `limit` for network activity (not for the frame thread).
    void pollWaiting(std::chrono::milliseconds limit);
    size_t running() const { return m_running.size(); }

    // A hard off switch (--offline): every request fails at once without asking anyone.
    bool reachable() const { return m_reachable; }
    void setReachable(bool reachable) { m_reachable = reachable; }

    // Trust these CA certificates (a PEM file) instead of the system's; empty: the system's.
    void setCaFile(std::filesystem::path file) { m_caFile = std::move(file); }

    // A download slower than minBytesPerSecond for this long fails (a stalled or trickling server).
    std::chrono::seconds stallTimeout {15};
    long minBytesPerSecond = 512;
    std::chrono::seconds connectTimeout {10};

    // The temporary files a download writes next to its destination ("NAME.part-PID-N").
    static bool isTemporaryName(const std::string& fileName);

private:
    void finish(Download& d, bool ok, long status, const std::string& error);
    void* m_multi = nullptr;
    std::vector<std::shared_ptr<Download>> m_running;
    bool m_reachable = true;
    unsigned m_counter = 0;
    std::filesystem::path m_caFile;
};

// Syncs a folder so that a rename inside it survives a power cut. False when it cannot be synced.
bool syncFolder(const std::filesystem::path& folder);

} // namespace spotdiff
