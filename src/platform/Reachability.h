#pragma once
// Whether the network counts as reachable: the platform's answer to "may a download be tried now".
// The frame thread only reads a flag; whatever finds the answer out runs elsewhere, so asking never
// blocks a frame.
//   FixedReachability  a value set by hand: --offline (always off), the built-in source (always on), tests
//   ProbeReachability  a background probe of the content host: a TCP connect to its port, again every
//                      few seconds. Until the first probe answers the network counts as reachable, so a
//                      launch never waits; a download that then fails takes its failure branch.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace spotdiff {

class Reachability {
public:
    virtual ~Reachability() = default;
    virtual bool reachable() const = 0;
};

class FixedReachability : public Reachability {
public:
    explicit FixedReachability(bool reachable) : m_reachable(reachable) {}
    bool reachable() const override { return m_reachable; }
    void setReachable(bool reachable) { m_reachable = reachable; }

private:
    std::atomic<bool> m_reachable;
};

class ProbeReachability : public Reachability {
public:
    // Probes the host and port of baseUrl ("https://host[:port]/..."; the scheme's port by default).
    explicit ProbeReachability(const std::string& baseUrl, std::chrono::milliseconds interval = std::chrono::seconds(10));
    ~ProbeReachability() override;
    bool reachable() const override { return m_reachable; }
    // How many probes have answered (tests wait for the first).
    unsigned probes() const { return m_probes; }

    struct HostPort {
        std::string host;
        std::string port;
    };
    // The host and port of an address; an empty host when the address names none.
    static HostPort hostPortOf(const std::string& url);
    // One blocking probe (worker thread only): true when a TCP connection opens within the limit.
    static bool probe(const HostPort& target, std::chrono::milliseconds limit);

private:
    void run();
    HostPort m_target;
    std::chrono::milliseconds m_interval;
    std::atomic<bool> m_reachable {true};
    std::atomic<unsigned> m_probes {0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace spotdiff
