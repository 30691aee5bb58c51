// The other process of the preference store's process tests.
//
//   prefs_writer FILE counter        writes "counter" = n+1, n+2, ... (n: its stored value) until killed, and
//                                    prints each value on stdout once its write has returned
//   prefs_writer FILE keys PREFIX N  prints "ready", waits for one byte on stdin, then writes the ints
//                                    PREFIX0 .. PREFIX<N-1> (value: 7 * index + 1) and exits
//   prefs_writer FILE add KEY N      prints "ready", waits for one byte on stdin, then adds 1 to KEY N times
//   prefs_writer FILE complete       completes levels until killed, as the game does, one transaction each:
//                                    "LevelCompleted_n" = 5, "CurrentLevel" = n + 1, "TotalCoins" += 10 and
//                                    the string "LastLevel" = "level n"; prints n once it is committed
//
// Exit status 2 when the store cannot be opened or a write fails (the message goes to stderr).
// NOTE: output goes through write(2), never stdio: a line must leave the process the moment the value is
// acknowledged, or a SIGKILL would swallow acknowledgements the test counts on.
#include "platform/PreferenceStore.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void say(const std::string& line) {
    std::string text = line + "\n";
    for (std::size_t done = 0; done < text.size();) {
        ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0)
            std::_Exit(3);
        done += static_cast<std::size_t>(n);
    }
}

[[noreturn]] void die(const std::string& message) {
    std::fprintf(stderr, "prefs_writer: %s\n", message.c_str());
    std::_Exit(2);
}

} // namespace

int main(int argc, char** argv) {
    using spotdiff::PreferenceStore;
    if (argc < 3)
        die("usage: prefs_writer FILE counter | keys PREFIX N | add KEY N | complete");
    auto opened = PreferenceStore::open(argv[1]);
    if (!opened.ok())
        die(opened.error());
    PreferenceStore& store = *opened.value();
    const std::string mode = argv[2];

    if (mode == "counter") {
        // The string trail makes the WAL grow and checkpoint between kills, so kills also land in those.
        for (int value = store.getInt("counter") + 1;; ++value) {
            if (auto written = store.setInt("counter", value); !written.ok())
                die(written.error());
            say(std::to_string(value));
            if (auto written = store.setString("trail" + std::to_string(value % 64), std::string(300, 'a' + value % 26));
                !written.ok())
                die(written.error());
        }
    }
    if (mode == "complete") {
        for (int n = store.getInt("CurrentLevel") + 1;; ++n) {
            PreferenceStore::Transaction completion(store);
            (void)store.setInt("LevelCompleted_" + std::to_string(n), 5);
            (void)store.setInt("CurrentLevel", n);
            (void)store.addInt("TotalCoins", 10);
            (void)store.setString("LastLevel", "level " + std::to_string(n));
            if (auto written = completion.commit(); !written.ok())
                die(written.error());
            say(std::to_string(n));
        }
    }
    if (mode == "add" && argc == 5) {
        const int count = std::atoi(argv[4]);
        say("ready");
        char go = 0;
        if (::read(STDIN_FILENO, &go, 1) != 1)
            die("no start signal");
        for (int i = 0; i < count; ++i)
            if (auto written = store.addInt(argv[3], 1); !written.ok())
                die(written.error());
        return 0;
    }
    if (mode == "keys" && argc == 5) {
        const std::string prefix = argv[3];
        const int count = std::atoi(argv[4]);
        say("ready");
        char go = 0;
        if (::read(STDIN_FILENO, &go, 1) != 1)
            die("no start signal");
        for (int i = 0; i < count; ++i)
            if (auto written = store.setInt(prefix + std::to_string(i), 7 * i + 1); !written.ok())
                die(written.error());
        return 0;
    }
    die("unknown mode " + mode);
}
