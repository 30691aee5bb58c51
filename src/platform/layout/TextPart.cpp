/*
 * Turns the "text" part into a Text component, from either a bare string or an object with styling
 * keys. Both forms expand "{expr}" in the displayed text through the context. Styling keys that
 * are absent leave the component's defaults alone.
 */
#include "platform/Text.h"
#include "platform/layout/PartReader.h"

namespace spotdiff {

namespace {

class TextPart final : public PartReader {
public:
    const char* key() const override { return "text"; }
    void read(const nlohmann::json& tx, LayoutContext& context) const override
    {
        auto& text = context.object().addComponent<Text>();
        // The short form gives the words only, so nothing else is left to read.
        if (tx.is_string()) {
            text.setText(context.string(tx, "text"));
            return;
        }
        // Tested before checkKeys so that the message can name both accepted forms.
        if (!tx.is_object())
            layoutFail("\"text\" must be a text or an object");
        LayoutContext::checkKeys(tx, "text", {"text", "size", "color", "bold", "align", "wrap", "raycast"});
        if (tx.contains("text"))
            text.setText(context.string(tx["text"], "text"));
        if (tx.contains("size"))
            text.setFontSize(LayoutContext::number(tx["size"], "size"));
        // The palette key, when the color names one, is stored in the component beside the
        // resolved color.
        if (tx.contains("color"))
            text.setColor(context.color(tx["color"], &text.colorKey));
        if (tx.contains("bold"))
            text.setBold(LayoutContext::boolean(tx["bold"], "bold"));
        if (tx.contains("wrap"))
            text.setWrap(LayoutContext::boolean(tx["wrap"], "wrap"));
        if (tx.contains("raycast"))
            text.raycastTarget = LayoutContext::boolean(tx["raycast"], "raycast");
        if (tx.contains("align")) {
            // Expressions are expanded here too, and the result must match one of the three words
            // exactly, case included.
            std::string a = context.string(tx["align"], "align");
            if (a == "left")
                text.setAlign(TextAlign::Left);
            else if (a == "right")
                text.setAlign(TextAlign::Right);
            else if (a == "center")
                text.setAlign(TextAlign::Center);
            else
                layoutFail("\"align\" must be left, center or right");
        }
    }
};

} // namespace

const PartReader& textPart()
{
    static const TextPart part;
    return part;
}

} // namespace spotdiff
