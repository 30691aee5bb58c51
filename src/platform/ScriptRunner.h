#pragma once
// Plays a script of player actions and expectations through the engine, one command a line:
//   wait SECONDS · frames N · tap NAME · tap-at X Y · drag X1 Y1 X2 Y2 SECONDS ·
//   pinch X Y FACTOR SECONDS · key NAME · screenshot FILE.png · expect-shown NAME ·
//   expect-hidden NAME · expect-text NAME TEXT · expect-pref KEY VALUE · wait-downloads [SECONDS] · quit
// wait-downloads waits in real time (at most SECONDS, 120 by default) until no content download is in
// flight: fixed-step game time does not wait for the network.
// Blank lines and lines starting with # are skipped. Taps and drags are real pointer events fed to
// the same path as the machine's, so they hit what a player's finger would.
// NOTE: the points of tap-at, drag and pinch are a screenshot's pixels: 1080x1920, (0, 0) at the
// top left, y down; they are turned into canvas units (y up) here and nowhere else.
#include "platform/Geometry.h"
#include "platform/Result.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace spotdiff {

class Engine;
class PreferenceStore;

class ScriptRunner {
public:
    struct Command {
        int line = 0;
        std::string verb;
        std::vector<std::string> args; // split on spaces
        std::string rest;              // everything after the first argument (TEXT, VALUE)
        std::string tail;              // everything after the verb
    };

    static Result<ScriptRunner> load(const std::filesystem::path& file);
    static Result<ScriptRunner> parse(const std::string& text, const std::string& name);

    // Called once a frame before the scene steps; feeds the next events and checks expectations.
    void tick(Engine& engine, PreferenceStore* prefs);
    bool finished() const { return m_finished; }
    bool failed() const { return !m_failure.empty(); }
    const std::string& failure() const { return m_failure; }

private:
    bool startCommand(Engine& engine, PreferenceStore* prefs, const Command& c);
    void fail(const Command& c, const std::string& message);

    std::string m_name;
    std::vector<Command> m_commands;
    size_t m_next = 0;
    bool m_finished = false;
    std::string m_failure;

    // A command that spans frames.
    enum class Busy { None, Wait, Frames, Release, Drag, Pinch, Downloads } m_busy = Busy::None;
    std::chrono::steady_clock::time_point m_downloadDeadline;
    double m_until = 0;
    long long m_framesLeft = 0;
    Vec2 m_from, m_to, m_center;
    float m_duration = 0;
    double m_startTime = 0;
    float m_factor = 1;
};

} // namespace spotdiff
