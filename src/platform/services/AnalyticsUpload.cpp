/*
 * Reads new lines from a growing file and POSTs them without blocking, one batch at a time.
 * pollAt() either starts a batch through start() or moves the running one on, and hands its
 * outcome to finish(). A non-null m_easy means that a transfer is under way. m_acknowledged is the
 * byte offset already taken, m_batchEnd the offset it moves to on success, and storeMark() keeps
 * it across runs.
 */
#include "platform/services/AnalyticsUpload.h"

#include "platform/Log.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>

namespace spotdiff {

namespace {

// Without a write function libcurl would print the answer to stdout. Returning less than the full
// size would make it fail the transfer.
size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

} // namespace

AnalyticsUpload::AnalyticsUpload(std::filesystem::path file, std::string endpoint, std::function<bool()> reachable)
    : m_file(std::move(file)), m_endpoint(std::move(endpoint)), m_reachable(std::move(reachable))
{
    m_markFile = m_file;
    m_markFile += ".sent";
    std::ifstream in(m_markFile);
    long long mark = 0;
    // A missing, unreadable or negative mark leaves the offset at 0, so sending begins at the
    // start of the file.
    if (in >> mark && mark > 0)
        m_acknowledged = mark;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_multi = curl_multi_init();
}

AnalyticsUpload::~AnalyticsUpload()
{
    // The easy handle leaves the multi handle before either is freed. A batch cut off here does
    // not move the mark, so its lines are read again in the next run.
    if (m_easy) {
        curl_multi_remove_handle(static_cast<CURLM*>(m_multi), static_cast<CURL*>(m_easy));
        curl_easy_cleanup(static_cast<CURL*>(m_easy));
    }
    curl_slist_free_all(static_cast<curl_slist*>(m_headers));
    curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

void AnalyticsUpload::pollAt(Clock::time_point now)
{
    if (!m_multi)
        return;
    if (!m_easy) {
        if (now >= m_nextAttempt)
            start(now);
        return;
    }
    auto* multi = static_cast<CURLM*>(m_multi);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        long status = 0;
        curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
        CURLcode result = message->data.result;
        if (result != CURLE_OK)
            finish(now, false, curl_easy_strerror(result));
        else if (status < 200 || status >= 300)
            finish(now, false, "status " + std::to_string(status));
        else
            finish(now, true, {});
        // finish() has freed the handle that this message belongs to, so the loop must not go on;
        // the next batch starts in a later poll.
        return;
    }
}

void AnalyticsUpload::start(Clock::time_point now)
{
    // Set before the early returns below, so that each of them waits a full checkInterval instead
    // of looking at the file every frame.
    m_nextAttempt = now + checkInterval;
    if (m_reachable && !m_reachable())
        return;
    std::error_code ec;
    auto size = static_cast<long long>(std::filesystem::file_size(m_file, ec));
    if (ec)
        return; // nothing written yet
    if (size < m_acknowledged) {
        // The file was replaced (removed by hand, a new data folder): start from its beginning.
        m_acknowledged = 0;
        storeMark();
    }
    if (size == m_acknowledged)
        return;
    std::ifstream in(m_file, std::ios::binary);
    in.seekg(m_acknowledged);
    std::string chunk(std::min<long long>(size - m_acknowledged, static_cast<long long>(maxBatch)), '\0');
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    chunk.resize(static_cast<size_t>(in.gcount()));
    // Cutting at the last newline keeps a half-written line for later: of 100 bytes whose last
    // newline is at index 79, 80 are taken and the next batch begins at byte 80.
    size_t end = chunk.rfind('\n');
    if (end == std::string::npos) {
        if (chunk.size() < maxBatch)
            return; // a line still being written
        end = chunk.size() - 1; // one line longer than a batch: skipped as broken
    }
    chunk.resize(end + 1);
    nlohmann::json events = nlohmann::json::array();
    for (size_t at = 0; at < chunk.size();) {
        size_t next = chunk.find('\n', at);
        auto line = nlohmann::json::parse(chunk.begin() + static_cast<long>(at), chunk.begin() + static_cast<long>(next), nullptr, false);
        if (!line.is_discarded() && line.is_object())
            events.push_back(std::move(line));
        at = next + 1;
    }
    m_batchEnd = m_acknowledged + static_cast<long long>(chunk.size());
    // Nothing in these lines can be sent, so the mark moves past them; otherwise the same lines
    // would be read again at each check.
    if (events.empty()) {
        m_acknowledged = m_batchEnd;
        storeMark();
        return;
    }
    // The replace handler keeps dump() from throwing on invalid UTF-8. The text lives in a member
    // because libcurl does not copy POSTFIELDS and reads it during later polls.
    m_body = events.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    CURL* easy = curl_easy_init();
    if (!easy)
        return;
    if (!m_headers) {
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        // An empty Expect header stops libcurl from waiting for a "100 Continue" before it sends a
        // larger body.
        headers = curl_slist_append(headers, "Expect:");
        m_headers = headers;
    }
    curl_easy_setopt(easy, CURLOPT_URL, m_endpoint.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_body.size()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(m_headers));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "spotdiff/" SPOTDIFF_VERSION);
    if (curl_multi_add_handle(static_cast<CURLM*>(m_multi), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        return;
    }
    m_easy = easy;
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(m_multi), &running);
}

void AnalyticsUpload::finish(Clock::time_point now, bool ok, const std::string& problem)
{
    curl_multi_remove_handle(static_cast<CURLM*>(m_multi), static_cast<CURL*>(m_easy));
    curl_easy_cleanup(static_cast<CURL*>(m_easy));
    m_easy = nullptr;
    m_body.clear();
    if (ok) {
        m_acknowledged = m_batchEnd;
        storeMark();
        m_retry = {};
        m_nextAttempt = now; // more may be waiting
        if (m_reportedFailure)
            logInfo("analytics: the collector takes events again");
        m_reportedFailure = false;
        return;
    }
    if (!m_reportedFailure) // the address without its query, which may carry a key
        logInfo("analytics: sending to " + m_endpoint.substr(0, m_endpoint.find('?')) + " failed (" + problem +
                "); trying again later");
    m_reportedFailure = true;
    // The wait doubles with each failure in a row: 5, 10, 20, 40, 80, 160 s, then 300 s, as 320 is
    // capped by maxRetry.
    if (m_retry == Clock::duration::zero())
        m_retry = firstRetry;
    m_nextAttempt = now + m_retry;
    m_retry = std::min(m_retry * 2, maxRetry);
}

// Writes the number to a temporary file and renames that over the mark, so a kill midway leaves
// the old mark whole. The inner scope closes the stream before the rename. If the rename fails,
// m_acknowledged still counts for this run.
void AnalyticsUpload::storeMark()
{
    std::filesystem::path temp = m_markFile;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << m_acknowledged << "\n";
        if (!out)
            return;
    }
    std::error_code ec;
    std::filesystem::rename(temp, m_markFile, ec);
}

} // namespace spotdiff
