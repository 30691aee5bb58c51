#pragma once

#include <cstdint>
#include <vector>

namespace levelgen {

// Deterministic random numbers for level generation. A splitmix64 stream: every
// draw depends only on the seed, never on the standard library's distributions,
// whose output differs between implementations.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // Uniform integer in [lo, hi], both ends included.
    int intRange(int lo, int hi)
    {
        if (hi <= lo)
            return lo;
        auto span = static_cast<std::uint64_t>(hi - lo) + 1;
        return lo + static_cast<int>(next() % span);
    }
    bool chance(double p) { return uniform() < p; }

    template<typename T>
    const T& pick(const std::vector<T>& items)
    {
        return items[static_cast<std::size_t>(intRange(0, static_cast<int>(items.size()) - 1))];
    }

    // An independent stream for a sub-task, so that adding draws to one part of the
    // generator does not shift every later part.
    Rng fork(std::uint64_t salt) { return Rng(next() ^ (salt * 0xD6E8FEB86659FD93ull)); }

    static std::uint64_t mix(std::uint64_t a, std::uint64_t b)
    {
        Rng r(a * 0x9E3779B97F4A7C15ull + b);
        r.next();
        return r.next();
    }

private:
    std::uint64_t m_state;
};

} // namespace levelgen
