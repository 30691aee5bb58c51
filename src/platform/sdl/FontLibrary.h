#pragma once
// The game's two faces (regular and bold), found through fontconfig, opened by SDL_ttf at the pixel
// sizes text is actually rendered at. Opening a face costs a file parse, so faces are cached per size;
// animated text sizes would otherwise open a new face every frame, so the cache is bounded.
#include <array>
#include <cstdint>
#include <list>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace spotdiff {

enum class FontWeight : std::uint8_t { Regular, Bold };

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // A face whose line height is as close to lineHeight pixels as whole point sizes allow;
    // nullptr when no font could be found on this machine.
    TTF_Font* font(FontWeight weight, int lineHeight);

    // The file used for a weight ("" when none was found).
    const std::string& file(FontWeight weight) const { return m_faces[index(weight)].file; }

    static constexpr size_t kMaxOpenFaces = 24;

private:
    struct Face {
        std::string file;
        float heightPerPoint = 0; // line height in pixels of a 1-point face, measured once
    };
    struct Open {
        FontWeight weight;
        int pointSize;
        TTF_Font* font;
    };
    static size_t index(FontWeight weight) { return weight == FontWeight::Bold ? 1 : 0; }
    TTF_Font* open(FontWeight weight, int pointSize);

    std::array<Face, 2> m_faces;
    std::list<Open> m_open; // most recently used first
    bool m_ttfReady = false;
};

} // namespace spotdiff
