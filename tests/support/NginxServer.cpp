/*
 * Runs a private nginx over HTTPS for the lifetime of one NginxServer and fills content folders
 * for it to serve. The constructor works in a fixed order: temporary folder, certificates from
 * openssl, then a port, a configuration and a forked nginx that must accept a connection before
 * the constructor returns. Configuration, keys and logs stay below m_dir, and requests() gets its
 * counts from the access log there. writeContentTree() needs no server: it only writes files.
 */
#include "support/NginxServer.h"

#include "support/BuiltInLayerPng.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace spotdiff::test {

namespace {

namespace fs = std::filesystem;

// Binds to port 0, which makes the system pick an unused port, and reads the choice back. The
// socket is closed before nginx binds, so another process can take the port in between; the
// constructor copes by trying again with a new one.
int freePort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// A plain TCP connect shows that something listens on the port. No TLS handshake takes place, so
// it tells nothing about the certificates.
bool accepts(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// Runs a program quietly in the test folder's environment; its exit status.
int run(const std::vector<std::string>& argv, const fs::path& home)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        // From here to _exit only the forked child runs, so the test process keeps its own
        // environment and streams.
        setChildEnvironment(home);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        // execvp finds the end of the list by this null pointer. The other entries point into
        // argv's strings, which outlive the call.
        args.push_back(nullptr);
        std::freopen("/dev/null", "w", stdout);
        std::freopen((home / "openssl.log").c_str(), "a", stderr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // 127 means the program could not be executed, as in a shell; -1 means it did not exit
    // normally, for example because a signal ended it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Leaves a self-signed certificate NAME.pem and its key NAME.key in dir, valid for two days.
// -nodes stores the key unencrypted, so openssl asks for no passphrase in an unattended run.
void makeCa(const fs::path& dir, const std::string& name, const fs::path& home)
{
    if (run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=" + name,
             "-keyout", (dir / (name + ".key")).string(), "-out", (dir / (name + ".pem")).string()},
            home) != 0)
        throw std::runtime_error("openssl could not make the test CA");
}

void write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

void copyFile(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

} // namespace

void setChildEnvironment(const fs::path& home)
{
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
}

// Looks for nginx at the fixed path the constructor executes, but for openssl through PATH, as
// run() does.
bool NginxServer::available()
{
    return fs::exists("/usr/sbin/nginx") && std::system("command -v openssl >/dev/null 2>&1") == 0;
}

NginxServer::NginxServer(fs::path root) : m_root(std::move(root))
{
    std::string pattern = (fs::temp_directory_path() / "spotdiff-nginx-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name only after this
    // call.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a folder for nginx");
    m_dir = pattern;
    // nginx's workers drop to an unprivileged user when started as root: they must be able to read the tree.
    fs::permissions(m_root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const fs::path certs = m_dir / "certs";
    fs::create_directories(certs);
    // nginx does not create missing parent folders for its logs and temporary paths, so these must
    // exist before it starts.
    fs::create_directories(m_dir / "logs");
    fs::create_directories(m_dir / "temp");

    makeCa(certs, "testca", m_dir);
    makeCa(certs, "otherca", m_dir);
    // A client checks the address it dials against this list. baseUrl() uses the IP, so the IP
    // entry is the one that matters there.
    write(certs / "server.ext", "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    // First the server's key and signing request, then the signature by testca; the second step is
    // skipped when the first fails. The names are passed with -extfile because signing does not
    // take them from the request by default.
    if (run({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout",
             (certs / "server.key").string(), "-out", (certs / "server.csr").string()},
            m_dir) != 0 ||
        run({"openssl", "x509", "-req", "-in", (certs / "server.csr").string(), "-CA", (certs / "testca.pem").string(),
             "-CAkey", (certs / "testca.key").string(), "-CAcreateserial", "-days", "2", "-extfile",
             (certs / "server.ext").string(), "-out", (certs / "server.pem").string()},
            m_dir) != 0)
        throw std::runtime_error("openssl could not make the server certificate");
    m_caFile = certs / "testca.pem";
    m_otherCaFile = certs / "otherca.pem";

    // Tries up to five ports. m_pid stays -1 until an nginx is up, and setting it also ends the
    // loop.
    for (int attempt = 0; attempt < 5 && m_pid < 0; ++attempt) {
        m_port = freePort();
        const std::string t = (m_dir / "temp").string();
        std::ostringstream conf;
        conf << "worker_processes 1;\n"
             << "pid " << (m_dir / "nginx.pid").string() << ";\n"
             << "error_log " << (m_dir / "logs/error.log").string() << " warn;\n"
             << "events { worker_connections 256; }\n"
             << "http {\n"
             << "  access_log " << (m_dir / "logs/access.log").string() << ";\n"
             << "  client_body_temp_path " << t << "/body; proxy_temp_path " << t << "/proxy;\n"
             << "  fastcgi_temp_path " << t << "/fastcgi; uwsgi_temp_path " << t << "/uwsgi; scgi_temp_path " << t
             << "/scgi;\n"
             << "  types { image/jpeg jpg; image/png png; application/json json; }\n"
             << "  sendfile on; keepalive_requests 10000;\n"
             << "  server {\n"
             << "    listen 127.0.0.1:" << m_port << " ssl http2;\n"
             << "    ssl_certificate " << (certs / "server.pem").string() << ";\n"
             << "    ssl_certificate_key " << (certs / "server.key").string() << ";\n"
             << "    root " << m_root.string() << ";\n"
             << "    location = /fault/500 { return 500; }\n"
             << "    location = /fault/503 { return 503; }\n"
             << "    location = /fault/loop { return 302 /fault/loop; }\n"
             << "    location = /fault/to-http { return 302 http://127.0.0.1:" << m_port << "/Remote.json; }\n"
             << "  }\n"
             << "}\n";
        write(m_dir / "nginx.conf", conf.str());
        // "daemon off" keeps nginx in this very child, so pid is the master process that can be
        // waited for and signalled. -e sends errors from before the configuration is read to the
        // same log the failure message quotes.
        pid_t pid = ::fork();
        if (pid == 0) {
            setChildEnvironment(m_dir);
            std::freopen((m_dir / "logs/stderr.log").c_str(), "a", stderr);
            ::execl("/usr/sbin/nginx", "nginx", "-p", m_dir.c_str(), "-c", (m_dir / "nginx.conf").c_str(), "-e",
                    (m_dir / "logs/error.log").c_str(), "-g", "daemon off; master_process on;", nullptr);
            ::_exit(127);
        }
        // Each attempt gets ten seconds, checked about every 20 ms, and ends early when the child
        // exits.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool up = false;
        while (std::chrono::steady_clock::now() < until) {
            if (accepts(m_port)) {
                up = true;
                break;
            }
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid)
                break; // it exited (the port was taken meanwhile): try another
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (up) {
            m_pid = pid;
        } else {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    if (m_pid < 0) {
        // The log has to be read before its folder goes. The folder is removed here because no
        // destructor runs for an object whose constructor throws.
        std::ifstream log(m_dir / "logs/error.log");
        std::stringstream s;
        s << log.rdbuf();
        fs::remove_all(m_dir);
        throw std::runtime_error("nginx did not start: " + s.str());
    }
}

NginxServer::~NginxServer()
{
    // SIGTERM asks for a quick shutdown, and 250 waits of 20 ms give it about five seconds before
    // SIGKILL. The waitpid calls also reap the child, so no zombie remains.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 250; ++i) {
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
    }
    // With an error code remove_all reports a failed removal instead of throwing, which would end
    // the program from a destructor.
    std::error_code ec;
    fs::remove_all(m_dir, ec);
}

std::string NginxServer::baseUrl() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/"; }

int NginxServer::requests(const std::string& path) const
{
    // nginx logs a request just after its answer went out: give the last one time to be written.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream log(m_dir / "logs/access.log");
    std::string line;
    int count = 0;
    // The opening quote and the closing space make the match exact: "/Remote.json" finds "GET
    // /Remote.json HTTP/2.0" but not "/Remote.json.bak" or "/Remote.json?x=1". The answer's status
    // plays no part, so failed requests count too.
    const std::string needle = "\"GET " + path + " ";
    while (std::getline(log, line))
        if (line.find(needle) != std::string::npos)
            ++count;
    return count;
}

// levels must hold the folders 1 to 20. A missing source picture or position file makes copyFile
// throw and leaves the tree half written.
void writeContentTree(const fs::path& root, const fs::path& levels, const std::string& d, const std::string& remoteJson)
{
    // Position files are named after their level, pictures are not: level(3, "json") is 3/3.json,
    // level(3, "Org.jpg") is 3/Org.jpg.
    auto level = [&](int n, const char* file) {
        return levels / std::to_string(n) / (std::string(file) == "json" ? std::to_string(n) + ".json" : file);
    };
    copyFile(level(1, "Org.jpg"), root / "DailyChallenges/Original" / (d + ".jpg"));
    writeBuiltInLayerPng(levels / "1", root / "DailyChallenges/Differences" / (d + ".png"));
    copyFile(level(1, "json"), root / "DailyChallenges/Positions" / (d + ".json"));
    // Shifted by one because level 1 already serves as the daily challenge: event picture 1 comes
    // from level 2, picture 9 from level 10.
    for (int i = 1; i <= 9; ++i) {
        const std::string n = std::to_string(i);
        copyFile(level(i + 1, "Org.jpg"), root / "Events/Chapter1/Original" / (n + ".jpg"));
        writeBuiltInLayerPng(levels / std::to_string(i + 1), root / "Events/Chapter1/Differences" / (n + ".png"));
        copyFile(level(i + 1, "json"), root / "Events/Chapter1/Positions" / (n + ".json"));
    }
    copyFile(level(12, "Org.jpg"), root / "Events/Chapter1/Postcard.jpg");
    write(root / "Events/EventData.json", R"({"hasEvent":true,"Title":"Winter Fair","StartDate":"1_12_2026","EndDate":"31_12_2026","NumberOfChapters":1})");
    // Level 101 comes from folder 1 and level 120 from folder 20. Pictures and differences share
    // one folder here, so the "d" prefix keeps them apart.
    for (int n = 101; n <= 120; ++n) {
        const std::string s = std::to_string(n);
        copyFile(level(n - 100, "Org.jpg"), root / "Chapters/Chapter6" / (s + ".jpg"));
        writeBuiltInLayerPng(levels / std::to_string(n - 100), root / "Chapters/Chapter6" / ("d" + s + ".png"));
        copyFile(level(n - 100, "json"), root / "Chapters/Chapter6" / (s + ".json"));
    }
    write(root / "Remote.json", remoteJson);
}

} // namespace spotdiff::test
