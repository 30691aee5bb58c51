/*
 * Turns the "pages" part into a PagedScrollView on the object being built, leaving its content
 * reference to be bound later.
 */
#include "platform/PagedScrollView.h"
#include "platform/layout/PartReader.h"

namespace spotdiff {

namespace {

class PagesPart final : public PartReader {
public:
    const char* key() const override { return "pages"; }
    void read(const nlohmann::json& p, LayoutContext& context) const override
    {
        LayoutContext::checkKeys(p, "pages", {"content", "glideSpeed"});
        auto& pages = context.object().addComponent<PagedScrollView>();
        context.handle(pages.content, p, "content");
        // An absent key keeps the component's own default, so no default value is repeated here.
        if (p.contains("glideSpeed"))
            pages.glideSpeed = LayoutContext::number(p["glideSpeed"], "glideSpeed");
    }
};

} // namespace

const PartReader& pagesPart()
{
    static const PagesPart part;
    return part;
}

} // namespace spotdiff
