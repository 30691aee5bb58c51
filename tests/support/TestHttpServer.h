#pragma once
// A real HTTP/1.1 server on 127.0.0.1 for download and upload tests, with the faults a content server or a
// phone network shows: error statuses, a connection cut in the middle of the body, a slow or
// stalled server. Each connection is served on its own thread; stop() (or the destructor) ends all.
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace spotdiff::test {

struct Route {
    int status = 200;
    std::string body;
    long cutAfter = -1;                          // close the connection after this many body bytes
    std::chrono::milliseconds chunkDelay {0};    // pause between 1 KiB chunks of the body
    std::chrono::milliseconds stallBeforeBody {0}; // send the headers, then nothing for this long
    bool sendLength = true;                      // false: no Content-Length, the body ends at the close
    std::string location;                        // a Location header (redirects)
};

class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // "http://127.0.0.1:PORT/"
    std::string baseUrl() const;
    void route(const std::string& path, Route route);
    // What a path without a route gets (a 404 unless set).
    void fallback(Route route);
    int requests(const std::string& path) const;
    // The bodies of the POST requests to that path, in the order they arrived (the route answers
    // a POST as it answers a GET).
    std::vector<std::string> bodies(const std::string& path) const;
    void stop();

private:
    void acceptLoop();
    void serve(int fd);

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping {false};
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    std::map<std::string, Route> m_routes;
    std::optional<Route> m_fallback;
    std::map<std::string, int> m_requests;
    std::map<std::string, std::vector<std::string>> m_bodies;
    std::vector<std::thread> m_workers;
    std::vector<int> m_open;
};

} // namespace spotdiff::test
