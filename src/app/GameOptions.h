#pragma once
// What the game is started with (the command line, or a test harness).
#include "platform/Clock.h"
#include "platform/ContentSource.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace spotdiff {

struct GameOptions {
    std::filesystem::path dataDir;     // empty: the XDG data home
    std::filesystem::path configDir;   // empty: the XDG config home
    std::filesystem::path resourceDir; // empty: Game::defaultResourceDir()
    std::optional<std::string> contentUrl;  // a content server's base address; overrides the settings file
    std::optional<std::filesystem::path> contentCaFile; // trust these CA certificates for it (PEM)
    // Fixes the network's reachability instead of probing the content host (tests).
    std::optional<bool> reachable;
    // Makes the content source in place of the built-in one when no server is configured (tests).
    std::function<std::unique_ptr<ContentSource>()> makeBuiltInSource;
    bool offline = false;
    std::optional<LocalDateTime> now;
    bool headless = false;
    bool fixedStep = false;
    std::filesystem::path script;
    bool developer = false;
};

} // namespace spotdiff
