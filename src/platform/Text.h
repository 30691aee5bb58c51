#pragma once
// A text label. Supports <color=#RRGGBB>...</color> markup. The rendered texture is kept until the
// text or its look changes. A theme may show a markup colour as another one (a dark red that reads
// on white becomes a light red on the dark theme) without touching the texts themselves.
#include "platform/Component.h"
#include "platform/RenderBackend.h"

#include <utility>
#include <vector>

namespace spotdiff {

class Text : public Component {
public:
    ~Text() override;

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    float fontSize() const { return m_size; }
    void setFontSize(float size);
    Color color() const { return m_color; }
    void setColor(Color color);
    bool bold() const { return m_bold; }
    void setBold(bool bold);
    TextAlign align() const { return m_align; }
    void setAlign(TextAlign align);
    bool wrap() const { return m_wrap; }
    void setWrap(bool wrap);
    bool raycastTarget = false;
    std::string colorKey; // the palette entry the colour came from (themes re-apply it)

    // The markup split into coloured runs (the base colour outside any tag).
    static std::vector<TextRun> parseMarkup(std::string_view text, Color base);
    // The text without markup.
    static std::string plain(std::string_view text);
    // Markup colours shown as other colours from now on, in every text (empty: as written).
    static void setMarkupColors(std::vector<std::pair<Color, Color>> shownAs);

    // Renderer state: the texture for the current look, made on demand.
    TextureInfo texture(RenderBackend& backend, float wrapWidth);
    void releaseTexture();
    void markDirty() { m_dirty = true; }

private:
    std::string m_text;
    float m_size = 48;
    Color m_color = Color::black();
    bool m_bold = false;
    TextAlign m_align = TextAlign::Center;
    bool m_wrap = false;
    bool m_dirty = true;
    float m_renderedWrap = -1;
    unsigned m_renderedMarkup = 0; // the markup colours' generation the texture was made with
    RenderBackend* m_backend = nullptr;
    TextureInfo m_texture;
};

} // namespace spotdiff
