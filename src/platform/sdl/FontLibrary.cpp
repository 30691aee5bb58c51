/*
 * Finds a font file for each weight at construction, then opens faces on demand at the size a line
 * height calls for. font() converts the height to points with a ratio measured once per weight,
 * and open() serves the face from a list kept in order of use. When a library fails to start or no
 * file is found, font() returns null and no face is opened.
 */
#include "platform/sdl/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cmath>

namespace spotdiff {

namespace {

// The file fontconfig picks for the pattern, or "" when the match is not of the wanted family.
std::string match(const char* family, int weight, bool requireFamily)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions have to run before FcFontMatch, which expects a pattern completed by the
    // configuration and the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    if (found) {
        FcChar8* path = nullptr;
        FcChar8* foundFamily = nullptr;
        // Fontconfig answers with its nearest font even when the family is not installed, so the
        // name is compared to notice a substitute.
        bool familyOk = !requireFamily || (FcPatternGetString(found, FC_FAMILY, 0, &foundFamily) == FcResultMatch &&
                                           SDL_strcasecmp(reinterpret_cast<const char*>(foundFamily), family) == 0);
        // The path belongs to the found pattern, so it is copied into file before the pattern is
        // destroyed.
        if (familyOk && FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pattern);
    return file;
}

} // namespace

FontLibrary::FontLibrary()
{
    m_ttfReady = TTF_Init() == 0;
    if (!m_ttfReady) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "text: SDL_ttf did not start: %s", TTF_GetError());
        return;
    }
    if (!FcInit()) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "text: fontconfig did not start; no text will be drawn");
        return;
    }
    // The order matches index(): regular is 0 and bold is 1.
    const int weights[2] = {FC_WEIGHT_REGULAR, FC_WEIGHT_BOLD};
    for (size_t i = 0; i < 2; ++i) {
        std::string file = match("DejaVu Sans", weights[i], true);
        if (file.empty())
            file = match("sans-serif", weights[i], false);
        m_faces[i].file = file;
    }
    // Without a bold file, bold text uses the regular one.
    if (m_faces[1].file.empty())
        m_faces[1].file = m_faces[0].file;
    if (m_faces[0].file.empty())
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "text: no sans-serif font found; no text will be drawn");
}

FontLibrary::~FontLibrary()
{
    // Faces must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    for (auto& entry : m_open)
        TTF_CloseFont(entry.font);
    m_open.clear();
    if (m_ttfReady)
        TTF_Quit();
}

TTF_Font* FontLibrary::open(FontWeight weight, int pointSize)
{
    for (auto it = m_open.begin(); it != m_open.end(); ++it) {
        if (it->weight == weight && it->pointSize == pointSize) {
            // Moving the entry to the front marks it as the latest used; splice keeps the iterator
            // valid.
            m_open.splice(m_open.begin(), m_open, it);
            return it->font;
        }
    }
    const Face& face = m_faces[index(weight)];
    TTF_Font* font = TTF_OpenFont(face.file.c_str(), pointSize);
    if (!font) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "text: cannot open '%s': %s", face.file.c_str(), TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // The least recently used face makes room, and only after the new one has opened. A pointer
    // returned earlier may therefore be closed by a later call and should not be kept.
    if (m_open.size() >= kMaxOpenFaces) {
        TTF_CloseFont(m_open.back().font);
        m_open.pop_back();
    }
    m_open.push_front({weight, pointSize, font});
    return font;
}

TTF_Font* FontLibrary::font(FontWeight weight, int lineHeight)
{
    if (!m_ttfReady)
        return nullptr;
    Face& face = m_faces[index(weight)];
    if (face.file.empty())
        return nullptr;
    if (face.heightPerPoint <= 0) {
        // A large probe makes the rounding of the line height to whole pixels matter little. It
        // goes through open(), so it takes a place in the cache as well.
        constexpr int kProbeSize = 100;
        TTF_Font* probe = open(weight, kProbeSize);
        if (!probe)
            return nullptr;
        face.heightPerPoint = static_cast<float>(TTF_FontLineSkip(probe)) / kProbeSize;
        if (face.heightPerPoint <= 0)
            face.heightPerPoint = 1;
    }
    // If the probe measures 116 pixels, the ratio is 1.16 and a line height of 29 asks for 25
    // points. Tiny heights are raised to 1 point.
    int pointSize = std::max(1, static_cast<int>(std::lround(lineHeight / face.heightPerPoint)));
    return open(weight, pointSize);
}

} // namespace spotdiff
