/*
 * Steers a comet to the found counter and supplies the random numbers, burst timing and movement
 * that other effects can share. Each update drops a burst if one is due, picks the current target
 * and moves towards it; the comet destroys itself at the counter.
 */
#include "play/ParticlesGen.h"

#include "core/GameScreens.h"
#include "platform/Image.h"
#include "platform/Layout.h"
#include "platform/Scene.h"
#include "play/LevelInPlay.h"

#include <nlohmann/json.hpp>

#include <random>

namespace spotdiff {

namespace {

// One sequence serves all callers of random, so an extra draw anywhere shifts every later one.
std::mt19937& generator()
{
    static std::mt19937 g(20261224u); // fixed: effects look the same in every screenshot
    return g;
}

// Entries that are not strings or do not parse are skipped, so the result may be shorter than the
// list, or empty.
std::vector<Color> readColors(const nlohmann::json& list)
{
    std::vector<Color> colors;
    if (!list.is_array())
        return colors;
    for (const auto& c : list)
        if (c.is_string())
            if (auto parsed = Color::fromHex(c.get<std::string>()))
                colors.push_back(*parsed);
    return colors;
}

} // namespace

float ParticlesGen::random(float lo, float hi)
{
    // Equal or reversed bounds give lo without using up a random number.
    if (hi <= lo)
        return lo;
    return std::uniform_real_distribution<float>(lo, hi)(generator());
}

void ParticlesGen::configure(const nlohmann::json& fields)
{
    readBurstFields(fields);
    if (fields.contains("ParticleColor"))
        ParticleColor = readColors(fields["ParticleColor"]);
    if (fields.contains("CompleteParticleColor"))
        CompleteParticleColor = readColors(fields["CompleteParticleColor"]);
}

void ParticlesGen::declareFields(FieldBinder& binder) { declareBurstFields(binder); }

void ParticlesGen::awake() { setProcess(true); }

void ParticlesGen::burst(GameObject& around, const Template* particle, int count, float minSize, float maxSize,
                         float offsetMin, float offsetMax, const std::vector<Color>& colors)
{
    GameObject* parent = around.parent();
    Layout* layout = Layout::current();
    if (!particle || !parent || !layout)
        return;
    float size = random(minSize, maxSize);
    Vec2 at = around.worldPosition();
    for (int i = 0; i < count; ++i) {
        // Particles become siblings of the comet, not children, so they neither travel with it nor
        // vanish when it is destroyed.
        GameObject& p = layout->instantiate(*particle, *parent);
        p.rect().sizeDelta = {size, size};
        p.setWorldPosition(at + Vec2 {random(offsetMin, offsetMax), random(offsetMin, offsetMax)});
        // The index is truncated: three colours draw from 0 to 2.999 and give 0, 1 or 2. The small
        // margin keeps the upper bound from giving 3.
        if (!colors.empty())
            if (Image* image = p.image())
                image->color = colors[static_cast<size_t>(random(0, static_cast<float>(colors.size()) - 0.001f))];
    }
}

bool ParticlesGen::burstDue(float& timer, float genTime, float dt, bool& spent)
{
    if (spent || timer <= 0)
        return false;
    timer -= dt;
    if (timer > 0)
        return false;
    // The overshoot is not carried over, so a call yields at most one burst: with genTime 0.04 and
    // frames of 0.016, one falls on every third frame.
    timer = genTime;
    if (genTime <= 0)
        spent = true;
    return true;
}

bool ParticlesGen::moveTowards(GameObject& o, Vec2 target, float dt)
{
    Vec2 at = o.worldPosition();
    Vec2 d = target - at;
    float distance = d.length();
    float step = dt * kSpeed;
    // At a dt of 0.01 the step is 20 units. Landing on the target when it is within a step
    // prevents overshoot and also avoids dividing by a zero distance.
    o.setWorldPosition(distance <= step ? target : at + d * (step / distance));
    return (target - o.worldPosition()).length() <= kArrived;
}

void ParticlesGen::update()
{
    float dt = scene().deltaTime();
    burstIfDue(gameObject(), dt, complete ? CompleteParticleColor : ParticleColor);

    LevelInPlay* level = LevelInPlay::current();
    GameObject* counter = level ? level->screens().DiffCountText : nullptr;
    // Without a counter there is nowhere to fly, so the comet ends here.
    if (!counter) {
        gameObject().destroy();
        return;
    }
    Vec2 counterPos = counter->worldPosition();
    targetPos = counterPos;
    if (complete) {
        // Markers are collected once, on the first update in completion mode; a visited one is
        // cleared below and must not come back.
        if (!flag) {
            diffs.clear();
            for (GameObject* m : scene().findAllWithTag("DiffButton"))
                if (m->isShown())
                    diffs.emplace_back(m);
            if (diffs.size() > 2)
                diffs.resize(2);
            flag = true;
        }
        // Visit the first marker, then the second, then the counter.
        for (ObjectHandle& h : diffs) {
            GameObject* m = h.get();
            // Null means already visited or since destroyed; either way the next marker is tried.
            if (!m)
                continue;
            if ((m->worldPosition() - gameObject().worldPosition()).length() <= kArrived) {
                h = ObjectHandle();
                continue;
            }
            targetPos = m->worldPosition();
            break;
        }
    }
    bool arrived = moveTowards(gameObject(), targetPos, dt);
    // Arriving at a marker must not end the flight, hence the comparison with the counter's
    // position.
    if (arrived && targetPos == counterPos)
        gameObject().destroy();
}

} // namespace spotdiff
