/*
 * Adds a Button to the object being built, from a boolean, an action name or an object with
 * settings. The action is not resolved here, since the component that offers it may not be built
 * yet. It is queued in the wiring with the button's address and the file name, and LayoutBinder
 * connects it later.
 */
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/layout/PartReader.h"

namespace spotdiff {

namespace {

class ButtonPart final : public PartReader {
public:
    const char* key() const override { return "button"; }
    void read(const nlohmann::json& b, LayoutContext& context) const override
    {
        GameObject& object = context.object();
        auto& button = object.addComponent<Button>();
        if (b.is_object()) {
            LayoutContext::checkKeys(b, "button", {"action", "interactable"});
            if (b.contains("interactable"))
                button.interactable = LayoutContext::boolean(b["interactable"], "interactable");
            if (b.contains("action"))
                context.wiring().buttons.push_back({&button, context.string(b["action"], "action"), context.file()});
        } else if (b.is_string()) {
            context.wiring().buttons.push_back({&button, context.string(b, "button"), context.file()});
        } else if (!b.is_boolean()) {
            layoutFail("\"button\" must be true, an action name or {\"action\", \"interactable\"}");
        }
        // A button needs something to be hit on.
        if (!object.image()) {
            // Added only when the object has no image at this point; an existing one is kept and
            // stays as visible as it was.
            auto& hit = object.addComponent<Image>();
            hit.visible = false;
        }
    }
};

} // namespace

const PartReader& buttonPart()
{
    static const ButtonPart part;
    return part;
}

} // namespace spotdiff
