/*
 * Runs downloads on libcurl's multi interface and turns each outcome into one final state. get()
 * opens a temporary file, configures an easy handle and adds it to the multi handle; poll() then
 * drives the transfers, during which libcurl passes body pieces through writeBody to
 * HttpClientWriter::write. When a transfer ends, poll() releases its handle, judges the result and
 * calls finish(), which closes the file and either renames it into place or removes it. The
 * Download is shared by the caller and m_running, and libcurl holds raw pointers to it, so it must
 * stay in m_running until its easy handle is gone.
 */
#include "platform/HttpClient.h"

#include "platform/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace spotdiff {

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

// Counts what arrives and stops the transfer once it passes the cap: a server that announces no
// length (or a false one) cannot push more than the cap onto the disk.
size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* d = static_cast<Download*>(user);
    return HttpClientWriter::write(*d, data, size * count);
}

} // namespace

size_t HttpClientWriter::write(Download& d, const char* data, size_t bytes)
{
    // Tested before writing, so a piece that would pass the cap is dropped whole: at 90 of 100
    // bytes, a piece of 20 writes nothing.
    if (d.m_received + bytes > d.m_maxBytes) {
        d.m_tooLarge = true;
        // Any count other than the one offered makes libcurl abort. m_tooLarge lets poll() tell
        // this apart from a failed disk write.
        return 0; // CURLE_WRITE_ERROR
    }
    size_t written = std::fwrite(data, 1, bytes, d.m_file);
    d.m_received += written;
    // The listener hears only pieces that were written in full, and m_received already includes
    // the current one.
    if (written == bytes && d.m_onBody) {
        // Stays negative when the server announced no length; then no piece is ever reported as
        // whole.
        curl_off_t announced = -1;
        curl_easy_getinfo(static_cast<CURL*>(d.m_easy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        d.m_onBody(reinterpret_cast<const unsigned char*>(data), bytes,
                   announced >= 0 && static_cast<std::uint64_t>(announced) == d.m_received, fileno(d.m_file));
    }
    return written;
}

bool syncFolder(const std::filesystem::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool HttpClient::isTemporaryName(const std::string& name)
{
    // NAME.part-PID-N
    size_t at = name.rfind(".part-");
    if (at == std::string::npos || at == 0)
        return false;
    std::string_view tail(name.data() + at + 6, name.size() - at - 6);
    size_t dash = tail.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == tail.size())
        return false;
    auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    };
    return digits(tail.substr(0, dash)) && digits(tail.substr(dash + 1));
}

HttpClient::HttpClient()
{
    // Built once, by the first client, and shared by later ones; its cleanup runs at program exit.
    static CurlGlobal global;
    m_multi = curl_multi_init();
    // Many files from one host: reuse connections, and multiplex when the server speaks HTTP/2.
    curl_multi_setopt(static_cast<CURLM*>(m_multi), CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
    curl_multi_setopt(static_cast<CURLM*>(m_multi), CURLMOPT_MAX_HOST_CONNECTIONS, 16L);
}

HttpClient::~HttpClient()
{
    for (auto& d : m_running) {
        if (d->m_easy) {
            // An easy handle has to leave the multi handle before it is freed, and the multi
            // handle goes last of all.
            curl_multi_remove_handle(static_cast<CURLM*>(m_multi), static_cast<CURL*>(d->m_easy));
            curl_easy_cleanup(static_cast<CURL*>(d->m_easy));
            d->m_easy = nullptr;
        }
        // Removes the partial file and marks the download failed, so a holder of the shared
        // pointer does not wait for it forever.
        finish(*d, false, 0, "the game stopped before the download ended");
    }
    curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

std::shared_ptr<Download> HttpClient::get(const std::string& url, const std::filesystem::path& destination,
                                          GetOptions options)
{
    const std::uint64_t maxBytes = options.maxBytes;
    auto d = std::make_shared<Download>();
    d->m_url = url;
    d->m_destination = destination;
    d->m_sync = options.sync;
    d->m_onBody = std::move(options.onBody);
    // A request can lower the cap but not raise it.
    d->m_maxBytes = maxBytes == 0 ? kDefaultMaxBytes : std::min(maxBytes, kDefaultMaxBytes);
    if (!m_reachable) {
        // m_temporary is still empty here, so finish() has no file to remove. The download never
        // enters m_running.
        finish(*d, false, 0, "the network is not reachable");
        return d;
    }
    d->m_temporary = destination;
    // The process id and counter keep two downloads to the same destination from writing into one
    // file.
    d->m_temporary += ".part-" + std::to_string(::getpid()) + "-" + std::to_string(++m_counter);
    // Readable too when a listener hears the body: it may read the bytes back.
    d->m_file = std::fopen(d->m_temporary.c_str(), d->m_onBody ? "w+be" : "wbe");
    if (!d->m_file) {
        finish(*d, false, 0, "cannot write " + d->m_temporary.string());
        return d;
    }
    if (d->m_onBody)
        std::setvbuf(d->m_file, nullptr, _IONBF, 0); // what the listener hears is in the file
    CURL* easy = curl_easy_init();
    if (!easy) {
        finish(*d, false, 0, "cannot start a download");
        return d;
    }
    const bool secure = url.rfind("https://", 0) == 0;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, d.get());
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // The same limit is set for the first request and for redirects, so a transfer begun on https
    // cannot drop to http.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(d->m_maxBytes));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_caFile.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, m_caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout.count()));
    // Zero would switch libcurl's low-speed check off, hence the floor of 1 for both the rate and
    // the time.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, minBytesPerSecond));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(stallTimeout.count())));
    // Keeps libcurl from using signals for its timeouts, which could disturb other threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Spotdiff/" SPOTDIFF_VERSION);
    // The way back from an easy handle to its Download when poll() reads the completion message.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, d.get());
    d->m_easy = easy;
    curl_multi_add_handle(static_cast<CURLM*>(m_multi), easy);
    // This reference keeps the Download alive for libcurl even if the caller drops its own.
    m_running.push_back(d);
    return d;
}

void HttpClient::pollWaiting(std::chrono::milliseconds limit)
{
    // With nothing running this returns at once instead of waiting out the limit.
    if (!m_running.empty()) {
        int ignored = 0;
        curl_multi_poll(static_cast<CURLM*>(m_multi), nullptr, 0, static_cast<int>(limit.count()), &ignored);
    }
    poll();
}

void HttpClient::poll()
{
    if (m_running.empty())
        return;
    int stillRunning = 0;
    curl_multi_perform(static_cast<CURLM*>(m_multi), &stillRunning);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(m_multi), &queued)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        CURL* easy = msg->easy_handle;
        Download* raw = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t announced = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        // Copied out now, because msg is no longer valid once the handle is removed; the status
        // and length must likewise be read before the cleanup.
        CURLcode result = msg->data.result;
        curl_multi_remove_handle(static_cast<CURLM*>(m_multi), easy);
        curl_easy_cleanup(easy);
        if (!raw)
            continue;
        raw->m_easy = nullptr;
        // The size test comes first: passing the cap while writing also shows up as a write error,
        // which would otherwise give the vaguer message below.
        if (raw->m_tooLarge || result == CURLE_FILESIZE_EXCEEDED)
            finish(*raw, false, status,
                   "the body is larger than the " + std::to_string(raw->m_maxBytes) + " bytes such a file may have");
        else if (result != CURLE_OK)
            finish(*raw, false, status, std::string("download failed: ") + curl_easy_strerror(result));
        else if (status < 200 || status >= 300)
            finish(*raw, false, status, "the server answered " + std::to_string(status));
        else if (announced >= 0 && static_cast<std::uint64_t>(announced) != raw->m_received)
            finish(*raw, false, status,
                   "the body ended after " + std::to_string(raw->m_received) + " of " + std::to_string(announced) +
                       " bytes");
        else
            finish(*raw, true, status, "");
    }
    // Entries leave only after the message loop, since m_running may hold the last reference to a
    // Download that the loop still uses.
    std::erase_if(m_running, [](const std::shared_ptr<Download>& d) { return d->finished(); });
}

void HttpClient::finish(Download& d, bool ok, long status, const std::string& error)
{
    d.m_status = status;
    if (d.m_file) {
        // The flush hands stdio's buffer to the system before fsync puts it on disk; the other way
        // round, buffered bytes would miss the sync.
        bool written = std::fflush(d.m_file) == 0 && (!d.m_sync || ::fsync(fileno(d.m_file)) == 0);
        // fclose stands first in the expression so that it runs even when the flush failed.
        written = std::fclose(d.m_file) == 0 && written;
        d.m_file = nullptr;
        if (ok && !written) {
            ok = false;
            // Set here because a successful transfer passes an empty error text.
            d.m_error = "cannot finish writing " + d.m_temporary.string();
        }
    }
    std::error_code ec;
    if (ok) {
        // Done after the close, so the destination name appears only with the complete body behind
        // it.
        std::filesystem::rename(d.m_temporary, d.m_destination, ec);
        if (ec) {
            ok = false;
            d.m_error = "cannot put " + d.m_destination.string() + " in place: " + ec.message();
        } else if (d.m_sync) {
            // A bare file name such as "a.jpg" has an empty parent path, which stands for the
            // current folder.
            syncFolder(d.m_destination.parent_path().empty() ? "." : d.m_destination.parent_path());
        }
    }
    if (!ok) {
        if (!d.m_temporary.empty())
            std::filesystem::remove(d.m_temporary, ec);
        // A more specific message set above wins over the one passed in.
        if (d.m_error.empty())
            d.m_error = error;
        logInfo("download " + d.m_url + ": " + d.m_error);
    }
    d.m_state = ok ? Download::State::Succeeded : Download::State::Failed;
}

} // namespace spotdiff
