#include "LevelPlan.h"

#include <algorithm>
#include <cmath>

namespace levelgen {

bool LevelPlan::isDifficult(int level)
{
    return level == 11 || level == 31 || level == 51 || level == 71 || level == 91;
}

// One level in five runs against the clock, never the tutorial or a difficult one.
bool LevelPlan::isTimed(int level) { return level > 1 && level % 5 == 3 && !isDifficult(level); }

float LevelPlan::timeFor(int differences, double hardness, bool difficult)
{
    // About 12 s a difference on an easy level, 18 s on a hard one, plus a margin;
    // a wrong tap costs 30 s, so the margin is at least one mistake.
    double perDifference = 12 + 6 * hardness + (difficult ? 4 : 0);
    double t = 35 + differences * perDifference;
    t = std::round(t / 5) * 5;
    return static_cast<float>(std::clamp(t, 60.0, 180.0));
}

LevelPlan LevelPlan::graded(int level, double hardness)
{
    LevelPlan p;
    p.level = level;
    // Every theme once in twelve levels, neighbours never the same: 5 is coprime to 12.
    p.theme = static_cast<Theme>(((std::max(level, 1) - 1) * 5) % ThemeCount);
    const double t = std::clamp(hardness, 0.0, 1.0);

    p.differences = 5 + static_cast<int>(t * 4.5);
    p.minArea = static_cast<int>(std::lround(2300 - 1800 * t));
    p.maxArea = static_cast<int>(std::lround(14000 - 8500 * t));
    p.density = 0.9 + 0.7 * t;
    p.resizeFactor = 1.5 - 0.2 * t;
    p.moveDistance = 60 - 22 * t;
    auto lerp = [&](double a, double b) { return a + (b - a) * t; };
    auto w = [&](ChangeKind k) -> double& { return p.weights[static_cast<std::size_t>(k)]; };
    w(ChangeKind::Removed) = lerp(3, 1.2);
    w(ChangeKind::Added) = lerp(3, 1.2);
    w(ChangeKind::Recoloured) = lerp(3, 2);
    w(ChangeKind::Swapped) = lerp(2, 1.5);
    w(ChangeKind::Resized) = lerp(1, 2);
    w(ChangeKind::Detail) = lerp(1, 3);
    w(ChangeKind::Moved) = lerp(0.6, 2);
    w(ChangeKind::Mirrored) = lerp(0.6, 2);
    return p;
}

LevelPlan LevelPlan::forLevel(int level)
{
    const double t = std::clamp((level - 1) / 99.0, 0.0, 1.0);
    LevelPlan p = graded(level, t);
    p.tutorial = level == 1;
    p.difficult = isDifficult(level);
    auto w = [&](ChangeKind k) -> double& { return p.weights[static_cast<std::size_t>(k)]; };

    if (p.tutorial) {
        p.minArea = 3000;
        p.maxArea = 15000;
        w(ChangeKind::Detail) = 0;
        w(ChangeKind::Moved) = 0;
        w(ChangeKind::Mirrored) = 0;
    }
    if (p.difficult) {
        p.differences = std::min(10, p.differences + 2);
        p.minArea = std::max(350, p.minArea * 3 / 5);
        p.maxArea = std::max(3000, p.maxArea * 3 / 5);
        p.density += 0.35;
        w(ChangeKind::Detail) += 2;
        w(ChangeKind::Mirrored) += 1;
        w(ChangeKind::Moved) += 1;
        w(ChangeKind::Removed) *= 0.5;
        w(ChangeKind::Added) *= 0.5;
        p.resizeFactor = 1.28;
        p.moveDistance = 34;
    }
    p.timed = isTimed(level);
    if (p.timed)
        p.time = timeFor(p.differences, t, p.difficult);
    return p;
}

} // namespace levelgen
