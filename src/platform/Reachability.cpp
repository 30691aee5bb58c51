/*
 * Splits an address into host and port, then has one worker thread try a TCP connect to them at
 * intervals and store the outcome in atomics that other threads read without blocking. The mutex
 * and condition variable serve shutdown alone: the destructor sets the stop flag, wakes the worker
 * from its pause and joins it.
 */
#include "platform/Reachability.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace spotdiff {

ProbeReachability::HostPort ProbeReachability::hostPortOf(const std::string& url)
{
    HostPort out;
    size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return out;
    std::string protocol = url.substr(0, scheme);
    size_t start = scheme + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // User information goes first because it may hold a colon of its own, which the port split
    // below would otherwise find when no port follows the host.
    if (size_t at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    out.port = protocol == "https" ? "443" : "80";
    // A bracketed host contains colons, so the port is looked for after the bracket. Without a
    // closing bracket the host stays empty and probe answers false.
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos)
            return out;
        out.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':')
            out.port = authority.substr(close + 2);
        return out;
    }
    if (size_t colon = authority.rfind(':'); colon != std::string::npos) {
        out.port = authority.substr(colon + 1);
        authority.erase(colon);
    }
    out.host = authority;
    return out;
}

bool ProbeReachability::probe(const HostPort& target, std::chrono::milliseconds limit)
{
    if (target.host.empty())
        return false;
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_family = AF_UNSPEC;
    addrinfo* found = nullptr;
    if (::getaddrinfo(target.host.c_str(), target.port.c_str(), &hints, &found) != 0 || !found)
        return false;
    bool open = false;
    for (addrinfo* a = found; a && !open; a = a->ai_next) {
        int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc == 0) {
            open = true;
        } else if (errno == EINPROGRESS) {
            pollfd p {fd, POLLOUT, 0};
            // A refused connect also ends the poll, so SO_ERROR decides. The limit applies to each
            // address in turn: two silent ones at 3 s take about 6 s.
            if (::poll(&p, 1, static_cast<int>(limit.count())) == 1) {
                int error = 0;
                socklen_t len = sizeof error;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
                open = error == 0;
            }
        }
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return open;
}

ProbeReachability::ProbeReachability(const std::string& baseUrl, std::chrono::milliseconds interval)
    : m_target(hostPortOf(baseUrl)), m_interval(interval)
{
    m_thread = std::thread([this] { run(); });
}

ProbeReachability::~ProbeReachability()
{
    {
        // Set under the lock so that the worker cannot test the flag, miss the notify and then
        // sleep a full interval.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ProbeReachability::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        lock.unlock();
        // NOTE: no logging here: the log belongs to the frame thread (ContentDownloads reports changes).
        m_reachable = probe(m_target, std::chrono::seconds(3));
        // Counted after the answer is stored, so whoever sees the count rise reads the new answer.
        ++m_probes;
        lock.lock();
        m_wake.wait_for(lock, m_interval, [this] { return m_stopping; });
    }
}

} // namespace spotdiff
