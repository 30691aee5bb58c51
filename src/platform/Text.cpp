/*
 * Turns a marked-up string into coloured runs and keeps the texture rendered from them. Setters
 * only mark the label dirty when something really changes; the work waits until texture is called.
 * The markup colour table is shared by all labels, and its generation counter tells each one that
 * its texture is out of date.
 */
#include "platform/Text.h"

namespace spotdiff {

namespace {

std::vector<std::pair<Color, Color>> s_markupColors;
unsigned s_markupGeneration = 0;

Color shownMarkupColor(Color c)
{
    // The first match wins and its result is not looked up again, so a table may swap two colours.
    for (const auto& [written, shown] : s_markupColors)
        if (written == c)
            return shown;
    return c;
}

} // namespace

void Text::setMarkupColors(std::vector<std::pair<Color, Color>> shownAs)
{
    if (shownAs == s_markupColors)
        return;
    s_markupColors = std::move(shownAs);
    // No list of labels is needed: each compares this number with its own the next time its
    // texture is asked for.
    ++s_markupGeneration;
}

Text::~Text()
{
    releaseTexture();
}

void Text::setText(std::string text)
{
    if (text == m_text)
        return;
    m_text = std::move(text);
    m_dirty = true;
}

void Text::setFontSize(float size)
{
    if (size != m_size) {
        m_size = size;
        m_dirty = true;
    }
}

void Text::setColor(Color color)
{
    if (color != m_color) {
        m_color = color;
        m_dirty = true;
    }
}

void Text::setBold(bool bold)
{
    if (bold != m_bold) {
        m_bold = bold;
        m_dirty = true;
    }
}

void Text::setAlign(TextAlign align)
{
    if (align != m_align) {
        m_align = align;
        m_dirty = true;
    }
}

void Text::setWrap(bool wrap)
{
    if (wrap != m_wrap) {
        m_wrap = wrap;
        m_dirty = true;
    }
}

// The stack holds the open colours with the base at the bottom, so tags can nest.
// "a<color=#FF0000>b</color>c" gives a in the base colour, b in red or its replacement, and c in
// the base colour again. A tag left open simply runs to the end.
std::vector<TextRun> Text::parseMarkup(std::string_view text, Color base)
{
    std::vector<TextRun> runs;
    std::vector<Color> stack {base};
    std::string current;
    auto flush = [&] {
        if (!current.empty()) {
            // Neighbouring pieces of one colour are joined, so a tag that changes nothing does not
            // split the text.
            if (!runs.empty() && runs.back().color == stack.back())
                runs.back().utf8 += current;
            else
                runs.push_back({current, stack.back()});
            current.clear();
        }
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 7, "<color=") == 0) {
            size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                // A colour that cannot be read is no tag: control falls through and its characters
                // are kept as text.
                if (auto c = Color::fromHex(text.substr(i + 7, close - i - 7))) {
                    flush();
                    stack.push_back(shownMarkupColor(*c));
                    i = close + 1;
                    continue;
                }
            }
        } else if (text.compare(i, 8, "</color>") == 0 && stack.size() > 1) {
            flush();
            stack.pop_back();
            i += 8;
            continue;
        }
        current += text[i++];
    }
    flush();
    return runs;
}

std::string Text::plain(std::string_view text)
{
    std::string out;
    for (auto& run : parseMarkup(text, Color::black()))
        out += run.utf8;
    return out;
}

TextureInfo Text::texture(RenderBackend& backend, float wrapWidth)
{
    if (!m_dirty && m_backend == &backend && wrapWidth == m_renderedWrap && m_renderedMarkup == s_markupGeneration)
        return m_texture;
    // This must come before m_backend is replaced, because a texture has to go back to the back
    // end that made it.
    releaseTexture();
    m_backend = &backend;
    m_renderedWrap = wrapWidth;
    m_renderedMarkup = s_markupGeneration;
    m_dirty = false;
    TextRequest request;
    request.runs = parseMarkup(m_text, m_color);
    request.size = m_size;
    request.bold = m_bold;
    request.align = m_align;
    request.wrapWidth = m_wrap ? wrapWidth : 0;
    // Text without any runs is not rendered; the empty texture is then the cached result.
    if (!request.runs.empty())
        m_texture = backend.renderText(request);
    return m_texture;
}

void Text::releaseTexture()
{
    // The back end is held by a plain pointer and must outlive any label that still has a texture,
    // as the destructor comes through here.
    if (m_backend && m_texture.id)
        m_backend->releaseTexture(m_texture.id);
    m_texture = {};
}

} // namespace spotdiff
