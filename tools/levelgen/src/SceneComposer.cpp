/*
 * Builds a scene from a seed: band edges first, then the recipe's items, each placed by trying
 * random spots in its zone until one isn't crowded. Later placements see the earlier ones, so the
 * placing order decides who gets the room. Additions to a finished scene go through the same
 * placing step. Choices come from an Rng stream, so adding, dropping or reordering a draw changes
 * the scene that a seed gives.
 */
#include "SceneComposer.h"

#include "PropCatalog.h"

#include <algorithm>
#include <cmath>

namespace levelgen {

namespace {

// Objects drawn later cover earlier ones.
bool drawnBefore(const Prop& a, const Prop& b)
{
    if (a.layer != b.layer)
        return a.layer < b.layer;
    return a.depth < b.depth;
}

double area(const Box& b) { return b.empty() ? 0 : b.width() * b.height(); }

bool insidePicture(const Scene& s, const Box& b, double margin)
{
    return b.x0 >= margin && b.y0 >= margin && b.x1 <= s.width - margin && b.y1 <= s.height - margin;
}

std::optional<Prop> placeIn(const Scene& scene, const Zone& z, const ThemeItem& item, std::uint32_t style, Rng& rng)
{
    for (int attempt = 0; attempt < 40; ++attempt) {
        Prop p = SceneComposer::makeProp(item.kind, rng);
        p.x = rng.range(z.x0, z.x1);
        p.y = rng.range(z.y0, z.y1);
        double s;
        if (z.perspective) {
            // p.y is the foot of the prop, so scale grows with nearness: in a zone with y 470 to
            // 942 and scale 0.5 to 1.2, a foot at 706 gives t 0.5 and s 0.85.
            double t = z.y1 > z.y0 ? (p.y - z.y0) / (z.y1 - z.y0) : 0.5;
            s = z.s0 + (z.s1 - z.s0) * std::clamp(t, 0.0, 1.0);
        } else {
            s = rng.range(z.s0, z.s1);
        }
        p.scale = s * item.scale * rng.range(0.92, 1.08);
        p.layer = z.layer;
        // Sky props stack in random order, while the others sort by foot line so that lower ones
        // cover higher ones; the tiny jitter settles ties where a zone has a single y.
        p.depth = z.layer == 0 ? rng.uniform() : p.y + rng.uniform() * 0.01;
        p.style = z.style | style;
        // Only the top edge is checked, so a prop may hang over the sides or the bottom; the
        // bounds test below then marks it unchangeable.
        if (SceneComposer::bodyBox(p).y0 < 8 || SceneComposer::crowded(scene, p))
            continue;
        p.changeable = insidePicture(scene, PropPainter::bounds(p), 10);
        return p;
    }
    return std::nullopt;
}

} // namespace

Prop SceneComposer::makeProp(PropKind kind, Rng& rng)
{
    const KindInfo& k = PropCatalog::info(kind);
    Prop p;
    p.kind = kind;
    auto pick = [&](std::span<const std::uint32_t> list, const Rgb* avoid) {
        Rgb c = hex(list[static_cast<std::size_t>(rng.intRange(0, static_cast<int>(list.size()) - 1))]);
        for (int i = 0; avoid && c == *avoid && i < 4 && list.size() > 1; ++i)
            c = hex(list[static_cast<std::size_t>(rng.intRange(0, static_cast<int>(list.size()) - 1))]);
        return c;
    };
    p.primary = pick(k.primaries, nullptr);
    p.secondary = pick(k.secondaries, &p.primary);
    p.accent = pick(k.accents, &p.primary);
    p.details = static_cast<std::uint32_t>(rng.next()) & k.detailMask;
    p.shape = static_cast<std::uint32_t>(rng.next());
    p.mirrored = k.mirrorable && rng.chance(0.5);
    return p;
}

Box SceneComposer::bodyBox(const Prop& p)
{
    const KindInfo& k = PropCatalog::info(p.kind);
    return { p.x - k.width / 2 * p.scale, p.y - k.height * p.scale, p.x + k.width / 2 * p.scale, p.y };
}

bool SceneComposer::crowded(const Scene& scene, const Prop& candidate, std::uint32_t ignoreId)
{
    const Box b = bodyBox(candidate);
    for (const Prop& q : scene.props) {
        // Ids start at 1, so the default ignoreId of 0 skips none of the props compose placed.
        if (q.id == ignoreId)
            continue;
        // The sky sits behind everything; only sky things keep apart from each other.
        if ((q.layer == 0) != (candidate.layer == 0))
            continue;
        Box qb = bodyBox(q);
        double overlap = b.overlapArea(qb);
        if (overlap <= 0)
            continue;
        // Overlap counts against whichever prop is drawn first, since that one loses the pixels:
        // 30 by 100 hidden of a 100 by 100 box is 0.3, over the 0.22 limit.
        const Box& behind = drawnBefore(q, candidate) ? qb : b;
        double limit = candidate.layer == 0 ? 0.12 : 0.22;
        if (overlap / std::max(1.0, area(behind)) > limit)
            return true;
    }
    return false;
}

Scene SceneComposer::compose(Theme theme, double density, std::uint64_t seed)
{
    Rng rng(seed);
    Scene scene;
    scene.theme = theme;
    scene.backdropSeed = rng.next();
    ThemeCatalog::layout(scene, rng);
    // The seed and the layout have to be in place by now, since zones are built from horizon,
    // shore and backdropSeed.
    const ThemeRecipe recipe = ThemeCatalog::recipe(scene);

    // How many of each item, then the placing order: far layers first, big before small.
    struct Wanted {
        std::size_t item;
        int count;
    };
    std::vector<Wanted> wanted;
    for (std::size_t i = 0; i < recipe.items.size(); ++i) {
        const ThemeItem& it = recipe.items[i];
        int n = rng.intRange(it.min, it.max);
        // Halves round away from zero: 7 at density 1.5 is 10.5 and becomes 11.
        if (it.dense)
            n = static_cast<int>(std::lround(n * density));
        wanted.push_back({ i, n });
    }
    auto size = [&](const ThemeItem& it) {
        const KindInfo& k = PropCatalog::info(it.kind);
        return k.width * k.height * it.scale * it.scale;
    };
    // Layer 1 goes first, then the sky and the nearer layers compete by size alone; the stable
    // sort keeps recipe order for equal sizes.
    std::stable_sort(wanted.begin(), wanted.end(), [&](const Wanted& a, const Wanted& b) {
        const ThemeItem& ia = recipe.items[a.item];
        const ThemeItem& ib = recipe.items[b.item];
        int la = recipe.zones[static_cast<std::size_t>(ia.zone)].layer;
        int lb = recipe.zones[static_cast<std::size_t>(ib.zone)].layer;
        if ((la == 1) != (lb == 1))
            return la == 1;
        return size(ia) > size(ib);
    });

    auto add = [&](const ThemeItem& it) {
        if (static_cast<int>(scene.props.size()) >= MaxProps)
            return false;
        auto p = placeIn(scene, recipe.zones[static_cast<std::size_t>(it.zone)], it, recipe.style, rng);
        if (!p)
            return false;
        p->id = scene.nextId++;
        scene.props.push_back(*p);
        return true;
    };
    for (const Wanted& w : wanted)
        for (int n = 0; n < w.count; ++n)
            add(recipe.items[w.item]);
    // Top up a sparse scene with more of the small things.
    for (int guard = 0; static_cast<int>(scene.props.size()) < MinProps && guard < 200; ++guard) {
        const ThemeItem& it = recipe.items[static_cast<std::size_t>(rng.intRange(0, static_cast<int>(recipe.items.size()) - 1))];
        // A round that draws a non-dense item or finds no spot still uses up one of the 200, so
        // the scene can end below MinProps.
        if (it.dense)
            add(it);
    }
    return scene;
}

std::optional<Prop> SceneComposer::addition(const Scene& scene, Rng& rng)
{
    const ThemeRecipe recipe = ThemeCatalog::recipe(scene);
    std::vector<const ThemeItem*> addable;
    for (const ThemeItem& it : recipe.items)
        if (it.addable)
            addable.push_back(&it);
    if (addable.empty())
        return std::nullopt;
    const ThemeItem& it = *addable[static_cast<std::size_t>(rng.intRange(0, static_cast<int>(addable.size()) - 1))];
    auto p = placeIn(scene, recipe.zones[static_cast<std::size_t>(it.zone)], it, recipe.style, rng);
    if (!p || !p->changeable)
        return std::nullopt;
    // The scene is const, so nextId is read but not advanced; two additions to an unchanged scene
    // get the same id.
    p->id = scene.nextId;
    return p;
}

} // namespace levelgen
