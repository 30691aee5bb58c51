#pragma once
// What the game is started with (the command line, or a test harness).
#include "platform/Clock.h"

#include <filesystem>
#include <optional>
#include <string>

namespace spotdiff {

struct GameOptions {
    std::filesystem::path dataDir;     // empty: the XDG data home
    std::filesystem::path configDir;   // empty: the XDG config home
    std::filesystem::path resourceDir; // empty: Game::defaultResourceDir()
    std::optional<std::string> contentUrl;
    bool offline = false;
    std::optional<LocalDateTime> now;
    bool headless = false;
    bool fixedStep = false;
    std::filesystem::path script;
    bool developer = false;
};

} // namespace spotdiff
