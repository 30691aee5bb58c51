/*
 * Reads a text script into a list of commands and plays it against the running engine. Parsing
 * checks verbs, argument counts and most numbers up front, so a mistyped script fails before
 * anything is played. Each tick first carries on the command that spans frames, kept in m_busy
 * with its times and points, and then starts further commands until one needs a frame. Input
 * commands inject events into the engine, while expectations compare the scene or the preferences
 * at that moment. The first failure stops the run and is kept as text with the script's name and
 * line.
 */
#include "platform/ScriptRunner.h"

#include "platform/ContentDownloads.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/Scene.h"
#include "platform/ScrollArea.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

namespace spotdiff {

namespace {

// Verb -> the smallest number of arguments it takes.
const std::map<std::string, size_t> kVerbs = {
    {"wait", 1},         {"frames", 1},        {"tap", 1},         {"tap-at", 2},
    {"drag", 5},         {"pinch", 4},         {"key", 1},         {"screenshot", 1},
    {"expect-shown", 1}, {"expect-hidden", 1}, {"expect-text", 1}, {"expect-pref", 2},
    {"quit", 0},         {"wait-downloads", 0},
};

// How long wait-downloads waits in real time unless the script says otherwise.
constexpr double kDownloadWaitSeconds = 120;

// The whole word must be a number: "1.5s" is refused, because parsing stops before its end. A
// leading plus sign is refused too.
bool toFloat(const std::string& s, float& out)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Several objects may share a name, so hidden ones are passed over and the first shown one in tree
// order is taken. Null when none is shown.
GameObject* firstShown(Scene& scene, const std::string& name)
{
    for (GameObject* o : scene.findAll(name))
        if (o->isShown())
            return o;
    return nullptr;
}

InputEvent pointer(InputEvent::Type type, int id, Vec2 at)
{
    InputEvent e;
    e.type = type;
    e.pointer = id;
    e.position = at;
    return e;
}

constexpr int kPinchA = 101; // touch ids of a scripted pinch
constexpr int kPinchB = 102;
constexpr float kPinchSpread = 120; // half the distance between the fingers at the start
constexpr long long kMaxFrames = 10'000'000; // about 46 hours of game time

// A point given as in a screenshot (1080x1920, origin top left, y down) in canvas units (y up).
Vec2 fromScreenshot(float x, float y) { return {x, kCanvasHeight - y}; }

} // namespace

Result<ScriptRunner> ScriptRunner::load(const std::filesystem::path& file)
{
    std::error_code ec;
    // With an error code the check does not throw; a path that does not exist counts as no folder
    // and is reported by the open below.
    if (std::filesystem::is_directory(file, ec))
        return Result<ScriptRunner>::failure("script " + file.string() + " is a folder, not a script file");
    std::ifstream in(file);
    if (!in)
        return Result<ScriptRunner>::failure("script " + file.string() + " cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad())
        return Result<ScriptRunner>::failure("script " + file.string() + " cannot be read");
    return parse(text.str(), file.string());
}

// Stops at the first bad line. Blank lines and comments are counted as well, so the number in a
// message is the one an editor shows.
Result<ScriptRunner> ScriptRunner::parse(const std::string& text, const std::string& name)
{
    ScriptRunner runner;
    runner.m_name = name;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // A file with Windows line ends leaves a carriage return here, which would otherwise
        // become part of tail and rest and spoil name and text comparisons.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        line = line.substr(start);
        Command c;
        c.line = number;
        std::istringstream words(line);
        words >> c.verb;
        std::string w;
        while (words >> w)
            c.args.push_back(w);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        // args loses the spacing, tail and rest keep it. For "expect-text Title Level 3" args is
        // Title, Level, 3, tail is "Title Level 3" and rest is "Level 3". A verb with nothing
        // after it gets an empty tail.
        size_t tailStart = line.find_first_not_of(" \t", c.verb.size());
        c.tail = tailStart == std::string::npos ? "" : line.substr(tailStart);
        size_t gap = c.tail.find_first_of(" \t");
        size_t restStart = gap == std::string::npos ? std::string::npos : c.tail.find_first_not_of(" \t", gap);
        c.rest = restStart == std::string::npos ? "" : c.tail.substr(restStart);
        auto verb = kVerbs.find(c.verb);
        if (verb == kVerbs.end())
            return Result<ScriptRunner>::failure(name + ":" + std::to_string(number) + ": unknown command \"" + c.verb + "\"");
        // Only a minimum: further words are accepted, since an object name taken from tail may
        // contain spaces.
        if (c.args.size() < verb->second)
            return Result<ScriptRunner>::failure(name + ":" + std::to_string(number) + ": \"" + c.verb + "\" needs " +
                                                 std::to_string(verb->second) + " argument(s)");
        if (c.verb == "frames") {
            long long frames = 0;
            // The range check also makes the later std::stoll safe from throwing, and a count of
            // at least 1 fits the way tick counts down.
            auto [end, ec] = std::from_chars(c.args[0].data(), c.args[0].data() + c.args[0].size(), frames);
            if (ec != std::errc() || end != c.args[0].data() + c.args[0].size() || frames < 1 || frames > kMaxFrames)
                return Result<ScriptRunner>::failure(name + ":" + std::to_string(number) + ": \"" + c.args[0] +
                                                     "\" is not a whole number of frames from 1 to " +
                                                     std::to_string(kMaxFrames));
        }
        if (c.verb == "wait" || c.verb == "tap-at" || c.verb == "drag" || c.verb == "pinch") {
            float f;
            size_t numeric = c.verb == "wait" ? 1 : verb->second;
            for (size_t i = 0; i < numeric; ++i)
                if (!toFloat(c.args[i], f))
                    return Result<ScriptRunner>::failure(name + ":" + std::to_string(number) + ": \"" + c.args[i] +
                                                         "\" is not a number");
        }
        runner.m_commands.push_back(std::move(c));
    }
    return Result<ScriptRunner>::success(std::move(runner));
}

// Builds a message such as "demo.txt:12: tap Play: no shown object is named "Play"". Setting
// m_finished is what ends the loop in tick, so callers need not signal the failure in another way.
void ScriptRunner::fail(const Command& c, const std::string& message)
{
    m_failure = m_name + ":" + std::to_string(c.line) + ": " + c.verb + (c.tail.empty() ? "" : " " + c.tail) + ": " + message;
    m_finished = true;
}

// A return leaves the rest to a later frame, so the scene steps in between. A break means the
// pending command is done and the next one may start in this same tick.
void ScriptRunner::tick(Engine& engine, PreferenceStore* prefs)
{
    Scene& scene = engine.scene();
    // Finish what the last frames started.
    switch (m_busy) {
    case Busy::None:
        break;
    case Busy::Wait:
        // Game time is a sum of steps, and the small margin keeps a rounding error from costing an
        // extra frame.
        if (scene.time() + 1e-6 < m_until)
            return;
        break;
    case Busy::Frames:
        // Counts the steps since the command began. "frames 3" returns at 2 and at 1 and goes on
        // at 0, after three scene steps.
        if (--m_framesLeft > 0)
            return;
        break;
    case Busy::Downloads: {
        // Real time, not game time: the network and the built-in source do not follow fixed steps.
        // Each ended fetch gets a frame so that its task runs (and may start more) before the next check.
        ContentDownloads* content = Services::get().content;
        if (content && content->inFlight() > 0) {
            auto left = m_downloadDeadline - std::chrono::steady_clock::now();
            if (left <= std::chrono::steady_clock::duration::zero()) {
                // m_next was moved on when the command started, so the one still running is at
                // m_next - 1.
                fail(m_commands[m_next - 1], std::to_string(content->inFlight()) + " download(s) still in flight");
                return;
            }
            // Waits in slices of at most 250 ms, or less when the deadline is nearer, so that
            // frames keep running and the deadline is looked at again.
            content->waitForProgress(std::min(std::chrono::duration_cast<std::chrono::milliseconds>(left),
                                              std::chrono::milliseconds(250)));
            return;
        }
        break;
    }
    // Shared by taps and drags; both leave the point to lift at in m_to.
    case Busy::Release:
        engine.inject(pointer(InputEvent::Type::PointerUp, 0, m_to));
        m_busy = Busy::None;
        return; // the release gets a frame of its own
    case Busy::Drag: {
        // Progress follows game time: 0.25 s into a 0.5 s drag t is 0.5. A duration of 0 jumps
        // straight to the end. The clamp makes the last move land on m_to, and the release follows
        // in the next tick.
        float t = m_duration > 0 ? static_cast<float>((scene.time() - m_startTime) / m_duration) : 1.f;
        t = std::clamp(t, 0.f, 1.f);
        engine.inject(pointer(InputEvent::Type::PointerMove, 0, lerp(m_from, m_to, t)));
        if (t < 1)
            return;
        m_busy = Busy::Release;
        return;
    }
    case Busy::Pinch: {
        float t = m_duration > 0 ? static_cast<float>((scene.time() - m_startTime) / m_duration) : 1.f;
        t = std::clamp(t, 0.f, 1.f);
        // The fingers lie on a horizontal line through the centre. With factor 2 and t = 0.5 the
        // spread is 120 * 1.5 = 180; a factor below 1 brings them together.
        float spread = kPinchSpread * (1 + (m_factor - 1) * t);
        engine.inject(pointer(InputEvent::Type::PointerMove, kPinchA, m_center - Vec2 {spread, 0}));
        engine.inject(pointer(InputEvent::Type::PointerMove, kPinchB, m_center + Vec2 {spread, 0}));
        if (t < 1)
            return;
        // Unlike a drag, a pinch lifts both fingers in the same tick as its last move.
        engine.inject(pointer(InputEvent::Type::PointerUp, kPinchA, m_center - Vec2 {spread, 0}));
        engine.inject(pointer(InputEvent::Type::PointerUp, kPinchB, m_center + Vec2 {spread, 0}));
        m_busy = Busy::None;
        return;
    }
    }
    m_busy = Busy::None;
    // Instant commands run back to back; one that needs frames stops the tick.
    while (!m_finished && m_next < m_commands.size()) {
        const Command& c = m_commands[m_next++];
        if (!startCommand(engine, prefs, c))
            return;
    }
    // Reached only when the last command was an instant one or has run its course; a last command
    // that needs frames returns above and finishes in a later tick.
    if (m_next >= m_commands.size())
        m_finished = true;
}

// Returns true when the next command may start in the same tick, false when this one needs frames
// or the run is over. A failed expectation still returns true, as m_finished already stops the
// loop. Arguments are read by index without a check because parse has made sure of their number.
bool ScriptRunner::startCommand(Engine& engine, PreferenceStore* prefs, const Command& c)
{
    Scene& scene = engine.scene();
    auto number = [&](size_t i) {
        float f = 0;
        toFloat(c.args[i], f);
        return f;
    };
    if (c.verb == "wait") {
        m_busy = Busy::Wait;
        m_until = scene.time() + number(0);
        return false;
    }
    if (c.verb == "wait-downloads") {
        double limit = kDownloadWaitSeconds;
        if (!c.args.empty())
            limit = number(0);
        m_busy = Busy::Downloads;
        // The steady clock is not moved by changes to the system time, so the limit holds in real
        // seconds.
        m_downloadDeadline = std::chrono::steady_clock::now() +
                             std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(limit));
        return false;
    }
    if (c.verb == "frames") {
        m_busy = Busy::Frames;
        m_framesLeft = std::stoll(c.args[0]); // checked when the script was read
        return false;
    }
    if (c.verb == "tap" || c.verb == "tap-at") {
        Vec2 at;
        if (c.verb == "tap") {
            GameObject* o = firstShown(scene, c.tail);
            if (!o) {
                fail(c, "no shown object is named \"" + c.tail + "\"");
                return false;
            }
            // The search starts at the parent, so an object that is itself a scroll area is not
            // scrolled within itself.
            if (auto* scroll = o->parent() ? o->parent()->getComponentInParent<ScrollArea>() : nullptr)
                scroll->scrollIntoView(*o);
            // Must be read after the scrolling, which can move the object.
            at = o->worldBounds().center();
        } else {
            at = fromScreenshot(number(0), number(1));
        }
        engine.inject(pointer(InputEvent::Type::PointerDown, 0, at));
        // Only the press goes out now. The scene gets a step with the pointer down before the next
        // tick lifts it at the same point.
        m_to = at;
        m_busy = Busy::Release;
        return false;
    }
    if (c.verb == "drag") {
        m_from = fromScreenshot(number(0), number(1));
        m_to = fromScreenshot(number(2), number(3));
        m_duration = number(4);
        // Taken before this frame's step, so the first move, in the next tick, already covers one
        // frame of the way.
        m_startTime = scene.time();
        engine.inject(pointer(InputEvent::Type::PointerDown, 0, m_from));
        m_busy = Busy::Drag;
        return false;
    }
    if (c.verb == "pinch") {
        m_center = fromScreenshot(number(0), number(1));
        m_factor = number(2);
        m_duration = number(3);
        m_startTime = scene.time();
        engine.inject(pointer(InputEvent::Type::PointerDown, kPinchA, m_center - Vec2 {kPinchSpread, 0}));
        engine.inject(pointer(InputEvent::Type::PointerDown, kPinchB, m_center + Vec2 {kPinchSpread, 0}));
        m_busy = Busy::Pinch;
        return false;
    }
    if (c.verb == "key") {
        InputEvent e;
        e.type = InputEvent::Type::KeyDown;
        e.key = c.args[0];
        engine.inject(e);
        // One frame passes before the next command, so an expectation after a key sees the scene
        // stepped with it.
        m_busy = Busy::Frames;
        m_framesLeft = 1;
        return false;
    }
    if (c.verb == "screenshot") {
        if (Status s = engine.screenshot(c.tail); !s)
            fail(c, s.error());
        return true;
    }
    if (c.verb == "expect-shown") {
        if (!firstShown(scene, c.tail)) {
            // Looks among hidden objects too, only to tell a hidden object from a wrong name in
            // the message.
            GameObject* any = scene.findIncludingInactive(c.tail);
            fail(c, std::string("expected shown, found ") + (any ? "it hidden" : "no object of that name"));
        }
        return true;
    }
    if (c.verb == "expect-hidden") {
        // Also holds when no object of that name exists.
        if (firstShown(scene, c.tail))
            fail(c, "expected hidden, found it shown");
        return true;
    }
    if (c.verb == "expect-text") {
        // The name is a single word here, since everything after it is the expected text. Only the
        // first shown object of that name is compared, and the text must match exactly.
        GameObject* o = firstShown(scene, c.args[0]);
        if (!o) {
            fail(c, "no shown object is named \"" + c.args[0] + "\"");
        } else if (!o->text()) {
            fail(c, "the object has no text");
        } else if (o->text()->text() != c.rest) {
            fail(c, "expected \"" + c.rest + "\", found \"" + o->text()->text() + "\"");
        }
        return true;
    }
    if (c.verb == "expect-pref") {
        if (!prefs) {
            fail(c, "there is no preference store");
            return true;
        }
        // Values are compared as text, so "expect-pref coins 5" holds for the number 5 and for the
        // string "5".
        const std::string& key = c.args[0];
        std::string found;
        for (auto& entry : prefs->all())
            if (entry.key == key)
                found = std::holds_alternative<int>(entry.value) ? std::to_string(std::get<int>(entry.value))
                                                                 : std::get<std::string>(entry.value);
        // Asked separately, because an empty found could also be a stored empty string.
        if (!prefs->hasKey(key)) {
            // A missing key reads as 0 (and "" as a string): expecting either of those holds.
            if (c.rest != "0" && !c.rest.empty())
                fail(c, "expected \"" + c.rest + "\", found the key missing");
        } else if (found != c.rest) {
            fail(c, "expected \"" + c.rest + "\", found \"" + found + "\"");
        }
        return true;
    }
    if (c.verb == "quit") {
        // Skips whatever commands are left and ends the run without a failure.
        m_next = m_commands.size();
        m_finished = true;
        engine.quit();
        return false;
    }
    // Parse refuses verbs that are not in kVerbs, so this catches one that was added there without
    // a branch here.
    fail(c, "unknown command");
    return false;
}

} // namespace spotdiff
