#include "platform/HttpClient.h"

#include "platform/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace spotdiff {

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    return std::fwrite(data, size, count, static_cast<std::FILE*>(user)) * size;
}

} // namespace

HttpClient::HttpClient()
{
    static CurlGlobal global;
    m_multi = curl_multi_init();
}

HttpClient::~HttpClient()
{
    for (auto& d : m_running) {
        if (d->m_easy) {
            curl_multi_remove_handle(static_cast<CURLM*>(m_multi), static_cast<CURL*>(d->m_easy));
            curl_easy_cleanup(static_cast<CURL*>(d->m_easy));
            d->m_easy = nullptr;
        }
        finish(*d, false, 0, "the game stopped before the download ended");
    }
    curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

std::shared_ptr<Download> HttpClient::get(const std::string& url, const std::filesystem::path& destination)
{
    auto d = std::make_shared<Download>();
    d->m_url = url;
    d->m_destination = destination;
    if (!m_reachable) {
        finish(*d, false, 0, "the network is not reachable");
        return d;
    }
    d->m_temporary = destination;
    d->m_temporary += ".part-" + std::to_string(::getpid()) + "-" + std::to_string(++m_counter);
    d->m_file = std::fopen(d->m_temporary.c_str(), "wb");
    if (!d->m_file) {
        finish(*d, false, 0, "cannot write " + d->m_temporary.string());
        return d;
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
        finish(*d, false, 0, "cannot start a download");
        return d;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, d->m_file);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stallTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Spotdiff/" SPOTDIFF_VERSION);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, d.get());
    d->m_easy = easy;
    curl_multi_add_handle(static_cast<CURLM*>(m_multi), easy);
    m_running.push_back(d);
    return d;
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
        CURLcode result = msg->data.result;
        curl_multi_remove_handle(static_cast<CURLM*>(m_multi), easy);
        curl_easy_cleanup(easy);
        if (!raw)
            continue;
        raw->m_easy = nullptr;
        if (result != CURLE_OK)
            finish(*raw, false, status, std::string("download failed: ") + curl_easy_strerror(result));
        else if (status < 200 || status >= 300)
            finish(*raw, false, status, "the server answered " + std::to_string(status));
        else
            finish(*raw, true, status, "");
    }
    std::erase_if(m_running, [](const std::shared_ptr<Download>& d) { return d->finished(); });
}

void HttpClient::finish(Download& d, bool ok, long status, const std::string& error)
{
    d.m_status = status;
    if (d.m_file) {
        bool written = std::fflush(d.m_file) == 0 && ::fsync(fileno(d.m_file)) == 0;
        written = std::fclose(d.m_file) == 0 && written;
        d.m_file = nullptr;
        if (ok && !written) {
            ok = false;
            d.m_error = "cannot finish writing " + d.m_temporary.string();
        }
    }
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(d.m_temporary, d.m_destination, ec);
        if (ec) {
            ok = false;
            d.m_error = "cannot put " + d.m_destination.string() + " in place: " + ec.message();
        }
    }
    if (!ok) {
        if (!d.m_temporary.empty())
            std::filesystem::remove(d.m_temporary, ec);
        if (d.m_error.empty())
            d.m_error = error;
        logInfo("download " + d.m_url + ": " + d.m_error);
    }
    d.m_state = ok ? Download::State::Succeeded : Download::State::Failed;
}

} // namespace spotdiff
