/*
 * Walks the object tree depth first and appends a draw command for the images and texts that can
 * be seen. Transform, size, opacity and clip are passed down by value, so what one branch changes
 * does not reach its siblings; the back end and the command list are shared. A second, simpler
 * walk goes through the same sizes but emits nothing: it only asks the texts for their textures
 * ahead of time. Both walks must hand a text the same width for that work to be of use when it is
 * drawn.
 */
#include "platform/SceneRenderer.h"

#include "platform/CanvasGroup.h"
#include "platform/Image.h"
#include "platform/RectClip.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/TreeWalk.h"

#include <algorithm>

namespace spotdiff {

namespace {

struct Context {
    RenderBackend& backend;
    std::vector<DrawCommand>& out;
};

void emitImage(Context& ctx, const Image& image, const WalkState& s, Rect local, float alpha, bool clipped, Rect clip)
{
    DrawCommand cmd;
    cmd.transform = s.world;
    cmd.color = image.color.withAlpha(image.color.a * alpha);
    // Leaves out this image only; the caller still goes on to the object's text and children.
    if (cmd.color.a <= 0.001f)
        return;
    cmd.clipped = clipped;
    cmd.clip = clip;
    if (image.picture && image.picture->texture()) {
        cmd.kind = DrawKind::Texture;
        cmd.texture = image.picture->texture();
        if (image.preserveAspect && image.picture->height() > 0 && local.h > 0) {
            float pictureAspect = float(image.picture->width()) / float(image.picture->height());
            float rectAspect = local.w / local.h;
            // Fits the picture inside the rect and centres it. A 200x100 picture in a 300x300 rect
            // has aspect 2 against 1, so h becomes 150 and y moves up by 75.
            if (pictureAspect > rectAspect) {
                float h = local.w / pictureAspect;
                local.y += (local.h - h) / 2;
                local.h = h;
            } else {
                float w = local.h * pictureAspect;
                local.x += (local.w - w) / 2;
                local.w = w;
            }
        }
    } else {
        switch (image.shape) {
        case ImageShape::Rect:
            cmd.kind = DrawKind::Solid;
            break;
        case ImageShape::RoundedRect:
            cmd.kind = DrawKind::RoundedRect;
            break;
        case ImageShape::Ellipse:
            cmd.kind = DrawKind::Ellipse;
            break;
        case ImageShape::Ring:
            cmd.kind = DrawKind::Ring;
            break;
        }
        cmd.radius = image.radius;
    }
    // The cut comes after the aspect fit, so it takes its share of the fitted picture, not of the
    // whole rect. Rect and uv shrink together, which crops the picture instead of squeezing it.
    float fill = std::clamp(image.fillAmount, 0.f, 1.f);
    if (image.fill == FillMethod::Horizontal) {
        if (fill <= 0)
            return;
        local.w *= fill;
        cmd.uv.w = fill;
    } else if (image.fill == FillMethod::Vertical) {
        if (fill <= 0)
            return;
        // The lower part stays: at fill 0.25 the bottom quarter of the rect shows the picture from
        // 0.75 to 1, as uv runs down while canvas y runs up.
        local.h *= fill;
        cmd.uv.y = 1 - fill;
        cmd.uv.h = fill;
    }
    cmd.local = local;
    ctx.out.push_back(cmd);
}

void emitText(Context& ctx, Text& text, const WalkState& s, Rect local, float alpha, bool clipped, Rect clip)
{
    if (text.text().empty() || alpha <= 0.001f)
        return;
    TextureInfo tex = text.texture(ctx.backend, local.w);
    if (!tex.id)
        return;
    float w = float(tex.width), h = float(tex.height);
    // Too wide for its box: shrink to fit rather than spill over.
    if (w > local.w && local.w > 0) {
        float k = local.w / w;
        w *= k;
        h *= k;
    }
    // Only wrapped text is fitted to the height as well. Other text keeps its size and, being
    // centred below, sticks out equally at top and bottom if it is too tall.
    if (h > local.h && local.h > 0 && text.wrap()) {
        float k = local.h / h;
        w *= k;
        h *= k;
    }
    float x = local.x;
    if (text.align() == TextAlign::Center)
        x = local.x + (local.w - w) / 2;
    else if (text.align() == TextAlign::Right)
        x = local.x + local.w - w;
    float y = local.y + (local.h - h) / 2;
    DrawCommand cmd;
    cmd.kind = DrawKind::Texture;
    cmd.transform = s.world;
    cmd.local = {x, y, w, h};
    cmd.color = Color::white().withAlpha(alpha);
    cmd.texture = tex.id;
    cmd.clipped = clipped;
    cmd.clip = clip;
    ctx.out.push_back(cmd);
}

void walk(Context& ctx, GameObject& o, const WalkState& s, float parentAlpha, bool clipped, Rect clip)
{
    if (!o.activeSelf() || o.destroyed())
        return;
    float alpha = parentAlpha;
    if (CanvasGroup* g = o.group(); g && g->enabled())
        alpha *= g->alpha;
    // Ends the whole branch, since the children would inherit this opacity.
    if (alpha <= 0.001f)
        return;
    Rect local {-s.size.x * s.pivot.x, -s.size.y * s.pivot.y, s.size.x, s.size.y};
    bool hasArea = s.size.x > 0 && s.size.y > 0;
    // An object with neither image nor text is not tested: a plain container may have no area, or
    // a smaller one than its children cover.
    if (clipped && hasArea && (o.image() || o.text())) {
        Rect b = boundsOf(s.world, local);
        if (b.intersect(clip).empty())
            return;
    }
    if (Image* image = o.image(); image && image->enabled() && image->visible)
        emitImage(ctx, *image, s, local, alpha, clipped, clip);
    if (Text* text = o.text(); text && text->enabled())
        emitText(ctx, *text, s, local, alpha, clipped, clip);
    // Comes after the object's own image and text, so those are cut by the outer clip alone and
    // the new one holds for the descendants. Nested clips intersect.
    if (o.getComponent<RectClip>()) {
        Rect b = boundsOf(s.world, local);
        clip = clipped ? clip.intersect(b) : b;
        clipped = true;
        if (clip.empty())
            return;
    }
    for (auto& child : o.children())
        walk(ctx, *child, childState(s, *child), alpha, clipped, clip);
}

void prepareWalk(RenderBackend& backend, GameObject& o, const WalkState& s)
{
    if (o.destroyed())
        return;
    if (Text* text = o.text(); text && text->enabled() && !text->text().empty())
        (void)text->texture(backend, s.size.x);
    for (auto& child : o.children())
        prepareWalk(backend, *child, childState(s, *child));
}

} // namespace

void SceneRenderer::prepareTexts(GameObject& subtree, RenderBackend& backend)
{
    std::vector<GameObject*> chain; // the root first
    // A size can depend on the parents, so the states are worked out from the top of the tree
    // down. For the root itself the chain has one entry and the loop below does nothing.
    for (GameObject* o = &subtree; o; o = o->parent())
        chain.insert(chain.begin(), o);
    WalkState s = rootState(*chain.front());
    for (size_t i = 1; i < chain.size(); ++i)
        s = childState(s, *chain[i]);
    prepareWalk(backend, subtree, s);
}

void SceneRenderer::build(Scene& scene, RenderBackend& backend, std::vector<DrawCommand>& out)
{
    out.clear();
    Context ctx {backend, out};
    GameObject& root = scene.root();
    walk(ctx, root, rootState(root), 1, false, {});
}

} // namespace spotdiff
