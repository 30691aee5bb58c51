#pragma once
// The command line:
//   spotdiff [--data-dir DIR] [--content-url URL] [--offline] [--now YYYY-MM-DDTHH:MM]
//            [--headless] [--fixed-step] [--script FILE] [--developer] [--version] [--help]
//   spotdiff prefs [--data-dir DIR] [set KEY INT | set-string KEY TEXT]
//   spotdiff analytics [--data-dir DIR]
#include "app/GameOptions.h"
#include "platform/Result.h"

#include <string>
#include <vector>

namespace spotdiff {

struct CommandLine {
    enum class Mode { Play, Prefs, Analytics, Version, Help } mode = Mode::Play;
    GameOptions game;
    // prefs: empty (print), or {"set", KEY, INT} / {"set-string", KEY, TEXT}
    std::vector<std::string> prefsArgs;

    // Fails with a message for the player (and the usage) on anything it does not understand.
    static Result<CommandLine> parse(const std::vector<std::string>& args);
    static const char* usage();
};

// `spotdiff prefs ...`: returns the exit code.
int runPrefsCommand(const CommandLine& command);
// `spotdiff analytics ...`: prints the per-level summary; returns the exit code.
int runAnalyticsCommand(const CommandLine& command);

} // namespace spotdiff
