/*
 * Adds a RectClip to the object being built when "clip" is true; false adds nothing, and a value
 * that is not a boolean fails the layout.
 */
#include "platform/RectClip.h"
#include "platform/layout/PartReader.h"

namespace spotdiff {

namespace {

class ClipPart final : public PartReader {
public:
    const char* key() const override { return "clip"; }
    void read(const nlohmann::json& clip, LayoutContext& context) const override
    {
        if (LayoutContext::boolean(clip, "clip"))
            context.object().addComponent<RectClip>();
    }
};

} // namespace

const PartReader& clipPart()
{
    static const ClipPart part;
    return part;
}

} // namespace spotdiff
