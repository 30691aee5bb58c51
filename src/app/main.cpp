/*
 * Parses the command line and runs the one mode it names. The exit code is 2 for a bad command
 * line, 1 when the game does not boot, and otherwise that of the chosen mode.
 */
#include "app/CommandLine.h"
#include "app/Game.h"

#include <iostream>

int main(int argc, char** argv)
{
    using namespace spotdiff;
    auto parsed = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.ok()) {
        std::cerr << "spotdiff: " << parsed.error() << "\n" << CommandLine::usage();
        return 2;
    }
    CommandLine& command = parsed.value();
    switch (command.mode) {
    case CommandLine::Mode::Help:
        std::cout << CommandLine::usage();
        return 0;
    case CommandLine::Mode::Version:
        std::cout << "spotdiff " << SPOTDIFF_VERSION << "\n";
        return 0;
    case CommandLine::Mode::Prefs:
        return runPrefsCommand(command);
    case CommandLine::Mode::Analytics:
        return runAnalyticsCommand(command);
    case CommandLine::Mode::Play:
        break;
    }
    // No layers are passed, so boot makes the desktop ones.
    auto game = Game::boot(command.game);
    if (!game.ok()) {
        std::cerr << "spotdiff: " << game.error() << "\n";
        return 1;
    }
    // The game is still owned here and is destroyed after the loop returns.
    return game.value()->run();
}
