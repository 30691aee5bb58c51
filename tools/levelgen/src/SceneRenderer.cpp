/*
 * Paints a scene onto a Cairo surface by walking the backdrop stages and one sorted list of props
 * together. A single cursor runs through the list: after a stage come the props up to that stage's
 * number, and those left over go on just before the overlay. The full render is the region version
 * applied to the whole picture.
 */
#include "SceneRenderer.h"

#include "BackdropPainter.h"
#include "Canvas.h"
#include "PropPainter.h"
#include "ThemeCatalog.h"

#include <algorithm>
#include <cairo.h>

namespace levelgen {

Image SceneRenderer::render(const Scene& scene) { return render(scene, { 0, 0, scene.width, scene.height }); }

Image SceneRenderer::render(const Scene& scene, const PixelRect& region)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, region.w, region.h);
    cairo_t* cr = cairo_create(surface);
    // Painting stays in picture coordinates: with region.x at 300, picture column 300 lands in
    // image column 0.
    cairo_translate(cr, -region.x, -region.y);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);

    std::vector<const Prop*> order;
    order.reserve(scene.props.size());
    for (const Prop& p : scene.props)
        order.push_back(&p);
    std::stable_sort(order.begin(), order.end(), [](const Prop* a, const Prop* b) {
        if (a->layer != b->layer)
            return a->layer < b->layer;
        if (a->depth != b->depth)
            return a->depth < b->depth;
        // Id settles equal depths, so the order doesn't hang on how the props are stored.
        return a->id < b->id;
    });

    const ThemeRecipe recipe = ThemeCatalog::recipe(scene);
    Canvas canvas(cr);
    // Objects wholly outside the region leave its pixels alone; skipping them is
    // what makes a small region cheap.
    const Box view { double(region.x), double(region.y), double(region.x + region.w), double(region.y + region.h) };
    std::size_t next = 0;
    for (int stage = BackdropPainter::Sky; stage <= BackdropPainter::Overlay; ++stage) {
        if (stage == BackdropPainter::Overlay) {
            // Front flyers go under the overlay so that light rays and snow fall over them too.
            canvas.setGrade(recipe.grade, recipe.gradeAmount);
            for (; next < order.size(); ++next)
                if (PropPainter::bounds(*order[next]).intersects(view))
                    PropPainter::paint(canvas, *order[next]);
            canvas.setGrade({}, 0);
        }
        BackdropPainter::paint(canvas, scene, static_cast<BackdropPainter::Stage>(stage));
        if (stage == BackdropPainter::Overlay)
            break;
        canvas.setGrade(recipe.grade, recipe.gradeAmount);
        // Compares a prop's layer with the stage number, and moves the cursor past skipped props
        // too, so none is looked at twice.
        for (; next < order.size() && order[next]->layer <= stage; ++next)
            if (PropPainter::bounds(*order[next]).intersects(view))
                PropPainter::paint(canvas, *order[next]);
        // The grade is for props; left set, it would still be on for the next backdrop stage.
        canvas.setGrade({}, 0);
    }
    cairo_destroy(cr);
    Image image = Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return image;
}

} // namespace levelgen
