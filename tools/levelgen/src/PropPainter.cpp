/*
 * Draws a single object and reports the rectangle its paint may reach. paint() moves the canvas to
 * the object's anchor and scale, lays ripples or a shadow, then hands over to the function that
 * painterFor() picks by kind. bounds() mirrors that geometry in numbers alone, from the same
 * catalogue size and style bits, and adds room for light from glowReach(). The two have to change
 * together: a larger shadow, ripple or glow in one needs a larger margin in the other.
 */
#include "PropPainter.h"

#include "PaintKit.h"
#include "PropCatalog.h"

#include <algorithm>

namespace levelgen {

// An empty box adds nothing, so a default Box can start a running union. Without the two early
// returns its zeros would drag the result to the picture's corner.
Box Box::united(const Box& o) const
{
    if (empty())
        return o;
    if (o.empty())
        return *this;
    return { std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1) };
}

double Box::overlapArea(const Box& o) const
{
    double w = std::min(x1, o.x1) - std::max(x0, o.x0);
    double h = std::min(y1, o.y1) - std::max(y0, o.y0);
    // Both sides must be tested: boxes apart in both directions can give -3 and -4, whose product
    // would be a false area of 12.
    return w > 0 && h > 0 ? w * h : 0;
}

namespace {

using Painter = void (*)(Canvas&, const Prop&);

// There is no default case, so a compiler that checks enum switches can point out a kind without a
// painter. Count, or a value outside the enum, yields null.
Painter painterFor(PropKind kind)
{
    using namespace paint;
    switch (kind) {
    case PropKind::Sun: return paintSun;
    case PropKind::Moon: return paintMoon;
    case PropKind::Cloud: return paintCloud;
    case PropKind::Bird: return paintBird;
    case PropKind::Balloon: return paintBalloon;
    case PropKind::Star: return paintStar;
    case PropKind::Planet: return paintPlanet;
    case PropKind::Asteroid: return paintAsteroid;
    case PropKind::Rocket: return paintRocket;
    case PropKind::Ufo: return paintUfo;
    case PropKind::Satellite: return paintSatellite;
    case PropKind::Tree: return paintTree;
    case PropKind::PineTree: return paintPineTree;
    case PropKind::PalmTree: return paintPalmTree;
    case PropKind::Bush: return paintBush;
    case PropKind::Flower: return paintFlower;
    case PropKind::Sunflower: return paintSunflower;
    case PropKind::Mushroom: return paintMushroom;
    case PropKind::Cactus: return paintCactus;
    case PropKind::Seaweed: return paintSeaweed;
    case PropKind::Coral: return paintCoral;
    case PropKind::Rock: return paintRock;
    case PropKind::Log: return paintLog;
    case PropKind::HayBale: return paintHayBale;
    case PropKind::Fence: return paintFence;
    case PropKind::Bench: return paintBench;
    case PropKind::StreetLamp: return paintStreetLamp;
    case PropKind::Hydrant: return paintHydrant;
    case PropKind::Mailbox: return paintMailbox;
    case PropKind::Barrel: return paintBarrel;
    case PropKind::Crate: return paintCrate;
    case PropKind::Present: return paintPresent;
    case PropKind::Snowman: return paintSnowman;
    case PropKind::Sled: return paintSled;
    case PropKind::Umbrella: return paintUmbrella;
    case PropKind::BeachBall: return paintBeachBall;
    case PropKind::Sandcastle: return paintSandcastle;
    case PropKind::Bucket: return paintBucket;
    case PropKind::Shell: return paintShell;
    case PropKind::Starfish: return paintStarfish;
    case PropKind::Chest: return paintChest;
    case PropKind::House: return paintHouse;
    case PropKind::Building: return paintBuilding;
    case PropKind::Shop: return paintShop;
    case PropKind::Barn: return paintBarn;
    case PropKind::Silo: return paintSilo;
    case PropKind::Windmill: return paintWindmill;
    case PropKind::Lighthouse: return paintLighthouse;
    case PropKind::Pyramid: return paintPyramid;
    case PropKind::Car: return paintCar;
    case PropKind::Bus: return paintBus;
    case PropKind::Tractor: return paintTractor;
    case PropKind::Boat: return paintBoat;
    case PropKind::Sailboat: return paintSailboat;
    case PropKind::Buoy: return paintBuoy;
    case PropKind::Fish: return paintFish;
    case PropKind::Jellyfish: return paintJellyfish;
    case PropKind::Crab: return paintCrab;
    case PropKind::Cow: return paintCow;
    case PropKind::Pig: return paintPig;
    case PropKind::Hen: return paintHen;
    case PropKind::Sheep: return paintSheep;
    case PropKind::Rabbit: return paintRabbit;
    case PropKind::Cat: return paintCat;
    case PropKind::Owl: return paintOwl;
    case PropKind::Fox: return paintFox;
    case PropKind::Hedgehog: return paintHedgehog;
    case PropKind::Camel: return paintCamel;
    case PropKind::Butterfly: return paintButterfly;
    case PropKind::Cup: return paintCup;
    case PropKind::Plate: return paintPlate;
    case PropKind::Apple: return paintApple;
    case PropKind::Orange: return paintOrange;
    case PropKind::Pear: return paintPear;
    case PropKind::Banana: return paintBanana;
    case PropKind::Teapot: return paintTeapot;
    case PropKind::Jar: return paintJar;
    case PropKind::Cake: return paintCake;
    case PropKind::Glass: return paintGlass;
    case PropKind::Vase: return paintVase;
    case PropKind::WallClock: return paintWallClock;
    case PropKind::PictureFrame: return paintPictureFrame;
    case PropKind::Count: break;
    }
    return nullptr;
}

// Lamps and lit windows throw light past the object's own outline.
double glowReach(const Prop& p)
{
    // Tested ahead of the night style, so the sun has the same reach by day and by night.
    if (p.kind == PropKind::Sun)
        return 30;
    if (p.style & StyleNight) {
        switch (p.kind) {
        case PropKind::StreetLamp: return 60;
        case PropKind::Car:
        case PropKind::Bus:
        case PropKind::Tractor: return 40;
        case PropKind::Lighthouse: return 50;
        default: return 12;
        }
    }
    return 0;
}

} // namespace

void PropPainter::paint(Canvas& c, const Prop& p)
{
    const KindInfo& k = PropCatalog::info(p.kind);
    c.save();
    // Translating before scaling keeps the anchor in picture pixels, while everything drawn
    // afterwards is in catalogue units.
    c.translate(p.x, p.y);
    c.scale(p.scale, p.scale);
    if (p.style & StyleAfloat) {
        // Ripples where the object sits in the water.
        double w = k.width * 0.5;
        c.save();
        // Flattens the ripples only; the inner save and restore keep this factor from squashing
        // the object as well.
        c.scale(1, 0.22);
        c.begin();
        c.ellipse(0, 4, w * 1.05, w * 0.55);
        c.flat(hex(0xffffff), 0.28);
        c.begin();
        c.ellipse(0, 4, w * 0.8, w * 0.38);
        c.flat(hex(0x1d4f7a), 0.18);
        c.restore();
    } else if (!(p.style & StyleNoShadow)) {
        // The floor of 5 matters for narrow objects: a shell 38 wide would otherwise get 3.42.
        c.shadow(0, 0, k.width * 0.48, std::max(5.0, k.width * 0.09));
    }
    // Comes after the ripples or shadow, so only the painter's own drawing is flipped about the
    // anchor.
    if (p.mirrored)
        c.scale(-1, 1);
    if (Painter f = painterFor(p.kind))
        f(c, p);
    c.restore();
}

Box PropPainter::bounds(const Prop& p)
{
    const KindInfo& k = PropCatalog::info(p.kind);
    double reach = glowReach(p) + 4;
    double halfW = k.width / 2 * 1.04 + reach;
    // Leaves room for what paint() puts below the anchor. A floating boat 160 wide has an outer
    // ripple reaching about 10.6 down and gets 25.6; a bus 270 wide has a shadow size of 24.3 and
    // gets 27.
    double below = (p.style & StyleAfloat) ? k.width * 0.16 : std::max(6.0, k.width * 0.1);
    // Margins are in catalogue units and are scaled here. A street lamp, 72 by 210, at night and
    // scale 1 has a reach of 64, so its box runs 101.44 to each side, 280.3 up and 10.2 down.
    return { p.x - halfW * p.scale, p.y - (k.height * 1.03 + reach) * p.scale, p.x + halfW * p.scale,
        p.y + (below + 3) * p.scale };
}

} // namespace levelgen
