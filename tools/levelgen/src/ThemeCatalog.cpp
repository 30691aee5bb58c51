/*
 * Turns a theme into numbers: layout draws the band edges, and recipe derives from them the zones,
 * the item counts and scales, and the style and colour grade. Recipe takes no random numbers, so
 * the composer and the renderer can each build it again from the same scene instead of storing it.
 * That holds only while horizon, shore, size and backdropSeed stay as they were, and layout has to
 * run first because the zones are measured from its edges.
 */
#include "ThemeCatalog.h"

namespace levelgen::ThemeCatalog {

// Only Beach and Harbour draw a shore; the others leave the scene's own value and use one draw, so
// giving a theme a shore shifts the draws that follow. The ranges are plain pixels and don't scale
// with the picture's height.
void layout(Scene& s, Rng& rng)
{
    switch (s.theme) {
    case Theme::Meadow: s.horizon = rng.range(360, 420); break;
    case Theme::Beach:
        s.horizon = rng.range(300, 345);
        s.shore = rng.range(530, 580);
        break;
    case Theme::Harbour:
        s.horizon = rng.range(280, 320);
        s.shore = rng.range(650, 690);
        break;
    case Theme::CityStreet: s.horizon = rng.range(500, 530); break;
    case Theme::Underwater: s.horizon = rng.range(610, 660); break;
    case Theme::Space: s.horizon = rng.range(690, 740); break;
    case Theme::SnowyVillage: s.horizon = rng.range(390, 440); break;
    case Theme::KitchenTable: s.horizon = rng.range(390, 430); break;
    case Theme::Forest: s.horizon = rng.range(380, 430); break;
    case Theme::Farm: s.horizon = rng.range(360, 410); break;
    case Theme::NightTown: s.horizon = rng.range(470, 510); break;
    case Theme::Desert: s.horizon = rng.range(360, 410); break;
    // Count is no picture. Naming it instead of using default lets a compiler warn when a new
    // theme has no case.
    case Theme::Count: break;
    }
}

ThemeRecipe recipe(const Scene& s)
{
    using K = PropKind;
    const double W = s.width, H = s.height, h = s.horizon;
    ThemeRecipe t;
    // Items name their zone by this index rather than by pointer, because the vector may move its
    // zones as it grows. A zone's y range holds the props' feet, so bodies reach above it.
    auto zone = [&](Zone z) {
        t.zones.push_back(z);
        return static_cast<int>(t.zones.size()) - 1;
    };
    // On the default layer 0 props compete for room only with each other. Turning perspective off
    // draws their scale from 0.8 to 1.1 whatever their height.
    auto sky = [&](double y0, double y1, int layer = 0) {
        return zone({ 70, W - 70, y0, y1, 0.8, 1.1, layer, StyleNoShadow, false });
    };
    // A dense item has its count scaled by density and may top up a sparse scene; an addable one
    // may appear as an added difference. Both default to true, so an item that should keep its
    // count or not be added has to say so.
    auto item = [&](K kind, int z, int lo, int hi, double scale = 1, bool dense = true, bool addable = true) {
        t.items.push_back({ kind, z, lo, hi, scale, dense, addable });
    };

    switch (s.theme) {
    case Theme::Meadow: {
        // With h at 400, far feet lie at 406 to 444 and ground feet at 470 to 942. The far scale
        // tops out at 0.46, just under the 0.5 where the ground begins, which keeps sizes growing
        // towards the viewer.
        int air = sky(80, h - 120), sun = sky(140, 220), far = zone({ 0, W, h + 6, h + 44, 0.34, 0.46, 2 });
        int ground = zone({ -20, W + 20, h + 70, H + 30, 0.5, 1.2, 2 });
        int flyers = zone({ 80, W - 80, h + 40, H - 110, 0.85, 1.05, 3, StyleNoShadow, false });
        item(K::Sun, sun, 1, 1, 1, false, false);
        item(K::Cloud, air, 3, 5, 1, false);
        item(K::Bird, air, 2, 3);
        item(K::Balloon, air, 0, 1);
        item(K::Tree, far, 2, 4, 1, false, false);
        item(K::House, far, 1, 1, 1.2, false, false);
        item(K::Tree, ground, 2, 3, 1, false, false);
        item(K::Bush, ground, 3, 4);
        item(K::Flower, ground, 7, 12);
        item(K::Sunflower, ground, 0, 2);
        item(K::Mushroom, ground, 2, 3);
        item(K::Rock, ground, 1, 3);
        item(K::Rabbit, ground, 1, 2);
        item(K::Hedgehog, ground, 0, 1);
        item(K::Fox, ground, 0, 1);
        item(K::Fence, ground, 1, 2, 1, false, false);
        item(K::Bench, ground, 0, 1);
        item(K::Butterfly, flyers, 2, 3);
        break;
    }
    case Theme::Beach: {
        int air = sky(80, h - 90), sun = sky(120, 200);
        int sea = zone({ 40, W - 40, h + 30, s.shore - 20, 0.38, 0.78, 1, StyleAfloat });
        // Wet ends 10 above where sand begins, so the two bands share no foot line. Shell is
        // listed in both, which asks for 3 to 5 shells in all at density 1.
        int wet = zone({ 0, W, s.shore + 24, s.shore + 70, 0.7, 0.8, 2 });
        int sand = zone({ -20, W + 20, s.shore + 80, H + 20, 0.8, 1.2, 2 });
        item(K::Sun, sun, 1, 1, 1, false, false);
        item(K::Cloud, air, 2, 4, 1, false);
        item(K::Bird, air, 2, 4);
        item(K::Sailboat, sea, 2, 3);
        item(K::Boat, sea, 1, 2);
        item(K::Buoy, sea, 1, 2);
        item(K::PalmTree, sand, 1, 2, 1, false, false);
        item(K::Umbrella, sand, 2, 3);
        item(K::BeachBall, sand, 2, 3);
        item(K::Sandcastle, sand, 1, 2);
        item(K::Bucket, sand, 2, 3);
        item(K::Shell, wet, 2, 3);
        item(K::Shell, sand, 1, 2);
        item(K::Starfish, wet, 1, 3);
        item(K::Crab, sand, 1, 2);
        item(K::Rock, wet, 1, 2);
        item(K::Chest, sand, 0, 1);
        break;
    }
    case Theme::Harbour: {
        int air = sky(70, h - 80), sun = sky(110, 180);
        // Both ranges are single points, so the lighthouse has one possible spot and its tries
        // differ only in looks and the 8 percent size jitter. Taking the side from the seed's
        // parity rather than a draw makes each later recipe for the scene agree.
        int head = zone({ s.backdropSeed % 2 ? 1090.0 : 210.0, s.backdropSeed % 2 ? 1090.0 : 210.0, h + 36, h + 36,
            0.62, 0.62, 1 });
        int water = zone({ 40, W - 40, h + 60, s.shore - 20, 0.45, 1.0, 1, StyleAfloat });
        int quay = zone({ -10, W + 10, s.shore + 50, H + 10, 0.9, 1.12, 2 });
        item(K::Sun, sun, 1, 1, 1, false, false);
        item(K::Cloud, air, 2, 4, 1, false);
        item(K::Bird, air, 3, 5);
        item(K::Lighthouse, head, 1, 1, 1, false, false);
        item(K::Boat, water, 2, 3);
        item(K::Sailboat, water, 2, 3);
        item(K::Buoy, water, 2, 3);
        item(K::Crate, quay, 2, 3);
        item(K::Barrel, quay, 2, 3);
        item(K::StreetLamp, quay, 1, 2, 1, false, false);
        item(K::Bench, quay, 0, 1);
        item(K::Cat, quay, 1, 2);
        item(K::Bucket, quay, 1, 1);
        item(K::Chest, quay, 0, 1);
        break;
    }
    case Theme::CityStreet: {
        // Flyers use layer 3, so they pass in front of the buildings and, unlike the layer 0
        // clouds, are checked for crowding against them.
        int air = sky(60, 200), flyers = sky(90, 230, 3);
        // With y fixed at h the buildings stand on one line, where perspective would give them all
        // the same scale, so a random one varies their sizes instead.
        int row = zone({ 70, W - 70, h, h, 0.86, 1.0, 1, StyleNone, false });
        int back = zone({ 10, W - 10, h + 16, h + 50, 0.8, 0.88, 2 });
        int road = zone({ 60, W - 60, h + 150, h + 240, 0.9, 1.0, 2 });
        int front = zone({ 10, W - 10, h + 300, H + 10, 1.0, 1.12, 2 });
        item(K::Cloud, air, 2, 3, 1, false);
        item(K::Bird, flyers, 2, 3);
        item(K::Balloon, flyers, 0, 1, 0.7);
        item(K::Building, row, 3, 4, 1, false, false);
        item(K::Shop, row, 2, 2, 1, false, false);
        item(K::House, row, 0, 1, 1, false, false);
        item(K::StreetLamp, back, 2, 3, 1, false, false);
        item(K::Tree, back, 1, 2, 0.85, false, false);
        item(K::Hydrant, back, 1, 1);
        item(K::Mailbox, back, 1, 1);
        item(K::Bench, back, 0, 1);
        item(K::Cat, back, 1, 1);
        item(K::Car, road, 2, 3);
        item(K::Bus, road, 0, 1, 1, false, false);
        item(K::StreetLamp, front, 1, 1, 1, false, false);
        item(K::Hydrant, front, 0, 1);
        item(K::Bench, front, 1, 1);
        item(K::Mailbox, front, 0, 1);
        item(K::Cat, front, 0, 1);
        item(K::Bush, front, 1, 2);
        item(K::Flower, front, 1, 3);
        break;
    }
    case Theme::Underwater: {
        // Here the horizon is the top of the sea bed. Swimmers share layer 2 with the bed, but
        // their feet end at h - 20, above the first bed prop at h + 10, so they are drawn before
        // it.
        int swim = zone({ 50, W - 50, 90, h - 20, 0.75, 1.2, 2, StyleNoShadow, false });
        int far = zone({ 0, W, h + 10, h + 60, 0.55, 0.7, 2 });
        int bed = zone({ -10, W + 10, h + 80, H + 15, 0.8, 1.2, 2 });
        item(K::Fish, swim, 10, 14, 1.45);
        item(K::Jellyfish, swim, 2, 4, 1.2);
        item(K::Seaweed, far, 3, 5, 1, false);
        item(K::Coral, far, 2, 3, 1, false);
        item(K::Rock, far, 1, 2, 1, false, false);
        item(K::Seaweed, bed, 2, 4);
        item(K::Coral, bed, 2, 3);
        item(K::Rock, bed, 1, 3);
        item(K::Starfish, bed, 2, 3, 1.3);
        item(K::Shell, bed, 2, 3, 1.3);
        item(K::Crab, bed, 1, 2, 1.3);
        item(K::Chest, bed, 0, 1);
        break;
    }
    case Theme::Space: {
        // Layer 0 brings random stacking and the tighter 0.12 overlap limit. At its lowest counts
        // the theme asks for 18 props, 14 here and 4 on the ground, and compose then tops it up
        // towards 25.
        int air = zone({ 70, W - 70, 90, h - 40, 0.75, 1.15, 0, StyleNoShadow, false });
        int ground = zone({ -10, W + 10, h + 40, H + 10, 0.85, 1.12, 2 });
        item(K::Planet, air, 2, 3);
        item(K::Star, air, 6, 9);
        item(K::Asteroid, air, 3, 4);
        item(K::Rocket, air, 1, 2);
        item(K::Ufo, air, 1, 2);
        item(K::Satellite, air, 1, 2);
        item(K::Moon, air, 0, 1, 1, false);
        item(K::Rock, ground, 3, 5);
        item(K::Asteroid, ground, 1, 2);
        item(K::Rocket, ground, 0, 1);
        break;
    }
    case Theme::SnowyVillage: {
        // placeIn ORs this into each prop's style, so an added prop gets it just as the composed
        // ones do.
        t.style = StyleSnowy;
        int air = sky(80, h - 130), far = zone({ 0, W, h + 6, h + 40, 0.36, 0.48, 2 });
        int ground = zone({ -20, W + 20, h + 70, H + 20, 0.6, 1.15, 2 });
        item(K::Cloud, air, 2, 3, 1, false);
        item(K::Bird, air, 1, 3);
        item(K::PineTree, far, 3, 5, 1, false, false);
        item(K::House, far, 1, 2, 1, false, false);
        item(K::House, ground, 2, 3, 1, false, false);
        item(K::PineTree, ground, 3, 4, 1, false, false);
        item(K::Snowman, ground, 1, 2);
        item(K::Sled, ground, 1, 2);
        item(K::Present, ground, 2, 3);
        item(K::StreetLamp, ground, 1, 2, 1, false, false);
        item(K::Fence, ground, 1, 2, 1, false, false);
        item(K::Rabbit, ground, 1, 2);
        item(K::Owl, ground, 0, 1);
        item(K::Bush, ground, 1, 3);
        item(K::Mailbox, ground, 0, 1);
        break;
    }
    case Theme::KitchenTable: {
        // Wall things keep to the half away from the window: with W at 1300, x runs from 650 to
        // 1190 when it is on the left, otherwise from 110 to 650.
        bool windowLeft = s.backdropSeed % 2 == 0;
        int wall = zone({ windowLeft ? W * 0.5 : 110, windowLeft ? W - 110 : W * 0.5, 150, h - 50, 0.95, 1.15, 1,
            StyleNoShadow, false });
        int table = zone({ 40, W - 40, h + 70, H - 20, 0.95, 1.35, 2 });
        // Not dense, so density and topping up leave the clock at one, but still addable, so an
        // added difference can hang a second.
        item(K::WallClock, wall, 1, 1, 1, false);
        item(K::PictureFrame, wall, 2, 3);
        item(K::Cup, table, 3, 4, 1.5);
        item(K::Plate, table, 2, 3, 1.35);
        item(K::Apple, table, 3, 5, 1.5);
        item(K::Orange, table, 2, 3, 1.5);
        item(K::Pear, table, 1, 3, 1.5);
        item(K::Banana, table, 1, 2, 1.45);
        item(K::Teapot, table, 1, 1, 1.35);
        item(K::Jar, table, 2, 3, 1.4);
        item(K::Cake, table, 1, 1, 1.3);
        item(K::Glass, table, 2, 3, 1.45);
        item(K::Vase, table, 1, 2, 1.35);
        break;
    }
    case Theme::Forest: {
        int air = sky(70, h - 180), far = zone({ 0, W, h + 4, h + 36, 0.42, 0.55, 2 });
        // Feet may lie up to 40 below the picture, so near trees can be cut off at the bottom.
        // Such props miss the 10 pixel margin and are not changeable.
        int ground = zone({ -30, W + 30, h + 60, H + 40, 0.55, 1.2, 2 });
        int flyers = zone({ 80, W - 80, h + 60, H - 110, 0.85, 1.05, 3, StyleNoShadow, false });
        item(K::Bird, air, 1, 3);
        item(K::Cloud, air, 1, 2, 1, false);
        item(K::Tree, far, 4, 5, 1, false, false);
        item(K::PineTree, far, 4, 5, 1, false, false);
        item(K::Tree, ground, 2, 4, 1, false, false);
        item(K::PineTree, ground, 2, 3, 1, false, false);
        item(K::Bush, ground, 2, 4);
        item(K::Mushroom, ground, 3, 5);
        item(K::Log, ground, 1, 2);
        item(K::Rock, ground, 1, 3);
        item(K::Owl, ground, 1, 2);
        item(K::Fox, ground, 1, 1);
        item(K::Hedgehog, ground, 1, 2);
        item(K::Rabbit, ground, 1, 2);
        item(K::Flower, ground, 2, 5);
        item(K::Butterfly, flyers, 1, 3);
        break;
    }
    case Theme::Farm: {
        int air = sky(80, h - 120), sun = sky(130, 200);
        int mid = zone({ 60, W - 60, h + 30, h + 70, 0.62, 0.74, 2 });
        int ground = zone({ -20, W + 20, h + 110, H + 25, 0.7, 1.15, 2 });
        item(K::Sun, sun, 1, 1, 1, false, false);
        item(K::Cloud, air, 3, 4, 1, false);
        item(K::Bird, air, 2, 3);
        item(K::Barn, mid, 1, 1, 1, false, false);
        item(K::Silo, mid, 1, 1, 1, false, false);
        item(K::Windmill, mid, 0, 1, 1, false, false);
        item(K::House, mid, 0, 1, 1, false, false);
        item(K::Tractor, ground, 1, 1);
        item(K::HayBale, ground, 2, 3);
        item(K::Cow, ground, 2, 3);
        item(K::Pig, ground, 1, 2);
        item(K::Hen, ground, 2, 4);
        item(K::Sheep, ground, 2, 3);
        // Equal bounds return without a draw, so widening this to 2, 3 would shift the draws after
        // it and change what a seed gives.
        item(K::Fence, ground, 2, 2, 1, false, false);
        item(K::Tree, ground, 1, 2, 1, false, false);
        item(K::Flower, ground, 2, 5);
        item(K::Sunflower, ground, 1, 2);
        item(K::Bucket, ground, 0, 1);
        item(K::Barrel, ground, 0, 1);
        item(K::Mailbox, ground, 0, 1);
        break;
    }
    case Theme::NightTown: {
        t.style = StyleNight;
        // The renderer sets the grade for props and clears it before each backdrop stage, so these
        // two values don't tint the backdrop.
        t.grade = hex(0x1c2a5a);
        t.gradeAmount = 0.32;
        int air = sky(70, h - 260), moon = sky(110, 170);
        int row = zone({ 80, W - 80, h, h, 0.8, 0.92, 1, StyleNone, false });
        int front = zone({ -10, W + 10, h + 50, H + 20, 0.8, 1.15, 2 });
        item(K::Moon, moon, 1, 1, 1, false, false);
        item(K::Star, air, 4, 6, 0.9);
        item(K::Cloud, air, 1, 2, 1, false);
        item(K::House, row, 3, 4, 1, false, false);
        item(K::Building, row, 1, 2, 0.9, false, false);
        item(K::StreetLamp, front, 2, 3, 1, false, false);
        item(K::Car, front, 1, 2);
        item(K::Cat, front, 1, 2);
        item(K::Tree, front, 1, 2, 1, false, false);
        item(K::Bench, front, 1, 1);
        item(K::Fence, front, 1, 2, 1, false, false);
        item(K::Mailbox, front, 1, 1);
        item(K::Hydrant, front, 0, 1);
        item(K::Bush, front, 1, 3);
        item(K::Owl, front, 0, 1);
        item(K::Flower, front, 1, 3);
        break;
    }
    case Theme::Desert: {
        int air = sky(80, h - 110), sun = sky(120, 190);
        int far = zone({ 60, W - 60, h + 8, h + 40, 0.5, 0.62, 2 });
        int ground = zone({ -20, W + 20, h + 70, H + 20, 0.6, 1.2, 2 });
        item(K::Sun, sun, 1, 1, 1, false, false);
        item(K::Cloud, air, 0, 2, 1, false);
        item(K::Bird, air, 2, 3);
        item(K::Balloon, air, 0, 1);
        item(K::Pyramid, far, 1, 2, 1, false, false);
        item(K::PalmTree, far, 0, 2, 1, false, false);
        // At density 1.5 the 6 to 9 cacti become 9 to 14, as 13.5 rounds up; those that find no
        // room are dropped.
        item(K::Cactus, ground, 6, 9);
        item(K::Rock, ground, 3, 5);
        item(K::Camel, ground, 2, 3);
        item(K::PalmTree, ground, 1, 2, 1, false, false);
        item(K::Crate, ground, 1, 3);
        item(K::Barrel, ground, 1, 2);
        item(K::Chest, ground, 0, 1);
        item(K::Fox, ground, 0, 1);
        item(K::Bush, ground, 1, 2, 0.8);
        item(K::Flower, ground, 1, 3);
        break;
    }
    case Theme::Count: break;
    }
    return t;
}

} // namespace levelgen::ThemeCatalog
