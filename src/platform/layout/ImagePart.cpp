/*
 * Adds an Image to the object being built and fills it from the "image" object of the layout. Keys
 * are checked first, then each one present overwrites one setting, and those left out keep the
 * Image's initial values. The picture comes last: it is loaded through the render service and
 * handed to the image as a shared Picture. An unknown shape or fill, or a picture that cannot be
 * loaded, fails the layout.
 */
#include "platform/Image.h"
#include "platform/Picture.h"
#include "platform/Services.h"
#include "platform/layout/PartReader.h"

namespace spotdiff {

namespace {

ImageShape readShape(const std::string& s)
{
    if (s == "rect")
        return ImageShape::Rect;
    if (s == "round")
        return ImageShape::RoundedRect;
    if (s == "ellipse")
        return ImageShape::Ellipse;
    if (s == "ring")
        return ImageShape::Ring;
    // No value is returned after this, because layoutFail throws.
    layoutFail("unknown shape \"" + s + "\" (rect, round, ellipse, ring)");
}

class ImagePart final : public PartReader {
public:
    const char* key() const override { return "image"; }
    void read(const nlohmann::json& im, LayoutContext& context) const override
    {
        LayoutContext::checkKeys(im, "image",
                                 {"color", "picture", "shape", "radius", "fill", "fillAmount", "raycast", "visible",
                                  "preserveAspect"});
        auto& image = context.object().addComponent<Image>();
        // A palette colour such as "@accent" also stores "accent" in colorKey; a hex colour leaves
        // colorKey as it was.
        if (im.contains("color"))
            image.color = context.color(im["color"], &image.colorKey);
        if (im.contains("shape"))
            image.shape = readShape(context.string(im["shape"], "shape"));
        if (im.contains("radius"))
            image.radius = LayoutContext::number(im["radius"], "radius");
        if (im.contains("fill")) {
            // "none" is a valid choice that changes nothing, so the fill method stays at its
            // initial value.
            std::string f = context.string(im["fill"], "fill");
            if (f == "horizontal")
                image.fill = FillMethod::Horizontal;
            else if (f == "vertical")
                image.fill = FillMethod::Vertical;
            else if (f != "none")
                layoutFail("\"fill\" must be horizontal, vertical or none");
        }
        if (im.contains("fillAmount"))
            image.fillAmount = LayoutContext::number(im["fillAmount"], "fillAmount");
        if (im.contains("raycast"))
            image.raycastTarget = LayoutContext::boolean(im["raycast"], "raycast");
        if (im.contains("visible"))
            image.visible = LayoutContext::boolean(im["visible"], "visible");
        if (im.contains("preserveAspect"))
            image.preserveAspect = LayoutContext::boolean(im["preserveAspect"], "preserveAspect");
        if (im.contains("picture")) {
            std::string rel = context.string(im["picture"], "picture");
            Services& services = Services::get();
            // Without a render service the picture is skipped, so the layout can still be read,
            // but a missing picture file goes unreported then.
            if (services.render) {
                std::filesystem::path path = services.resourceDir / rel;
                auto loaded = services.render->loadPicture(path);
                if (!loaded.ok())
                    layoutFail("picture " + rel + ": " + loaded.error());
                // The Picture is named after the file without folder or extension: "ui/star.png"
                // gives "star".
                image.setPicture(std::make_shared<Picture>(services.render, loaded.value(), path.stem().string()));
            }
        }
    }
};

} // namespace

const PartReader& imagePart()
{
    static const ImagePart part;
    return part;
}

} // namespace spotdiff
