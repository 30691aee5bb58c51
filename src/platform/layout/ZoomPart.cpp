/*
 * Turns the "zoom" part into a ZoomView on the object being built. Its numbers are set at once,
 * while the content, the link and the followers are queued as handles to bind when the tree is
 * complete.
 */
#include "platform/ZoomView.h"
#include "platform/layout/PartReader.h"

namespace spotdiff {

namespace {

class ZoomPart final : public PartReader {
public:
    const char* key() const override { return "zoom"; }
    void read(const nlohmann::json& z, LayoutContext& context) const override
    {
        LayoutContext::checkKeys(z, "zoom", {"content", "followers", "link", "min", "max", "doubleTap"});
        auto& zoom = context.object().addComponent<ZoomView>();
        context.handle(zoom.content, z, "content");
        context.handle(zoom.linkedTo, z, "link");
        if (z.contains("followers")) {
            const nlohmann::json& followers = z["followers"];
            if (!followers.is_array())
                layoutFail("\"followers\" must be a list of names");
            // The list gets its full size before any address is taken, because the wiring keeps
            // pointers to its elements. Resizing it again before they are bound would leave those
            // pointers dangling.
            zoom.followers.resize(followers.size());
            // Followers are queued directly, since handle() looks up a single name under a key and
            // these are items of a list.
            for (size_t i = 0; i < followers.size(); ++i)
                context.wiring().handles.push_back({&zoom.followers[i], context.string(followers[i], "followers"),
                                                    &context.object(), context.file(), "followers"});
        }
        if (z.contains("min"))
            zoom.minZoom = LayoutContext::number(z["min"], "min");
        if (z.contains("max"))
            zoom.maxZoom = LayoutContext::number(z["max"], "max");
        if (z.contains("doubleTap"))
            zoom.doubleTapZoom = LayoutContext::number(z["doubleTap"], "doubleTap");
    }
};

} // namespace

const PartReader& zoomPart()
{
    static const ZoomPart part;
    return part;
}

} // namespace spotdiff
