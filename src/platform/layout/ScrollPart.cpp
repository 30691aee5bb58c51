/*
 * Turns the "scroll" part into a ScrollArea on the object being built, after its keys have been
 * checked.
 */
#include "platform/ScrollArea.h"
#include "platform/layout/PartReader.h"

namespace spotdiff {

namespace {

class ScrollPart final : public PartReader {
public:
    const char* key() const override { return "scroll"; }
    void read(const nlohmann::json& s, LayoutContext& context) const override
    {
        LayoutContext::checkKeys(s, "scroll", {"content", "vertical", "horizontal"});
        auto& scroll = context.object().addComponent<ScrollArea>();
        // The content may be an object that is not built yet, so only the request to bind it is
        // queued here.
        context.handle(scroll.content, s, "content");
        // Each direction is changed only when its key is present.
        if (s.contains("vertical"))
            scroll.vertical = LayoutContext::boolean(s["vertical"], "vertical");
        if (s.contains("horizontal"))
            scroll.horizontal = LayoutContext::boolean(s["horizontal"], "horizontal");
    }
};

} // namespace

const PartReader& scrollPart()
{
    static const ScrollPart part;
    return part;
}

} // namespace spotdiff
