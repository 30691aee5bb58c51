#include "LevelGenerator.h"

#include "ColorMetrics.h"
#include "ImageCodec.h"
#include "PropCatalog.h"
#include "PropPainter.h"
#include "Rng.h"
#include "SceneComposer.h"
#include "SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace levelgen {

namespace {

constexpr int MaxAttempts = 12;
// Pixels of the unchanged picture around the blocks a change touches, and transparent
// pixels of the picture's colour around those: more than bilinear scaling reaches.
constexpr int LayerMarginPixels = 4;
constexpr int LayerBleedPixels = 3;

// What one candidate change does to the picture.
struct Effect {
    Change change;
    std::vector<int> pixels; // y * width + x of every changed pixel
    PixelBox box;
    double cx = 0, cy = 0; // centre of the changed box
    int visibleNormal = 0;
    int visibleWorstOther = 0; // fewest visible pixels under the three colour-blind simulations
    Image patch; // the changed scene over `region`
    Image before; // the scene without the change over `region`
    PixelRect region;
};

// What the generator asks of each difference; the checker's floor lies below it.
struct Limits {
    double minDeltaE;
    int minArea;
    int maxArea;
    int minVisibleOther;
    double maxRadius; // changed pixels within this of the centre, picture pixels
    double minSeparation; // between centres, picture pixels
    double edge; // centre at least this far from the picture's edges
};

PixelRect toRect(const Box& b, int w, int h)
{
    int x0 = std::max(0, static_cast<int>(std::floor(b.x0)));
    int y0 = std::max(0, static_cast<int>(std::floor(b.y0)));
    int x1 = std::min(w, static_cast<int>(std::ceil(b.x1)));
    int y1 = std::min(h, static_cast<int>(std::ceil(b.y1)));
    return { x0, y0, x1 - x0, y1 - y0 };
}

bool samePixel(const std::uint8_t* a, const std::uint8_t* b) { return std::memcmp(a, b, 4) == 0; }

// Renders the scene with and without the change over the change's own area and
// compares the two. The area starts at the touched objects' bounds and grows while
// the change reaches its border, so nothing that changes is missed.
//
// NOTE: both sides are rendered over the same area on purpose. Cairo's gradients
// and antialiasing are not exactly the same for a part of the picture as for the
// whole (a level or two here and there), so a part must be compared with a part.
std::optional<Effect> measure(const Scene& base, const Change& change, const Limits& lim, GenerationStats* stats)
{
    auto reject = [&](const char* why) -> std::optional<Effect> {
        if (stats)
            ++stats->rejected[why];
        return std::nullopt;
    };
    Scene s = base;
    change.applyTo(s);
    Box area;
    if (change.kind != ChangeKind::Added)
        if (const Prop* before = base.find(change.propId))
            area = PropPainter::bounds(*before);
    if (change.kind != ChangeKind::Removed)
        area = area.united(PropPainter::bounds(change.after));
    if (area.empty())
        return reject("nothing to draw");
    const int W = base.width, H = base.height;
    Effect e;
    e.change = change;
    area = area.grown(3);
    for (int grow = 0; grow < 4; ++grow) {
        e.region = toRect(area, W, H);
        if (e.region.empty())
            return reject("outside the picture");
        e.patch = SceneRenderer::render(s, e.region);
        e.before = SceneRenderer::render(base, e.region);
        e.pixels.clear();
        e.box = {};
        bool touchesBorder = false;
        const PixelRect& r = e.region;
        for (int y = 0; y < r.h; ++y) {
            for (int x = 0; x < r.w; ++x) {
                if (samePixel(e.patch.pixel(x, y), e.before.pixel(x, y)))
                    continue;
                e.pixels.push_back((r.y + y) * W + r.x + x);
                e.box.add(r.x + x, r.y + y);
                if ((x == 0 && r.x > 0) || (y == 0 && r.y > 0) || (x == r.w - 1 && r.x + r.w < W)
                    || (y == r.h - 1 && r.y + r.h < H))
                    touchesBorder = true;
            }
        }
        if (!touchesBorder)
            break;
        if (grow == 3)
            return reject("spreads too far");
        area = area.grown(48);
    }
    if (e.pixels.empty())
        return reject("changes nothing");
    e.cx = (e.box.x0 + e.box.x1 + 1) / 2.0;
    e.cy = (e.box.y0 + e.box.y1 + 1) / 2.0;
    // Cheap rejections first: too wide for one tap circle, or too near the edge.
    if (e.box.x1 - e.box.x0 + 1 > 2 * lim.maxRadius || e.box.y1 - e.box.y0 + 1 > 2 * lim.maxRadius)
        return reject("wider than a tap circle");
    if (e.cx < lim.edge || e.cy < lim.edge || e.cx > W - lim.edge || e.cy > H - lim.edge)
        return reject("too near the edge");
    if (static_cast<int>(e.pixels.size()) < lim.minArea)
        return reject("too small");
    const double r2 = lim.maxRadius * lim.maxRadius;
    for (int p : e.pixels) {
        double dx = p % W + 0.5 - e.cx, dy = p / W + 0.5 - e.cy;
        if (dx * dx + dy * dy > r2)
            return reject("outside a tap circle");
    }
    std::array<int, 4> visible {};
    for (int p : e.pixels) {
        const std::uint8_t* a = e.before.pixel(p % W - e.region.x, p / W - e.region.y);
        const std::uint8_t* b = e.patch.pixel(p % W - e.region.x, p / W - e.region.y);
        for (std::size_t v = 0; v < AllVisions.size(); ++v)
            if (ColorMetrics::deltaE(a, b, AllVisions[v]) >= lim.minDeltaE)
                ++visible[v];
    }
    e.visibleNormal = visible[0];
    e.visibleWorstOther = std::min({ visible[1], visible[2], visible[3] });
    if (e.visibleNormal < lim.minArea)
        return reject("too faint");
    if (e.visibleNormal > lim.maxArea)
        return reject("too big");
    if (e.visibleWorstOther < lim.minVisibleOther)
        return reject("too faint for colour-blind eyes");
    e.patch = {};
    e.before = {};
    return e;
}

// ---- proposing changes ----

class Proposer {
public:
    Proposer(const Scene& scene, const LevelPlan& plan, double maxExtent, Rng& rng)
        : m_scene(scene)
        , m_plan(plan)
        , m_maxExtent(maxExtent)
        , m_rng(rng)
        , m_recipe(ThemeCatalog::recipe(scene))
    {
    }

    // Objects whose middle lies within `radius` of `(x, y)` are not offered any more.
    void keepAway(double x, double y, double radius) { m_taken.push_back({ x, y, radius }); }

    std::optional<Change> propose(ChangeKind kind)
    {
        switch (kind) {
        case ChangeKind::Removed: return removed();
        case ChangeKind::Added: return added();
        case ChangeKind::Recoloured: return recoloured();
        case ChangeKind::Resized: return resized();
        case ChangeKind::Moved: return moved();
        case ChangeKind::Mirrored: return mirrored();
        case ChangeKind::Swapped: return swapped();
        case ChangeKind::Detail: return detail();
        case ChangeKind::Count: break;
        }
        return std::nullopt;
    }

private:
    bool free(const Prop& p) const
    {
        Box b = SceneComposer::bodyBox(p);
        double x = (b.x0 + b.x1) / 2, y = (b.y0 + b.y1) / 2;
        for (const Taken& t : m_taken)
            if (std::hypot(x - t.x, y - t.y) < t.radius)
                return false;
        return true;
    }

    bool small(const Prop& p, double factor = 1) const
    {
        Box b = SceneComposer::bodyBox(p);
        return b.width() * factor <= m_maxExtent && b.height() * factor <= m_maxExtent;
    }
    // Whether a change that repaints about `coverage` of the object's box can reach
    // the level's smallest difference; saves drawing changes bound to be too small.
    bool bigEnough(const Prop& p, double coverage) const
    {
        Box b = SceneComposer::bodyBox(p);
        return b.width() * b.height() * coverage >= m_plan.minArea;
    }

    template<typename Pred>
    const Prop* pick(Pred pred)
    {
        std::vector<const Prop*> c;
        for (const Prop& p : m_scene.props)
            if (p.changeable && free(p) && pred(p))
                c.push_back(&p);
        if (c.empty())
            return nullptr;
        return c[static_cast<std::size_t>(m_rng.intRange(0, static_cast<int>(c.size()) - 1))];
    }
    // As `pick`, favouring big objects: their parts (a window, a stripe) are big enough to see.
    template<typename Pred>
    const Prop* pickBig(Pred pred)
    {
        std::vector<const Prop*> c;
        std::vector<double> w;
        double total = 0;
        for (const Prop& p : m_scene.props) {
            if (!p.changeable || !free(p) || !pred(p))
                continue;
            Box b = SceneComposer::bodyBox(p);
            c.push_back(&p);
            w.push_back(std::min(b.width() * b.height(), 40000.0));
            total += w.back();
        }
        double r = m_rng.uniform() * total;
        for (std::size_t i = 0; i < c.size(); ++i) {
            r -= w[i];
            if (r < 0)
                return c[i];
        }
        return c.empty() ? nullptr : c.back();
    }

    Change on(const Prop& p, ChangeKind kind) { return { kind, p.id, p }; }

    std::optional<Change> removed()
    {
        const Prop* p = pick([&](const Prop& q) { return small(q) && bigEnough(q, 0.5); });
        if (!p)
            return std::nullopt;
        return on(*p, ChangeKind::Removed);
    }

    std::optional<Change> added()
    {
        auto p = SceneComposer::addition(m_scene, m_rng);
        if (!p || !free(*p) || !small(*p) || !bigEnough(*p, 0.5))
            return std::nullopt;
        return Change { ChangeKind::Added, 0, *p };
    }

    std::optional<Change> recoloured()
    {
        const Prop* p = pickBig([](const Prop&) { return true; });
        if (!p)
            return std::nullopt;
        const KindInfo& k = PropCatalog::info(p->kind);
        // Small things change their main colour; big ones a part (a door, a roof, a stripe).
        int slot = small(*p) ? (m_rng.chance(0.75) ? 0 : m_rng.intRange(1, 2)) : m_rng.intRange(1, 2);
        std::span<const std::uint32_t> palette = slot == 0 ? k.primaries : slot == 1 ? k.secondaries : k.accents;
        Rgb Prop::*field = slot == 0 ? &Prop::primary : slot == 1 ? &Prop::secondary : &Prop::accent;
        const Rgb old = p->*field;
        std::vector<Rgb> options;
        for (std::uint32_t v : palette) {
            Rgb c = hex(v);
            if (distinct(old, c))
                options.push_back(c);
        }
        if (options.empty())
            return std::nullopt;
        Change ch = on(*p, ChangeKind::Recoloured);
        ch.after.*field = options[static_cast<std::size_t>(m_rng.intRange(0, static_cast<int>(options.size()) - 1))];
        return ch;
    }

    // Two colours a player tells apart with any colour vision.
    static bool distinct(Rgb a, Rgb b)
    {
        auto u8 = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        for (Vision v : AllVisions) {
            Lab la = ColorMetrics::toLab(u8(a.r), u8(a.g), u8(a.b), v);
            Lab lb = ColorMetrics::toLab(u8(b.r), u8(b.g), u8(b.b), v);
            if (ColorMetrics::deltaE2000(la, lb) < (v == Vision::Normal ? 22 : 14))
                return false;
        }
        return true;
    }

    std::optional<Change> resized()
    {
        const double f = m_plan.resizeFactor;
        bool grow = m_rng.chance(0.5);
        const Prop* p = pick([&](const Prop& q) { return small(q, grow ? f : 1) && bigEnough(q, grow ? 0.5 * f * f : 0.5); });
        if (!p)
            return std::nullopt;
        Change ch = on(*p, ChangeKind::Resized);
        ch.after.scale = p->scale * (grow ? f : 1 / f);
        if (grow && SceneComposer::crowded(m_scene, ch.after, p->id))
            return std::nullopt;
        return ch;
    }

    std::optional<Change> moved()
    {
        const Prop* p = pick([&](const Prop& q) { return small(q, 1.3) && bigEnough(q, 0.6); });
        if (!p)
            return std::nullopt;
        Change ch = on(*p, ChangeKind::Moved);
        double d = m_plan.moveDistance * m_rng.range(0.85, 1.15) * (m_rng.chance(0.5) ? 1 : -1);
        ch.after.x += d;
        if (p->layer == 0 || (p->style & StyleNoShadow))
            ch.after.y += m_plan.moveDistance * m_rng.range(-0.5, 0.5);
        Box b = PropPainter::bounds(ch.after);
        if (b.x0 < 10 || b.x1 > m_scene.width - 10 || b.y0 < 10 || b.y1 > m_scene.height - 10)
            return std::nullopt;
        if (SceneComposer::crowded(m_scene, ch.after, p->id))
            return std::nullopt;
        return ch;
    }

    std::optional<Change> mirrored()
    {
        const Prop* p = pick(
            [&](const Prop& q) { return small(q) && bigEnough(q, 0.35) && PropCatalog::info(q.kind).mirrorable; });
        if (!p)
            return std::nullopt;
        Change ch = on(*p, ChangeKind::Mirrored);
        ch.after.mirrored = !p->mirrored;
        return ch;
    }

    std::optional<Change> swapped()
    {
        const Prop* p = pick([&](const Prop& q) {
            return small(q) && bigEnough(q, 0.5) && PropCatalog::info(q.kind).group != SwapGroup::None;
        });
        if (!p)
            return std::nullopt;
        SwapGroup g = PropCatalog::info(p->kind).group;
        std::vector<PropKind> kinds;
        for (const ThemeItem& it : m_recipe.items)
            if (it.kind != p->kind && PropCatalog::info(it.kind).group == g
                && std::find(kinds.begin(), kinds.end(), it.kind) == kinds.end())
                kinds.push_back(it.kind);
        if (kinds.empty())
            return std::nullopt;
        PropKind to = kinds[static_cast<std::size_t>(m_rng.intRange(0, static_cast<int>(kinds.size()) - 1))];
        Prop q = SceneComposer::makeProp(to, m_rng);
        q.x = p->x;
        q.y = p->y;
        q.scale = p->scale;
        q.layer = p->layer;
        q.depth = p->depth;
        q.style = p->style;
        q.changeable = true;
        if (!small(q) || SceneComposer::crowded(m_scene, q, p->id))
            return std::nullopt;
        Change ch = on(*p, ChangeKind::Swapped);
        ch.after = q;
        return ch;
    }

    std::optional<Change> detail()
    {
        const Prop* p = pickBig([](const Prop& q) { return PropCatalog::info(q.kind).detailMask != 0; });
        if (!p)
            return std::nullopt;
        std::uint32_t mask = PropCatalog::info(p->kind).detailMask;
        std::vector<int> bits;
        for (int b = 0; b < 32; ++b)
            if (mask >> b & 1u)
                bits.push_back(b);
        Change ch = on(*p, ChangeKind::Detail);
        ch.after.details ^= 1u << bits[static_cast<std::size_t>(m_rng.intRange(0, static_cast<int>(bits.size()) - 1))];
        return ch;
    }

    struct Taken {
        double x, y, radius;
    };

    const Scene& m_scene;
    const LevelPlan& m_plan;
    double m_maxExtent;
    Rng& m_rng;
    ThemeRecipe m_recipe;
    std::vector<Taken> m_taken;
};

ChangeKind pickKind(const LevelPlan& plan, Rng& rng)
{
    double total = 0;
    for (double w : plan.weights)
        total += w;
    double r = rng.uniform() * total;
    for (int i = 0; i < ChangeKindCount; ++i) {
        r -= plan.weights[static_cast<std::size_t>(i)];
        if (r < 0)
            return static_cast<ChangeKind>(i);
    }
    return ChangeKind::Recoloured;
}

// Two changes on one object, or on objects that overlap, could show through each
// other; such pairs are kept out of one level.
bool touchesSameObjects(const Scene& scene, const Effect& a, const Effect& b)
{
    if (a.change.kind != ChangeKind::Added && b.change.kind != ChangeKind::Added && a.change.propId == b.change.propId)
        return true;
    auto body = [&](const Effect& e) {
        Box box;
        if (e.change.kind != ChangeKind::Added)
            if (const Prop* p = scene.find(e.change.propId))
                box = SceneComposer::bodyBox(*p);
        if (e.change.kind != ChangeKind::Removed)
            box = box.united(SceneComposer::bodyBox(e.change.after));
        return box;
    };
    return body(a).intersects(body(b));
}

// The difference layer for the second picture, drawn over the decoded first one.
//
// NOTE: the layer must not give its changes away. The JPEG smears a removed object's
// rim over the 8x8 block it lies in, so a layer cut tight to the changed pixels leaves
// the old outline around them. A patch covers every block that holds a changed pixel
// with the changed scene as the same JPEG encoding shows it (a lossless patch would show
// as a faint square in a smooth sky, the JPEG's own error being missing inside it), and a
// margin of LayerMarginPixels around those blocks with the decoded picture itself, so the
// patch's edge is the very picture it lies on. The
// transparent pixels just outside a patch carry the picture's colour too: the game
// scales the layer on its own, without premultiplying, and a transparent black there
// would darken the patch's edge.
Image makeLayer(const Image& changedEncoded, const Image& picture, const std::vector<unsigned char>& changedPixels)
{
    constexpr int Block = 8; // the JPEG's block; no chroma subsampling, so no larger unit
    const int W = picture.width(), H = picture.height();
    const int bw = (W + Block - 1) / Block, bh = (H + Block - 1) / Block;
    std::vector<unsigned char> touched(static_cast<std::size_t>(bw) * bh, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (changedPixels[static_cast<std::size_t>(y) * W + x])
                touched[static_cast<std::size_t>(y / Block) * bw + x / Block] = 1;
    // Whether a touched block lies within `reach` pixels (a square around it) of (x, y).
    auto nearTouched = [&](int x, int y, int reach) {
        for (int by = std::max(0, (y - reach) / Block); by <= std::min(bh - 1, (y + reach) / Block); ++by)
            for (int bx = std::max(0, (x - reach) / Block); bx <= std::min(bw - 1, (x + reach) / Block); ++bx)
                if (touched[static_cast<std::size_t>(by) * bw + bx])
                    return true;
        return false;
    };
    Image layer(W, H);
    const int outer = LayerMarginPixels + LayerBleedPixels;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (!nearTouched(x, y, outer))
                continue;
            std::uint8_t* l = layer.pixel(x, y);
            if (touched[static_cast<std::size_t>(y / Block) * bw + x / Block]) {
                std::memcpy(l, changedEncoded.pixel(x, y), 3);
                l[3] = 255;
            } else {
                std::memcpy(l, picture.pixel(x, y), 3);
                l[3] = nearTouched(x, y, LayerMarginPixels) ? 255 : 0;
            }
        }
    }
    return layer;
}

} // namespace

LevelGenerator::LevelGenerator(GeneratorOptions options)
    : m_options(options)
{
}

FairnessRules LevelGenerator::rules() const
{
    FairnessRules r;
    r.minDeltaE = 10;
    r.minVisiblePixels = 200;
    r.edgeMarginPixels = 8;
    r.tapRadiusFraction = 0.85;
    r.separationFactor = 1.2;
    r.patchMarginPixels = 3;
    return r;
}

std::optional<Level> LevelGenerator::generate(int number, std::string* error, GenerationStats* stats) const
{
    LevelPlan plan = m_options.plan ? *m_options.plan : LevelPlan::forLevel(number);
    if (m_options.theme)
        plan.theme = *m_options.theme;
    if (m_options.differences)
        plan.differences = std::clamp(*m_options.differences, 1, 12);
    if (m_options.timed) {
        plan.timed = *m_options.timed;
        plan.time = plan.timed ? LevelPlan::timeFor(plan.differences, std::clamp((number - 1) / 99.0, 0.0, 1.0), plan.difficult)
                               : 0;
    }
    const ContentArea& area = m_options.area;
    const int W = area.pictureWidth, H = area.pictureHeight;
    const double tapRadius = area.tapRadiusPixels(W);
    const FairnessRules strict = rules();

    Limits lim;
    lim.minDeltaE = 12;
    lim.minArea = plan.minArea;
    lim.maxArea = plan.maxArea;
    lim.minVisibleOther = std::max(2 * strict.minVisiblePixels, plan.minArea * 2 / 5);
    lim.maxRadius = tapRadius * 0.8;
    lim.minSeparation = area.markerSize / area.unitsPerPixel(W) * 1.25;
    lim.edge = std::max(70.0, tapRadius * 0.75);

    std::string lastProblem = "no attempt made";
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        if (stats)
            ++stats->scenes;
        Rng rng(Rng::mix(Rng::mix(m_options.seed, static_cast<std::uint64_t>(number)), static_cast<std::uint64_t>(attempt)));
        Scene scene = SceneComposer::compose(plan.theme, plan.density, rng.next());
        scene.width = W;
        scene.height = H;
        const Image original = SceneRenderer::render(scene);

        Rng changeRng = rng.fork(1);
        Proposer proposer(scene, plan, 2 * lim.maxRadius * 0.92, changeRng);
        std::vector<Effect> accepted;
        const int budget = 80 + 25 * plan.differences;
        // Differences up in an open sky are quick to spot; keep most of them in the
        // scene itself, unless the sky is the scene (space).
        int skyProps = 0;
        for (const Prop& p : scene.props)
            skyProps += p.layer == 0;
        const double skyShare = std::max(0.3, static_cast<double>(skyProps) / std::max<std::size_t>(1, scene.props.size()));
        const int maxSky = static_cast<int>(std::ceil(plan.differences * skyShare));
        auto inSky = [&](const Effect& e) {
            const Prop* p = e.change.kind == ChangeKind::Added ? &e.change.after : scene.find(e.change.propId);
            return p && p->layer == 0;
        };
        // A kind, once drawn, gets a few tries: the rarer kinds to succeed (details,
        // recolourings) would otherwise be crowded out by the easy ones.
        ChangeKind kind = ChangeKind::Removed;
        int triesLeftForKind = 0;
        for (int tries = 0; tries < budget && static_cast<int>(accepted.size()) < plan.differences; ++tries) {
            if (triesLeftForKind <= 0) {
                kind = pickKind(plan, changeRng);
                triesLeftForKind = 6;
            }
            --triesLeftForKind;
            // Keep the kinds mixed: no kind more than a third of the level (rounded up).
            int same = 0;
            for (const Effect& e : accepted)
                same += e.change.kind == kind;
            if (same >= (plan.differences + 2) / 3) {
                triesLeftForKind = 0;
                continue;
            }
            auto change = proposer.propose(kind);
            if (stats)
                ++stats->proposed[changeKindName(kind)];
            if (!change) {
                if (stats)
                    ++stats->rejected[std::string("no ") + changeKindName(kind) + " possible"];
                continue;
            }
            // Where the change will roughly be, from the objects it touches: skip the
            // drawing when that is already too close to a difference taken.
            Box rough;
            if (change->kind != ChangeKind::Added)
                if (const Prop* before = scene.find(change->propId))
                    rough = SceneComposer::bodyBox(*before);
            if (change->kind != ChangeKind::Removed)
                rough = rough.united(SceneComposer::bodyBox(change->after));
            const double rx = (rough.x0 + rough.x1) / 2, ry = (rough.y0 + rough.y1) / 2;
            bool crowdedOut = false;
            for (const Effect& other : accepted)
                crowdedOut = crowdedOut || std::hypot(rx - other.cx, ry - other.cy) < lim.minSeparation - lim.maxRadius;
            if (crowdedOut) {
                if (stats)
                    ++stats->rejected["too close to another difference"];
                continue;
            }
            auto effect = measure(scene, *change, lim, stats);
            if (!effect)
                continue;
            bool fits = true;
            if (inSky(*effect)) {
                int sky = 0;
                for (const Effect& other : accepted)
                    sky += inSky(other);
                fits = sky < maxSky;
            }
            for (const Effect& other : accepted) {
                if (!fits)
                    break;
                if (std::hypot(effect->cx - other.cx, effect->cy - other.cy) < lim.minSeparation
                    || touchesSameObjects(scene, *effect, other)) {
                    fits = false;
                    break;
                }
                PixelBox a = effect->box, b = other.box;
                if (a.x0 - 8 <= b.x1 && b.x0 - 8 <= a.x1 && a.y0 - 8 <= b.y1 && b.y0 - 8 <= a.y1) {
                    fits = false;
                    break;
                }
            }
            if (fits) {
                proposer.keepAway(effect->cx, effect->cy, lim.minSeparation - lim.maxRadius);
                accepted.push_back(std::move(*effect));
                triesLeftForKind = 0;
            }
            else if (stats)
                ++stats->rejected["too close to another difference"];
        }
        if (static_cast<int>(accepted.size()) < plan.differences) {
            lastProblem = "found only " + std::to_string(accepted.size()) + " of " + std::to_string(plan.differences)
                + " fair differences in the scene";
            if (stats)
                ++stats->rejected["scene: too few differences"];
            continue;
        }
        if (plan.tutorial) {
            // The tutorial points at the first difference: make it the one nearest the middle.
            auto central = std::min_element(accepted.begin(), accepted.end(), [&](const Effect& a, const Effect& b) {
                return std::hypot(a.cx - W / 2.0, a.cy - H / 2.0) < std::hypot(b.cx - W / 2.0, b.cy - H / 2.0);
            });
            if (std::fabs(central->cx - W / 2.0) > W * 0.3 || std::fabs(central->cy - H / 2.0) > H * 0.3) {
                lastProblem = "no difference near the middle for the tutorial";
                continue;
            }
            std::rotate(accepted.begin(), central, central + 1);
        }

        // The second picture with every change. Each change was measured alone; with
        // all of them made, every changed pixel must still lie near one of them, or
        // two changes reached into each other.
        Scene changedScene = scene;
        for (const Effect& e : accepted)
            e.change.applyTo(changedScene);
        Image changed = SceneRenderer::render(changedScene);
        std::vector<unsigned char> changedPixels(static_cast<std::size_t>(W) * H, 0);
        bool consistent = true;
        const double reach2 = (lim.maxRadius + 3) * (lim.maxRadius + 3);
        for (int y = 0; y < H && consistent; ++y) {
            for (int x = 0; x < W; ++x) {
                const std::uint8_t* c = changed.pixel(x, y);
                if (samePixel(c, original.pixel(x, y)))
                    continue;
                bool near = false;
                for (const Effect& e : accepted) {
                    double dx = x + 0.5 - e.cx, dy = y + 0.5 - e.cy;
                    if (dx * dx + dy * dy <= reach2) {
                        near = true;
                        break;
                    }
                }
                if (!near) {
                    consistent = false;
                    break;
                }
                changedPixels[static_cast<std::size_t>(y) * W + x] = 1;
            }
        }
        if (!consistent) {
            lastProblem = "two changes interfered with each other";
            if (stats)
                ++stats->rejected["scene: changes interfered"];
            continue;
        }

        Level level;
        level.number = number;
        level.plan = plan;
        level.attempts = attempt + 1;
        level.pictureJpeg = ImageCodec::encodeJpeg(original, m_options.jpegQuality);
        auto decoded = ImageCodec::decodeJpeg(level.pictureJpeg);
        if (!decoded) {
            lastProblem = "the JPEG encoder failed";
            continue;
        }
        level.picture = std::move(*decoded);
        // The changed scene through the same encoding: where a block holds no change it is
        // the picture's very block, so patches of it sit seamlessly in the picture.
        auto sceneEncoded = ImageCodec::decodeJpeg(ImageCodec::encodeJpeg(changed, m_options.jpegQuality));
        if (!sceneEncoded) {
            lastProblem = "the JPEG encoder failed";
            continue;
        }
        Image layer = makeLayer(*sceneEncoded, level.picture, changedPixels);
        {
            // The second picture as the game composes it must be the changed scene, to
            // within what the picture's own encoding does to that scene.
            auto failures = FairnessChecker::compareWithScene(level.picture.composite(layer), changed, *sceneEncoded);
            if (!failures.empty()) {
                lastProblem = failures.front();
                if (stats)
                    ++stats->rejected["scene: second picture is not the changed scene"];
                continue;
            }
        }
        level.layerPng = ImageCodec::encodePng(layer);
        level.positions.istimer = plan.timed;
        level.positions.time = plan.timed ? plan.time : 0;
        for (const Effect& e : accepted) {
            auto c = area.toContent(e.cx, e.cy, W, H);
            // Half units: round numbers for people reading the file, and well inside the changed area.
            level.positions.levelsData.push_back({ static_cast<float>(std::round(c.x * 2) / 2),
                static_cast<float>(std::round(c.y * 2) / 2) });
            GeneratedDifference d;
            d.kind = e.change.kind;
            const Prop* before = scene.find(e.change.propId);
            d.object = e.change.kind == ChangeKind::Added || !before ? e.change.after.kind : before->kind;
            d.bounds = e.box;
            d.pixelX = e.cx;
            d.pixelY = e.cy;
            level.differences.push_back(d);
        }
        CheckReport report = FairnessChecker(area, strict).check(level.picture, layer, level.positions);
        for (std::size_t i = 0; i < report.differences.size() && i < level.differences.size(); ++i) {
            level.differences[i].visiblePixels = report.differences[i].visiblePixels[0];
            level.differences[i].bounds = report.differences[i].bounds;
        }
        if (!report.ok()) {
            lastProblem = "the finished level failed its own check: " + report.failures.front();
            if (stats)
                ++stats->rejected["scene: failed the final check"];
            continue;
        }
        level.scene = std::move(scene);
        // Made from the picture as drawn, so it carries one JPEG's loss rather than two.
        if (m_options.thumbnail)
            level.thumbnailJpeg = ImageCodec::encodeJpeg(
                original.averaged(area.thumbnailWidth, area.thumbnailHeight), m_options.jpegQuality);
        level.original = original;
        level.changed = std::move(changed);
        level.layer = std::move(layer);
        return level;
    }
    if (error)
        *error = "level " + std::to_string(number) + ": gave up after " + std::to_string(MaxAttempts)
            + " scenes; last problem: " + lastProblem;
    return std::nullopt;
}

} // namespace levelgen
