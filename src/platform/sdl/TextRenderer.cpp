/*
 * Turns coloured text runs into one straight-alpha ARGB bitmap. The runs are cut into words,
 * spaces and breaks, the units are packed greedily into lines, and each line's fragments are
 * rendered by SDL_ttf and blended into the bitmap. Widths come from measuring whole strings, not
 * from adding up pieces, so kerning counts across colour changes. Layout and drawing must
 * therefore use the same font, and a line's text must stay the exact concatenation of its
 * fragments.
 */
#include "platform/sdl/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace spotdiff {

namespace {

struct Fragment {
    std::string text;
    SDL_Color color;
};

// Words, runs of spaces and line breaks. A word may span runs ("5" in one colour, "/10" in another)
// and is still wrapped as one.
struct Unit {
    // A Break carries no parts; Word and Space hold at least one.
    enum class Kind : std::uint8_t { Word, Space, Break };
    Kind kind = Kind::Word;
    std::vector<Fragment> parts;
};

struct Line {
    std::vector<Fragment> fragments;
    std::string text; // all fragments, for measuring with kerning across colour changes
    int width = 0;
};

SDL_Color toSdl(const Color& c)
{
    auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

int measure(TTF_Font* font, const std::string& text)
{
    if (text.empty())
        return 0;
    int w = 0, h = 0;
    TTF_SizeUTF8(font, text.c_str(), &w, &h);
    return w;
}

// "a  b\nc" becomes Word, Space (two blanks), Word, Break, Word.
std::vector<Unit> splitIntoUnits(const std::vector<TextRun>& runs)
{
    std::vector<Unit> units;
    auto kindOf = [](char c) {
        return c == '\n' ? Unit::Kind::Break : c == ' ' || c == '\t' ? Unit::Kind::Space : Unit::Kind::Word;
    };
    for (const TextRun& run : runs) {
        SDL_Color color = toSdl(run.color);
        // ' ', '\t' and '\n' never occur inside a UTF-8 multi-byte sequence, so bytes are safe here.
        for (char c : run.utf8) {
            // Dropping the carriage return makes "\r\n" a single break.
            if (c == '\r')
                continue;
            Unit::Kind kind = kindOf(c);
            if (kind == Unit::Kind::Break) {
                // Breaks are not merged as spaces are, so two in a row leave a blank line.
                units.push_back({kind, {}});
                continue;
            }
            // The test looks at the last unit, not the current run, which is what lets a word
            // continue into the next run.
            if (units.empty() || units.back().kind != kind)
                units.push_back({kind, {}});
            auto& parts = units.back().parts;
            // SDL_Color is four bytes without padding, so comparing its memory compares the
            // colour.
            if (parts.empty() || std::memcmp(&parts.back().color, &color, sizeof color) != 0)
                parts.push_back({{}, color});
            parts.back().text += kind == Unit::Kind::Space ? ' ' : c;
        }
    }
    return units;
}

std::string joined(const std::vector<Fragment>& parts)
{
    std::string text;
    for (const auto& part : parts)
        text += part.text;
    return text;
}

// Merges neighbours of equal colour, so they are rendered and kerned as one string, and extends
// line.text in step with the fragments.
void append(Line& line, const std::vector<Fragment>& parts)
{
    for (const auto& part : parts) {
        if (!line.fragments.empty() && std::memcmp(&line.fragments.back().color, &part.color, sizeof part.color) == 0)
            line.fragments.back().text += part.text;
        else
            line.fragments.push_back(part);
        line.text += part.text;
    }
}

// Byte length of the code point at this offset: lead byte 0xC3 gives 2. A stray or invalid byte
// counts as 1, so the caller always advances, and the minimum keeps a truncated sequence inside
// the string.
size_t utf8Length(const std::string& text, size_t at)
{
    auto lead = static_cast<unsigned char>(text[at]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    return std::min(length, text.size() - at);
}

// Splits a word wider than the wrap width between code points; each piece but the last fills a line.
std::vector<std::vector<Fragment>> breakWord(TTF_Font* font, const std::vector<Fragment>& word, int wrap)
{
    std::vector<std::vector<Fragment>> pieces(1);
    std::string pieceText;
    for (const auto& part : word) {
        for (size_t at = 0; at < part.text.size();) {
            size_t length = utf8Length(part.text, at);
            std::string glyph = part.text.substr(at, length);
            // The empty check gives each piece at least one code point, even when a single glyph
            // is wider than the wrap width; without it, empty pieces would be added.
            if (!pieceText.empty() && measure(font, pieceText + glyph) > wrap) {
                pieces.emplace_back();
                pieceText.clear();
            }
            auto& piece = pieces.back();
            if (piece.empty() || std::memcmp(&piece.back().color, &part.color, sizeof part.color) != 0)
                piece.push_back({{}, part.color});
            piece.back().text += glyph;
            pieceText += glyph;
            at += length;
        }
    }
    return pieces;
}

// Greedy line filling; a wrap of 0 or less means that only explicit breaks start a new line.
std::vector<Line> layOut(TTF_Font* font, const std::vector<Unit>& units, int wrap)
{
    // There is at least one line from the start, so lines.back() is valid throughout.
    std::vector<Line> lines(1);
    std::vector<Fragment> pendingSpace;
    bool lineHasWord = false;
    bool startedByWrap = false;
    auto newLine = [&](bool byWrap) {
        lines.emplace_back();
        pendingSpace.clear();
        lineHasWord = false;
        startedByWrap = byWrap;
    };
    for (const Unit& unit : units) {
        switch (unit.kind) {
        case Unit::Kind::Break:
            newLine(false);
            break;
        case Unit::Kind::Space:
            // Spaces at the start of a paragraph indent it; spaces where a line wrapped vanish.
            if (!lineHasWord && startedByWrap)
                break;
            // Spaces wait here until a word follows on the same line, so trailing ones never add
            // to a line's width or shift its alignment.
            pendingSpace.insert(pendingSpace.end(), unit.parts.begin(), unit.parts.end());
            break;
        case Unit::Kind::Word: {
            Line& line = lines.back();
            std::string candidate = line.text + joined(pendingSpace) + joined(unit.parts);
            if (wrap <= 0 || measure(font, candidate) <= wrap) {
                append(line, pendingSpace);
                append(line, unit.parts);
                pendingSpace.clear();
                lineHasWord = true;
                break;
            }
            // The word does not fit behind what is there. After another word it moves to a new
            // line; on a line without one, only the indent is given up and the word is tried again
            // in the same place.
            if (lineHasWord)
                newLine(true);
            else
                pendingSpace.clear();
            if (measure(font, joined(unit.parts)) <= wrap) {
                // Uses lines.back() because newLine may have reallocated the vector, leaving the
                // reference called line dangling.
                append(lines.back(), unit.parts);
                lineHasWord = true;
                break;
            }
            auto pieces = breakWord(font, unit.parts, wrap);
            for (size_t i = 0; i < pieces.size(); ++i) {
                if (i > 0)
                    newLine(true);
                append(lines.back(), pieces[i]);
                // The last piece counts as a word, so text that follows can share its line if it
                // fits.
                lineHasWord = true;
            }
            break;
        }
        }
    }
    for (Line& line : lines)
        line.width = measure(font, line.text);
    return lines;
}

// Source-over for straight (not premultiplied) alpha: the fragments' edges overlap by a pixel or so
// where glyphs kern across a colour change, and a plain copy would cut into the neighbour.
void compositeOver(TextBitmap& target, const SDL_Surface* source, int left, int top)
{
    for (int y = 0; y < source->h; ++y) {
        int ty = top + y;
        if (ty < 0 || ty >= target.height)
            continue;
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(source->pixels) +
                                                                  static_cast<size_t>(y) * source->pitch);
        for (int x = 0; x < source->w; ++x) {
            int tx = left + x;
            if (tx < 0 || tx >= target.width)
                continue;
            std::uint32_t s = row[x];
            std::uint32_t sa = s >> 24;
            if (sa == 0)
                continue;
            std::uint32_t& d = target.pixels[static_cast<size_t>(ty) * target.width + tx];
            std::uint32_t da = d >> 24;
            // An opaque source replaces the pixel, and over an empty one there is nothing to blend
            // with.
            if (sa == 255 || da == 0) {
                d = s;
                continue;
            }
            // All in 0..255 * 255 fixed point.
            std::uint32_t keep = da * (255 - sa);
            // Alpha scaled by 255. Source alpha 128 over an opaque pixel gives keep 255 * 127 =
            // 32385 and outA255 65025, hence alpha 255; a source channel of 255 over 0 becomes
            // 128.
            std::uint32_t outA255 = sa * 255 + keep;
            auto channel = [&](int shift) {
                std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                return ((sc * sa * 255 + dc * keep) / outA255) & 0xFF;
            };
            // All three channels are computed before d is written, because the lambda reads d by
            // reference.
            std::uint32_t r = channel(16), g = channel(8), b = channel(0);
            d = ((outA255 + 127) / 255) << 24 | r << 16 | g << 8 | b;
        }
    }
}

} // namespace

TextBitmap TextRenderer::render(const TextRequest& request, float pixelsPerUnit)
{
    TextBitmap bitmap;
    if (pixelsPerUnit <= 0 || request.size <= 0)
        return bitmap;
    auto units = splitIntoUnits(request.runs);
    // Text of only spaces and breaks yields an empty bitmap, without asking for a font.
    bool anyWord = std::any_of(units.begin(), units.end(), [](const Unit& u) { return u.kind == Unit::Kind::Word; });
    if (!anyWord)
        return bitmap;
    int lineHeight = std::max(1, static_cast<int>(std::lround(request.size * pixelsPerUnit)));
    TTF_Font* font = m_fonts.font(request.bold ? FontWeight::Bold : FontWeight::Regular, lineHeight);
    if (!font)
        return bitmap;

    // Glyphs may reach past their advance (bold and italic overhangs, the tail of a "y"): a margin on
    // both sides keeps them whole, and comes out of the wrap width so a wrapped block still fits its box.
    const int pad = std::max(1, lineHeight / 12);
    // With wrapWidth 300, scale 1.5 and line height 36, pad is 3 and wrap is 450 - 6 = 444. The
    // minimum of 1 matters: a box narrower than its margins would otherwise give 0 or less, which
    // layOut takes as no wrapping.
    int wrap = request.wrapWidth > 0
                   ? std::max(1, static_cast<int>(std::floor(request.wrapWidth * pixelsPerUnit)) - 2 * pad)
                   : 0;
    auto lines = layOut(font, units, wrap);
    int skip = TTF_FontLineSkip(font);
    int blockWidth = 0;
    for (const Line& line : lines)
        blockWidth = std::max(blockWidth, line.width);
    int blockHeight = skip * static_cast<int>(lines.size());
    if (blockWidth <= 0 || blockHeight <= 0)
        return bitmap;
    // Alignment works within the text's own width; the margin is added separately as part of left.
    const int textWidth = blockWidth;
    blockWidth += 2 * pad;

    // The engine draws the texture at whole canvas units; pad the bitmap to exactly that many pixels
    // so the 1:1 blit is not resampled.
    bitmap.canvasWidth = static_cast<int>(std::ceil(blockWidth / pixelsPerUnit - 1e-3f));
    bitmap.canvasHeight = static_cast<int>(std::ceil(blockHeight / pixelsPerUnit - 1e-3f));
    // A block 100 pixels wide at scale 1.5 needs 66.67 units, so canvasWidth is 67 and the bitmap
    // grows to 101 pixels. The 1e-3 above absorbs float noise that would add a whole unit, and the
    // maximum keeps that slack from cutting the block.
    bitmap.width = std::max(blockWidth, static_cast<int>(std::lround(bitmap.canvasWidth * pixelsPerUnit)));
    bitmap.height = std::max(blockHeight, static_cast<int>(std::lround(bitmap.canvasHeight * pixelsPerUnit)));
    // Starts fully transparent, so the first fragment to reach a pixel is copied unblended.
    bitmap.pixels.assign(static_cast<size_t>(bitmap.width) * bitmap.height, 0);

    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        int left = pad + (request.align == TextAlign::Left     ? 0
                          : request.align == TextAlign::Center ? (textWidth - line.width) / 2
                                                            : textWidth - line.width);
        int top = static_cast<int>(i) * skip;
        std::string prefix;
        for (const Fragment& fragment : line.fragments) {
            // Measuring everything before the fragment places it where it would fall if the line
            // were drawn as one string.
            int offset = measure(font, prefix);
            // The prefix grows before the skip below, so blank and invisible fragments still take
            // up their width.
            prefix += fragment.text;
            if (fragment.text.find_first_not_of(' ') == std::string::npos || fragment.color.a == 0)
                continue;
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, fragment.text.c_str(), fragment.color);
            if (!glyphs)
                continue;
            // compositeOver reads 32-bit ARGB pixels, so a surface in another format is converted
            // first. If that fails, the fragment is left out and its gap remains.
            if (glyphs->format->format == SDL_PIXELFORMAT_ARGB8888) {
                compositeOver(bitmap, glyphs, left + offset, top);
            } else if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0)) {
                compositeOver(bitmap, converted, left + offset, top);
                SDL_FreeSurface(converted);
            }
            SDL_FreeSurface(glyphs);
        }
    }
    return bitmap;
}

} // namespace spotdiff
