/*
 * Adds a CanvasGroup to the object being built and fills it from the "group" object of the layout.
 * Unknown keys fail before the component is added. Settings that are left out keep the group's
 * initial values, and the layout's "blocks" sets blocksRaycasts.
 */
#include "platform/CanvasGroup.h"
#include "platform/layout/PartReader.h"

namespace spotdiff {

namespace {

class GroupPart final : public PartReader {
public:
    const char* key() const override { return "group"; }
    void read(const nlohmann::json& g, LayoutContext& context) const override
    {
        LayoutContext::checkKeys(g, "group", {"alpha", "interactable", "blocks"});
        auto& group = context.object().addComponent<CanvasGroup>();
        if (g.contains("alpha"))
            group.alpha = LayoutContext::number(g["alpha"], "alpha");
        if (g.contains("interactable"))
            group.interactable = LayoutContext::boolean(g["interactable"], "interactable");
        if (g.contains("blocks"))
            group.blocksRaycasts = LayoutContext::boolean(g["blocks"], "blocks");
    }
};

} // namespace

const PartReader& groupPart()
{
    static const GroupPart part;
    return part;
}

} // namespace spotdiff
