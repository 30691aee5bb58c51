#pragma once
// A real nginx for tests: started on 127.0.0.1 at a free port with its own prefix, configuration,
// pid and logs in a temporary folder, serving a folder over HTTPS with a certificate signed by a test
// CA made at start (openssl). The fixture stops it (and removes its folder) when it goes.
//
// Fault addresses on the same server: "/fault/500" and "/fault/503" answer those statuses,
// "/fault/loop" redirects to itself, "/fault/to-http" redirects to plain http.
#include <filesystem>
#include <string>
#include <sys/types.h>

namespace spotdiff::test {

class NginxServer {
public:
    // Serves `root` (a folder the caller fills). Throws when nginx cannot be started.
    explicit NginxServer(std::filesystem::path root);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    // "https://127.0.0.1:PORT/"
    std::string baseUrl() const;
    int port() const { return m_port; }
    // The test CA's certificate (PEM), to give the client.
    const std::filesystem::path& caFile() const { return m_caFile; }
    // A CA that signed nothing this server shows: trusting only it must refuse the server.
    const std::filesystem::path& otherCaFile() const { return m_otherCaFile; }
    const std::filesystem::path& root() const { return m_root; }
    // Requests for this path ("/Remote.json") in nginx's access log.
    int requests(const std::string& path) const;

    // Whether nginx (and openssl) are on this machine.
    static bool available();

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_root;
    std::filesystem::path m_caFile;
    std::filesystem::path m_otherCaFile;
    int m_port = 0;
    pid_t m_pid = -1;
};

// Writes a content tree into root from the built-in levels: the daily challenge of `dateKey`, an event
// chapter ("Events/Chapter1/..." with 9 levels and a postcard, "Events/EventData.json"), the level
// chapter Chapter6 (levels 101-120) and "Remote.json" with the given text.
void writeContentTree(const std::filesystem::path& root, const std::filesystem::path& levels,
                      const std::string& dateKey, const std::string& remoteJson);

// Environment for a child process: HOME and the XDG folders inside `home`.
void setChildEnvironment(const std::filesystem::path& home);

} // namespace spotdiff::test
