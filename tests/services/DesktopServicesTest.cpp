// The real binary on the desktop's own services: the analytics file through a kill and the
// analytics subcommand, the nightly reminder shown by a real notification service on a private
// session bus, and the support mail handed to xdg-open's mail handler. Every process runs with
// HOME and the XDG folders in the test's temporary folder.
#include "support/ProcessRun.h"
#include "ProgressFixture.h"

#include "platform/Log.h"
#include "platform/services/DesktopNotifications.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace spotdiff::test {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> readLines(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string readAll(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool haveCommand(const std::string& name) { return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0; }

// Waits, with a limit, until the file exists and is not empty.
bool waitForFile(const std::filesystem::path& file, std::chrono::seconds limit)
{
    auto until = std::chrono::steady_clock::now() + limit;
    std::error_code ec;
    while (std::chrono::steady_clock::now() < until) {
        if (std::filesystem::file_size(file, ec) > 0 && !ec)
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// A child process with a given environment; its stdout and stderr are read line by line.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> args, vars;
            for (const auto& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            for (const auto& e : env)
                vars.push_back(const_cast<char*>(e.c_str()));
            vars.push_back(nullptr);
            execve(args[0], args.data(), vars.data());
            _exit(127);
        }
        close(fds[1]);
        m_out = fds[0];
    }
    ~Child()
    {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0)
            close(m_out);
    }
    // Reads output until a line containing text arrives; false at the limit or the end of output.
    bool waitForLine(const std::string& text, std::chrono::milliseconds limit)
    {
        auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            for (size_t end; (end = m_pending.find('\n')) != std::string::npos;) {
                std::string line = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                output += line + "\n";
                if (line.find(text) != std::string::npos)
                    return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p {m_out, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char buffer[4096];
            ssize_t n = read(m_out, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            m_pending.append(buffer, static_cast<size_t>(n));
        }
    }
    void kill(int signal) { ::kill(m_pid, signal); }
    // The exit status, or -signal when a signal ended it.
    int wait()
    {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    std::string output;

private:
    pid_t m_pid = -1;
    int m_out = -1;
    bool m_reaped = false;
    std::string m_pending;
};

using RunResult = test::ProcessRun;
inline RunResult runShell(const std::string& command) { return test::run(command); }

class DesktopServices : public testing::Test {
protected:
    void SetUp() override
    {
        dir = makeTempDir("spotdiff-desktop");
        home = dir / "home";
        for (const char* sub : {"config", "data", "cache", "runtime"})
            std::filesystem::create_directories(home / sub);
        std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // HOME, the XDG folders and the resources for a process of the test.
    std::vector<std::string> environment(const std::filesystem::path& resources = {}) const
    {
        std::vector<std::string> env = {
            "HOME=" + home.string(),
            "XDG_CONFIG_HOME=" + (home / "config").string(),
            "XDG_DATA_HOME=" + (home / "data").string(),
            "XDG_CACHE_HOME=" + (home / "cache").string(),
            "XDG_RUNTIME_DIR=" + (home / "runtime").string(),
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir / "no-bus").string(),
            "SDL_AUDIODRIVER=dummy",
            // No house ad fills: an app-open ad or a banner would cover or move what the scripts tap.
            "SPOTDIFF_AD_FILL=0",
            std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"),
        };
        if (!resources.empty())
            env.push_back("SPOTDIFF_RESOURCE_DIR=" + resources.string());
        // A sanitizer build's settings (its leak suppressions) reach the game too.
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* value = std::getenv(name))
                env.push_back(std::string(name) + "=" + value);
        return env;
    }
    std::string shellEnvironment(const std::filesystem::path& resources = {}) const
    {
        std::string text = "env -i";
        for (const auto& e : environment(resources))
            text += " '" + e + "'";
        return text;
    }
    std::filesystem::path script(const std::string& name, const std::string& text) const
    {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    std::filesystem::path dir, home;
};

// Level 2 found, then level 3 failed by three wrong taps (the fixture's one difference sits at
// the centre of the pictures, the taps land near their edges).
const char* kCompleteLevel2 = R"(wait 5.1
tap btnPlay
tap btnLevel2
wait 1.6
tap 0_0
wait 2.5
expect-shown LevelCompletePanel
)";
const char* kFailLevel3 = R"(tap btnRatePanelClose
wait 0.5
tap btnNext
wait 2
expect-shown GameplayPanel
tap-at 140 883
wait 0.5
tap-at 940 883
wait 0.5
tap-at 140 483
wait 0.6
expect-shown GameOverPanelLives
quit
)";

TEST_F(DesktopServices, AKilledGameKeepsEventsOlderThanASecondAndTheSubcommandSummarisesThem)
{
    LevelFixture levels({2, 3});
    std::filesystem::path data = dir / "data";
    std::string binary = SPOTDIFF_BINARY;
    {
        // Real time: each frame takes its 1/60 s, so "a second" is a second of the clock.
        // Offline: no daily challenge arrives, so no launch pop-up covers the menu the script taps.
        Child game({binary, "--headless", "--offline", "--now", "2026-12-24T10:00", "--data-dir", data.string(), "--script",
                    script("first.txt", std::string(kCompleteLevel2) + "wait 60\n").string()},
                   environment(levels.dir()));
        ASSERT_TRUE(game.waitForLine("progression complete Level_2_Completed", 30s)) << game.output;
        std::this_thread::sleep_for(2s); // the flush interval with a second to spare
        game.kill(SIGKILL);
        EXPECT_EQ(game.wait(), -SIGKILL);
    }
    auto afterKill = readLines(data / "analytics.jsonl");
    ASSERT_EQ(afterKill.size(), 2u) << readAll(data / "analytics.jsonl");
    EXPECT_EQ(nlohmann::json::parse(afterKill[0])["name"], "Level_2_Started");
    EXPECT_EQ(nlohmann::json::parse(afterKill[1])["name"], "Level_2_Completed");

    // A second run plays both levels again and fails the second; its events follow in order.
    RunResult second = runShell(shellEnvironment(levels.dir()) + " " + binary + " --headless --offline --fixed-step --data-dir " +
                                data.string() + " --script " +
                                script("second.txt", std::string(kCompleteLevel2) + kFailLevel3).string());
    ASSERT_EQ(second.exitCode, 0) << second.output;
    std::vector<std::string> names;
    std::vector<std::string> statuses;
    for (const auto& line : readLines(data / "analytics.jsonl")) {
        auto event = nlohmann::json::parse(line);
        names.push_back(event["name"]);
        statuses.push_back(event["status"]);
    }
    EXPECT_EQ(names, (std::vector<std::string> {"Level_2_Started", "Level_2_Completed", "Level_2_Started",
                                                "Level_2_Completed", "Level_3_Started", "Level_3_Failed"}));
    EXPECT_EQ(statuses, (std::vector<std::string> {"start", "complete", "start", "complete", "start", "fail"}));

    // A write cut by a kill leaves half a line at the end: the summary skips it and says so.
    std::ofstream(data / "analytics.jsonl", std::ios::app) << R"({"time":"2026-12-24T10:0)";
    RunResult summary = runShell(shellEnvironment() + " " + binary + " analytics --data-dir " + data.string());
    ASSERT_EQ(summary.exitCode, 0) << summary.output;
    EXPECT_NE(summary.output.find("level    started  completed  failed\n"
                                  "Level_2        2          2       0\n"
                                  "Level_3        1          0       1\n"),
              std::string::npos)
        << summary.output;
    EXPECT_NE(summary.output.find("skipped 1 broken line"), std::string::npos) << summary.output;

    RunResult nothing = runShell(shellEnvironment() + " " + binary + " analytics --data-dir " + (dir / "empty").string());
    EXPECT_NE(nothing.exitCode, 0);
    EXPECT_NE(nothing.output.find("no analytics file"), std::string::npos) << nothing.output;
}

// The reminder due at once (02:30 local) reaches a real notification service: dunst on a private
// session bus under Xvfb, whose rule for every notification runs a script of the test.
TEST_F(DesktopServices, TheNightlyReminderIsShownByTheDesktopNotificationService)
{
    for (const char* tool : {"dbus-daemon", "dbus-send", "dunst", "xvfb-run"})
        if (!haveCommand(tool))
            GTEST_SKIP() << tool << " is not installed";
    std::filesystem::path shown = dir / "shown.txt";
    std::ofstream(dir / "record.sh") << "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$1\" \"$2\" \"$3\" >> '" << shown.string() << "'\n";
    std::filesystem::permissions(dir / "record.sh", std::filesystem::perms::owner_all);
    std::ofstream(dir / "dunstrc") << "[global]\n    font = DejaVu Sans 10\n[record]\n    summary = \"*\"\n    script = "
                                   << (dir / "record.sh").string() << "\n";
    std::ofstream(dir / "quit.txt") << "wait 1\nquit\n";
    std::string d = dir.string();
    std::ofstream(dir / "session.sh") << "#!/bin/sh\n"
        "cd '" << d << "'\n"
        "dbus-daemon --session --nofork --nopidfile --address=unix:dir='" << d << "' --print-address=1 > bus.txt 2>dbus.log &\n"
        "BUS=$!\n"
        "for i in $(seq 100); do [ -s bus.txt ] && break; sleep 0.05; done\n"
        "export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 bus.txt)\n"
        "dunst -config '" << d << "/dunstrc' > dunst.log 2>&1 &\n"
        "SHOWER=$!\n"
        "for i in $(seq 100); do dbus-send --session --print-reply --dest=org.freedesktop.DBus / "
        "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null | grep -q true && break; sleep 0.05; done\n"
        "'" << SPOTDIFF_BINARY << "' --headless --fixed-step --now 2026-12-24T02:30 --data-dir '" << d
        << "/data' --script quit.txt\n"
        "STATUS=$?\n"
        "for i in $(seq 100); do [ -s shown.txt ] && break; sleep 0.05; done\n"
        "kill $SHOWER $BUS\n"
        "exit $STATUS\n";
    std::filesystem::permissions(dir / "session.sh", std::filesystem::perms::owner_all);
    RunResult r = runShell(shellEnvironment() + " xvfb-run -a " + (dir / "session.sh").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(waitForFile(shown, 10s)) << r.output << readAll(dir / "dunst.log");
    auto lines = readLines(shown);
    ASSERT_EQ(lines.size(), 1u) << readAll(shown);
    // The reminder texts of the layout: app name, then one of the titles and its message.
    const std::string texts[] = {
        "Spotdiff|Spot the differences!|Two pictures are waiting for you. Can you find every difference?",
        "Spotdiff|A new daily challenge|Today's challenge is ready. Keep your streak going!",
        "Spotdiff|Sharp eyes wanted|A few minutes of spotting is the best break. Come back and play!",
    };
    EXPECT_NE(std::find(std::begin(texts), std::end(texts), lines[0]), std::end(texts)) << lines[0];
    EXPECT_NE(r.output.find("notification nightly-reminder shown"), std::string::npos) << r.output;
}

// Without a session bus the reminders are dropped with one log line, and the frames go on.
TEST(DesktopNotificationLayer, NoSessionBusIsLoggedOnceAndRemindersWaitForTheirTime)
{
    setLogQuiet(true);
    std::filesystem::path dir = makeTempDir("spotdiff-nobus");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir / "no-bus").string()).c_str(), 1);
    clearRecentLog();
    {
        DesktopNotifications layer;
        auto now = DesktopNotifications::Clock::now();
        layer.schedule({"later", "Later", "in an hour", 3600});
        layer.schedule({"later", "Later again", "replaces the first", 3600});
        layer.schedule({"gone", "Cancelled", "never shown", 0});
        layer.cancel("gone");
        layer.pollAt(now + 3599s);
        EXPECT_EQ(layer.waiting(), 1u) << "the hour has not passed";
        layer.schedule({"now-1", "First", "due", 0});
        layer.schedule({"now-2", "Second", "due", 0});
        layer.pollAt(now + 3601s);
        EXPECT_EQ(layer.waiting(), 0u);
        auto until = std::chrono::steady_clock::now() + 10s;
        auto noBusLines = [] {
            auto lines = recentLog();
            return std::count_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.find("no session bus") != std::string::npos; });
        };
        while (noBusLines() == 0 && std::chrono::steady_clock::now() < until) {
            layer.pollAt(now + 3602s);
            std::this_thread::sleep_for(10ms);
        }
        std::this_thread::sleep_for(100ms);
        layer.pollAt(now + 3603s);
        EXPECT_EQ(noBusLines(), 1);
    }
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::filesystem::remove_all(dir);
}

// The support entry of the settings drawer, in a real window: SDL hands the address to xdg-open,
// which finds the test's mail handler through the temporary XDG folders.
TEST_F(DesktopServices, TheSupportMailReachesTheSystemsMailHandlerIntact)
{
    for (const char* tool : {"xdg-open", "xvfb-run"})
        if (!haveCommand(tool))
            GTEST_SKIP() << tool << " is not installed";
    std::filesystem::path received = dir / "mailto.txt";
    std::ofstream(dir / "mail.sh") << "#!/bin/sh\nprintf '%s' \"$1\" > '" << received.string() << "'\n";
    std::filesystem::permissions(dir / "mail.sh", std::filesystem::perms::owner_all);
    std::filesystem::create_directories(home / "data" / "applications");
    std::ofstream(home / "data" / "applications" / "spotdiff-test-mail.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test mail\nExec=" << (dir / "mail.sh").string()
        << " %u\nMimeType=x-scheme-handler/mailto;\n";
    std::ofstream(home / "config" / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/mailto=spotdiff-test-mail.desktop\n";
    std::filesystem::create_directories(home / "config" / "spotdiff");
    std::ofstream(home / "config" / "spotdiff" / "settings.json") << R"({"supportEmail": "help+games@example.org"})";
    auto play = script("support.txt", "wait 5.1\ntap btnSettingsMain\nwait 0.5\ntap btnSupportPage\nwait 0.5\nquit\n");
    std::string command = shellEnvironment() + " xvfb-run -a -s '-screen 0 720x1280x24' " + SPOTDIFF_BINARY +
                          " --fixed-step --data-dir " + (dir / "data").string() + " --script " + play.string();
    RunResult r = runShell(command);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(waitForFile(received, 15s)) << r.output;
    std::string url = readAll(received);

    utsname u {};
    ASSERT_EQ(uname(&u), 0);
    std::string model = "Desktop computer";
    if (std::ifstream in("/sys/devices/virtual/dmi/id/product_name"); in) {
        std::string line;
        if (std::getline(in, line) && !line.empty())
            model = line;
    }
    auto encode = [](const std::string& text) {
        std::string out;
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                out += static_cast<char>(c);
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                out += hex;
            }
        }
        return out;
    };
    std::string body = std::string("This information will help us to find your issue.\r\nAndroid Version : ") + u.sysname +
                       " " + u.release + "\r\n Device Type : " + model + "\r\n Build Version: " SPOTDIFF_VERSION;
    EXPECT_EQ(url, "mailto:help+games@example.org?subject=Spotdiff&body=" + encode(body));
}

} // namespace
} // namespace spotdiff::test
