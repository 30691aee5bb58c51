/*
 * Answers loopback HTTP requests from a table of canned routes while counting what was asked. The
 * constructor binds a free port and starts the accept thread, which hands each connection to a
 * worker running serve(). A worker reads one request, notes it, copies the matching route under
 * m_mutex and then sends without the lock, so a slow answer holds up neither other connections nor
 * the test's own calls. m_stopping is what the loops watch to end early.
 */
#include "support/TestHttpServer.h"

#include <cctype>
#include <cstdlib>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace spotdiff::test {

namespace {

// Loops because send() may take only part of the data. False means the peer is gone or the socket
// was shut down, and the caller then sends nothing more.
bool sendAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a connection the client has closed into an error return;
        // without it SIGPIPE would end the whole test process.
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

const char* reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

TestHttpServer::TestHttpServer()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so tests running side by side do not collide;
    // getsockname() below reads back the one chosen for baseUrl().
    addr.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 16) != 0)
        throw std::runtime_error("the test server cannot listen on 127.0.0.1");
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // Started last, since the loop uses m_listen as soon as it runs.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

TestHttpServer::~TestHttpServer() { stop(); }

std::string TestHttpServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

void TestHttpServer::route(const std::string& path, Route r)
{
    std::lock_guard lock(m_mutex);
    m_routes[path] = std::move(r);
}

void TestHttpServer::fallback(Route r)
{
    std::lock_guard lock(m_mutex);
    m_fallback = std::move(r);
}

int TestHttpServer::requests(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_requests.find(path);
    return it == m_requests.end() ? 0 : it->second;
}

std::vector<std::string> TestHttpServer::bodies(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_bodies.find(path);
    return it == m_bodies.end() ? std::vector<std::string> {} : it->second;
}

void TestHttpServer::stop()
{
    // The exchange lets just the first call do the work, so the destructor may follow an explicit
    // stop().
    if (m_stopping.exchange(true))
        return;
    ::shutdown(m_listen, SHUT_RDWR);
    ::close(m_listen);
    // The acceptor is joined before the workers are collected; after that no new connection can be
    // added to m_open or m_workers.
    if (m_acceptor.joinable())
        m_acceptor.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_mutex);
        // Shutting the sockets down wakes workers blocked in recv() or send().
        for (int fd : m_open)
            ::shutdown(fd, SHUT_RDWR);
        workers.swap(m_workers);
    }
    // Joined outside the lock, because serve() takes m_mutex as its last step and would otherwise
    // deadlock with this thread.
    for (auto& t : workers)
        t.join();
}

void TestHttpServer::acceptLoop()
{
    while (!m_stopping) {
        pollfd p {m_listen, POLLIN, 0};
        // The 50 ms timeout brings the loop back to check m_stopping even when no client connects.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        std::lock_guard lock(m_mutex);
        m_open.push_back(fd);
        m_workers.emplace_back([this, fd] { serve(fd); });
    }
}

void TestHttpServer::serve(int fd)
{
    std::string request;
    char buffer[2048];
    // The head may arrive in several pieces, so reading goes on until the blank line; 64 KiB
    // bounds a head that never ends.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request.append(buffer, static_cast<size_t>(n));
    }
    std::string path;
    size_t methodEnd = request.find(' ');
    // Methods other than GET and POST leave the path empty, so they are counted under the empty
    // path and get its route, the fallback or the 404.
    bool post = request.rfind("POST ", 0) == 0;
    if (methodEnd != std::string::npos && (post || request.rfind("GET ", 0) == 0)) {
        size_t end = request.find(' ', methodEnd + 1);
        path = request.substr(methodEnd + 1, end == std::string::npos ? std::string::npos : end - methodEnd - 1);
    }
    std::string body;
    if (post) {
        size_t headEnd = request.find("\r\n\r\n");
        std::string lower = request.substr(0, headEnd);
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        size_t length = 0;
        // The head was lowercased because header names ignore case. 17 is the length of the search
        // text with its leading line break, and strtoul skips the blank before the digits.
        if (size_t at = lower.find("\r\ncontent-length:"); at != std::string::npos)
            length = std::strtoul(lower.c_str() + at + 17, nullptr, 10);
        // The reads above may already have taken part of the body, so that part is kept and just
        // the rest is received.
        body = headEnd == std::string::npos ? std::string() : request.substr(headEnd + 4);
        while (body.size() < length && !m_stopping) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            body.append(buffer, static_cast<size_t>(n));
        }
    }
    Route r;
    bool known = false;
    {
        std::lock_guard lock(m_mutex);
        // Counted before anything is sent, so a client that has its answer will find its request
        // in requests() and bodies().
        ++m_requests[path];
        if (post)
            m_bodies[path].push_back(body);
        if (auto it = m_routes.find(path); it != m_routes.end()) {
            r = it->second;
            known = true;
        } else if (m_fallback) {
            r = *m_fallback;
            known = true;
        }
    }
    if (!known) {
        r.status = 404;
        r.body = "not here";
    }
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n";
    if (r.sendLength)
        head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    if (!r.location.empty())
        head += "Location: " + r.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    bool ok = sendAll(fd, head.data(), head.size());
    if (ok && r.stallBeforeBody.count() > 0) {
        auto until = std::chrono::steady_clock::now() + r.stallBeforeBody;
        // Waits in 20 ms slices so that stop() need not sit out a long stall.
        while (!m_stopping && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Content-Length above still gives the full size. With a 4000 byte body and cutAfter 1500, the
    // client is promised 4000 and gets chunks of 1024 and 476 bytes before the close; cutAfter 0
    // sends the head alone.
    size_t limit = r.cutAfter >= 0 ? std::min(r.body.size(), static_cast<size_t>(r.cutAfter)) : r.body.size();
    for (size_t at = 0; ok && at < limit && !m_stopping;) {
        size_t n = std::min<size_t>(1024, limit - at);
        ok = sendAll(fd, r.body.data() + at, n);
        at += n;
        if (r.chunkDelay.count() > 0)
            std::this_thread::sleep_for(r.chunkDelay);
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    std::lock_guard lock(m_mutex);
    std::erase(m_open, fd);
}

} // namespace spotdiff::test
