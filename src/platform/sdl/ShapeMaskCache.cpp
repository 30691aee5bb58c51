/*
 * Rasterises shapes into ARGB textures and reuses them by key. A request first checks the size and
 * then the hash map: a hit moves the entry to the front of the list, while a miss evicts from the
 * back, samples a distance function for each pixel of one quadrant and uploads the result. The
 * list holds the texture pointers, the map holds iterators into the list, and the pixel total must
 * change in step with both.
 */
#include "platform/sdl/ShapeMaskCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace spotdiff {

namespace {

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// Coverage from a signed distance in pixels (negative inside): a one-pixel ramp centred on the edge.
float fromDistance(float distance) { return clamp01(0.5f - distance); }

// Approximate signed distance to an axis-aligned ellipse with semi-axes (a, b) at the origin: the
// implicit function divided by its gradient's length, exact on the curve and good for a pixel around it.
float ellipseDistance(float x, float y, float a, float b)
{
    // An ellipse with an empty axis covers nothing: the huge distance clamps to coverage 0, and
    // the divisions below never see a zero.
    if (a <= 0 || b <= 0)
        return 1e9f;
    float f = x * x / (a * a) + y * y / (b * b) - 1;
    float gx = 2 * x / (a * a), gy = 2 * y / (b * b);
    float g = std::sqrt(gx * gx + gy * gy);
    // The gradient vanishes at the centre, so the division gives way to the distance to the
    // nearest edge.
    if (g < 1e-6f)
        return -std::min(a, b);
    return f / g;
}

float roundedRectDistance(float x, float y, float halfW, float halfH, float r)
{
    // q is the offset from the centre of the corner arc. With half sizes 10 and r 4, the point
    // (10, 0) gives qx 4 and qy -6, so the result is 4 + 0 - 4 = 0: on the edge, half covered.
    float qx = std::abs(x) - (halfW - r), qy = std::abs(y) - (halfH - r);
    float outside = std::sqrt(std::max(qx, 0.f) * std::max(qx, 0.f) + std::max(qy, 0.f) * std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - r;
}

} // namespace

size_t ShapeMaskCache::KeyHash::operator()(const ShapeKey& key) const
{
    size_t h = static_cast<size_t>(key.kind);
    h = h * 1000003u ^ static_cast<size_t>(key.width);
    h = h * 1000003u ^ static_cast<size_t>(key.height);
    h = h * 1000003u ^ static_cast<size_t>(key.radius);
    h = h * 1000003u ^ static_cast<size_t>(key.tint);
    return h;
}

// The renderer must still exist here, because SDL_DestroyRenderer frees its textures and would
// leave these pointers stale.
ShapeMaskCache::~ShapeMaskCache() { clear(); }

void ShapeMaskCache::clear()
{
    for (auto& entry : m_lru)
        SDL_DestroyTexture(entry.texture);
    m_lru.clear();
    m_entries.clear();
    m_pixels = 0;
}

float ShapeMaskCache::coverage(const ShapeKey& key, float px, float py)
{
    float halfW = key.width / 2.f, halfH = key.height / 2.f;
    float x = px - halfW, y = py - halfH;
    float radius = key.radius / 4.f;
    switch (key.kind) {
    case ShapeMask::RoundedRect: {
        float r = std::clamp(radius, 0.f, std::min(halfW, halfH));
        return fromDistance(roundedRectDistance(x, y, halfW, halfH, r));
    }
    case ShapeMask::Ellipse:
        return fromDistance(ellipseDistance(x, y, halfW, halfH));
    case ShapeMask::Ring: {
        float outer = fromDistance(ellipseDistance(x, y, halfW, halfH));
        float line = std::max(radius, 0.f);
        // A line this thick leaves no hole, so the ring is a full ellipse. Returning here also
        // keeps both inner semi-axes positive.
        if (line >= std::min(halfW, halfH))
            return outer;
        float inner = fromDistance(ellipseDistance(x, y, halfW - line, halfH - line));
        return clamp01(outer - inner);
    }
    }
    return 0;
}

SDL_Texture* ShapeMaskCache::mask(const ShapeKey& key)
{
    if (key.width <= 0 || key.height <= 0 || key.width > kMaxSide || key.height > kMaxSide)
        return nullptr;
    if (auto found = m_entries.find(key); found != m_entries.end()) {
        // splice relinks the node without invalidating iterators, so the one in the map stays
        // correct.
        m_lru.splice(m_lru.begin(), m_lru, found->second);
        return found->second->texture;
    }
    std::int64_t pixels = static_cast<std::int64_t>(key.width) * key.height;
    // The side limit alone is not enough: 4096 x 4096 is 16777216 pixels against a budget of
    // 12582912. Refusing it before eviction keeps an impossible request from emptying the cache.
    if (pixels > kMaxPixels)
        return nullptr;
    evictUntilFits(pixels);
    SDL_Texture* texture = build(key);
    if (!texture)
        return nullptr;
    m_lru.push_front({key, texture});
    m_entries.emplace(key, m_lru.begin());
    m_pixels += pixels;
    return texture;
}

void ShapeMaskCache::evictUntilFits(std::int64_t incomingPixels)
{
    while (!m_lru.empty() && (m_lru.size() >= kMaxEntries || m_pixels + incomingPixels > kMaxPixels)) {
        Entry& oldest = m_lru.back();
        m_pixels -= static_cast<std::int64_t>(oldest.key.width) * oldest.key.height;
        SDL_DestroyTexture(oldest.texture);
        // oldest refers into the list, so its key must be used before pop_back destroys the node.
        m_entries.erase(oldest.key);
        m_lru.pop_back();
    }
}

SDL_Texture* ShapeMaskCache::build(const ShapeKey& key)
{
    std::vector<std::uint32_t> pixels(static_cast<size_t>(key.width) * static_cast<size_t>(key.height));
    // The masks are symmetric in both axes: compute one quadrant and mirror it.
    int halfW = (key.width + 1) / 2, halfH = (key.height + 1) / 2;
    const std::uint32_t tintAlpha = key.tint >> 24, tintColor = key.tint & 0x00FFFFFFu;
    // For an odd size the middle row or column mirrors onto itself: at width 5, x = 2 gives mx = 2
    // and the same value is written again.
    for (int y = 0; y < halfH; ++y) {
        for (int x = 0; x < halfW; ++x) {
            float c = coverage(key, x + 0.5f, y + 0.5f);
            auto alpha = static_cast<std::uint32_t>(std::lround(c * static_cast<float>(tintAlpha)));
            // Fully transparent pixels keep the tint colour too, so linear filtering at the edge
            // does not pull in black.
            std::uint32_t pixel = alpha << 24 | tintColor;
            int mx = key.width - 1 - x, my = key.height - 1 - y;
            pixels[static_cast<size_t>(y) * key.width + x] = pixel;
            pixels[static_cast<size_t>(y) * key.width + mx] = pixel;
            pixels[static_cast<size_t>(my) * key.width + x] = pixel;
            pixels[static_cast<size_t>(my) * key.width + mx] = pixel;
        }
    }
    SDL_Texture* texture =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, key.width, key.height);
    if (!texture)
        return nullptr;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), key.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

} // namespace spotdiff
