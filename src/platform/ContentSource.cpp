/*
 * Turns content paths into HTTP downloads under one base address and reports how each one ended.
 * Requests are numbered by a counter; a download still going waits in a map under its id, while
 * one already over joins a list of results. takeFinished empties that list and then sweeps the
 * map, so both routes reach the caller in the same form, and each ending is reported once.
 */
#include "platform/ContentSource.h"

#include "platform/HttpClient.h"

namespace spotdiff {

std::uint64_t maxContentBytes(ContentKind kind)
{
    switch (kind) {
    case ContentKind::Picture: return 8ull << 20;
    case ContentKind::Positions: return 256ull << 10;
    case ContentKind::Description: return 256ull << 10;
    }
    return 256ull << 10;
}

ContentKind contentKindOf(const std::string& path)
{
    auto endsWith = [&](std::string_view tail) {
        // The length test must come first: for a path shorter than the tail the subtraction would
        // wrap round.
        return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (endsWith(".jpg") || endsWith(".png"))
        return ContentKind::Picture;
    std::string name = std::filesystem::path(path).filename().string();
    if (name == "Remote.json" || name == "EventData.json")
        return ContentKind::Description;
    return ContentKind::Positions;
}

HttpContentSource::HttpContentSource(HttpClient& http, std::string baseUrl) : m_http(http), m_base(std::move(baseUrl))
{
    // A base of "a/b" becomes "a/b/", so "Remote.json" gives "a/b/Remote.json"; an empty base
    // stays empty.
    if (!m_base.empty() && m_base.back() != '/')
        m_base += '/';
}

std::uint64_t HttpContentSource::request(const std::string& path, const std::filesystem::path& destination,
                                         ContentKind kind)
{
    return requestHeard(path, destination, kind, {});
}

std::uint64_t HttpContentSource::requestHeard(const std::string& path, const std::filesystem::path& destination,
                                              ContentKind kind, BodyListener listener)
{
    std::uint64_t id = ++m_next;
    // The caller syncs and moves the file on off the frame thread.
    auto d = m_http.get(address(path), destination,
                        HttpClient::GetOptions {maxContentBytes(kind), false, std::move(listener)});
    // A download may be over when get() returns. It is then never counted by inFlight(), but the
    // next takeFinished() still reports it.
    if (d->finished())
        m_failedAtOnce.push_back({id, d->succeeded(), static_cast<int>(d->httpStatus()), d->error()});
    else
        m_running.emplace(id, std::move(d));
    return id;
}

std::vector<ContentSource::Done> HttpContentSource::takeFinished()
{
    std::vector<Done> done;
    done.swap(m_failedAtOnce);
    for (auto it = m_running.begin(); it != m_running.end();) {
        const Download& d = *it->second;
        if (!d.finished()) {
            ++it;
            continue;
        }
        done.push_back({it->first, d.succeeded(), static_cast<int>(d.httpStatus()), d.error()});
        it = m_running.erase(it);
    }
    return done;
}

void HttpContentSource::waitForActivity(std::chrono::milliseconds limit) { m_http.pollWaiting(limit); }

} // namespace spotdiff
