#pragma once
// Anti-aliased shapes as textures: white, with the shape's coverage in alpha, so one mask serves
// every colour through the texture's colour and alpha modulation (or ready-coloured, see tint).
// Masks are made at the exact pixel size they are drawn at (no resampling blur) and kept in a small
// LRU cache, because the same buttons, badges and rings are drawn every frame.
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace spotdiff {

enum class ShapeMask : std::uint8_t {
    RoundedRect, // width x height with corner radius
    Ellipse,     // fills width x height
    Ring,        // ellipse outline of line width `radius`
};

struct ShapeKey {
    ShapeMask kind = ShapeMask::Ellipse;
    int width = 0;  // pixels
    int height = 0; // pixels
    int radius = 0; // quarter pixels: corner radius or line width
    // ARGB the mask is coloured with: opaque white for the plain mask that modulation colours; any
    // other colour gives the shape ready-coloured, which the software renderer blends much faster
    // than it modulates.
    std::uint32_t tint = 0xFFFFFFFFu;
    bool operator==(const ShapeKey&) const = default;
};

class ShapeMaskCache {
public:
    explicit ShapeMaskCache(SDL_Renderer* renderer) : m_renderer(renderer) {}
    ~ShapeMaskCache();
    ShapeMaskCache(const ShapeMaskCache&) = delete;
    ShapeMaskCache& operator=(const ShapeMaskCache&) = delete;

    // The mask for key, made on first use; nullptr when the size is empty or too large to cache.
    // The texture stays valid until a later call evicts it, so use it before asking for another.
    SDL_Texture* mask(const ShapeKey& key);

    // Drops every mask (the renderer is going away, or its textures were lost).
    void clear();

    size_t size() const { return m_entries.size(); }
    std::int64_t pixels() const { return m_pixels; }

    static constexpr size_t kMaxEntries = 192;
    static constexpr std::int64_t kMaxPixels = 12 * 1024 * 1024; // 48 MiB of ARGB
    static constexpr int kMaxSide = 4096;

private:
    // Coverage (0..1) of the pixel whose centre is (px, py) in a mask of this key.
    static float coverage(const ShapeKey& key, float px, float py);

    struct KeyHash {
        size_t operator()(const ShapeKey& key) const;
    };
    struct Entry {
        ShapeKey key;
        SDL_Texture* texture = nullptr;
    };

    SDL_Texture* build(const ShapeKey& key);
    void evictUntilFits(std::int64_t incomingPixels);

    SDL_Renderer* m_renderer;
    std::list<Entry> m_lru; // most recently used first
    std::unordered_map<ShapeKey, std::list<Entry>::iterator, KeyHash> m_entries;
    std::int64_t m_pixels = 0;
};

} // namespace spotdiff
