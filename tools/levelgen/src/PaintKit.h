#pragma once

// Shared by the object painters (Paint*.cpp); not part of the generator's interface.
//
// Every painter draws one kind in its own local frame: origin at the anchor (the
// bottom centre, where the object meets the ground), x to the right, y down, so
// everything above the ground has negative y. One unit is one picture pixel at
// scale 1, and the drawing stays within the kind's catalogue extent (width
// across, height above the anchor). PropPainter applies position, scale, the
// mirror and the ground shadow around it.

#include "Canvas.h"
#include "Prop.h"
#include "Rng.h"

#include <cmath>
#include <numbers>

namespace levelgen::paint {

inline constexpr double Pi = std::numbers::pi;

inline bool has(const Prop& p, int bit) { return (p.details >> bit) & 1u; }
inline bool night(const Prop& p) { return p.style & StyleNight; }
inline bool snowy(const Prop& p) { return p.style & StyleSnowy; }
// The prop's own stream of small irregularities: the same for the same prop in
// both pictures, whatever else changes.
inline Rng shapeRng(const Prop& p, std::uint64_t salt = 0) { return Rng(Rng::mix(p.shape, salt)); }

inline constexpr Rgb White = hex(0xffffff);
inline constexpr Rgb Snow = hex(0xf7fbff);
inline constexpr Rgb SnowInk = hex(0x9fb4cc);
inline constexpr Rgb Black = hex(0x2a2632);
inline constexpr Rgb WindowGlass = hex(0xbfe3f7);
inline constexpr Rgb WindowLit = hex(0xffd97a);
inline constexpr Rgb Grass = hex(0x4caf50);
inline constexpr Rgb Gold = hex(0xf5c02a);

// A window pane: lit at night (unaffected by the night grade), glass by day.
void window(Canvas& c, const Prop& p, double x, double y, double w, double h, bool lit, bool cross = true);
// Two cartoon eyes looking slightly forward (to the right).
void eyes(Canvas& c, double x, double y, double r, double gap);
void eye(Canvas& c, double x, double y, double r);
// A five-pointed star path.
void starPath(Canvas& c, double cx, double cy, double outer, double inner, double turn = -Pi / 2);
// A lumpy closed blob around (cx, cy) with radii rx, ry, its lumps from `rng`.
void blobPath(Canvas& c, Rng& rng, double cx, double cy, double rx, double ry, int lumps, double rough);
// A snow cap along a slope or roof edge from (x0, y0) to (x1, y1), `t` thick.
void snowCap(Canvas& c, double x0, double y0, double x1, double y1, double t);

// ---- sky and space ----
void paintSun(Canvas&, const Prop&);
void paintMoon(Canvas&, const Prop&);
void paintCloud(Canvas&, const Prop&);
void paintBird(Canvas&, const Prop&);
void paintBalloon(Canvas&, const Prop&);
void paintStar(Canvas&, const Prop&);
void paintPlanet(Canvas&, const Prop&);
void paintAsteroid(Canvas&, const Prop&);
void paintRocket(Canvas&, const Prop&);
void paintUfo(Canvas&, const Prop&);
void paintSatellite(Canvas&, const Prop&);
// ---- plants ----
void paintTree(Canvas&, const Prop&);
void paintPineTree(Canvas&, const Prop&);
void paintPalmTree(Canvas&, const Prop&);
void paintBush(Canvas&, const Prop&);
void paintFlower(Canvas&, const Prop&);
void paintSunflower(Canvas&, const Prop&);
void paintMushroom(Canvas&, const Prop&);
void paintCactus(Canvas&, const Prop&);
void paintSeaweed(Canvas&, const Prop&);
void paintCoral(Canvas&, const Prop&);
// ---- things on the ground ----
void paintRock(Canvas&, const Prop&);
void paintLog(Canvas&, const Prop&);
void paintHayBale(Canvas&, const Prop&);
void paintFence(Canvas&, const Prop&);
void paintBench(Canvas&, const Prop&);
void paintStreetLamp(Canvas&, const Prop&);
void paintHydrant(Canvas&, const Prop&);
void paintMailbox(Canvas&, const Prop&);
void paintBarrel(Canvas&, const Prop&);
void paintCrate(Canvas&, const Prop&);
void paintPresent(Canvas&, const Prop&);
void paintSnowman(Canvas&, const Prop&);
void paintSled(Canvas&, const Prop&);
void paintUmbrella(Canvas&, const Prop&);
void paintBeachBall(Canvas&, const Prop&);
void paintSandcastle(Canvas&, const Prop&);
void paintBucket(Canvas&, const Prop&);
void paintShell(Canvas&, const Prop&);
void paintStarfish(Canvas&, const Prop&);
void paintChest(Canvas&, const Prop&);
// ---- buildings ----
void paintHouse(Canvas&, const Prop&);
void paintBuilding(Canvas&, const Prop&);
void paintShop(Canvas&, const Prop&);
void paintBarn(Canvas&, const Prop&);
void paintSilo(Canvas&, const Prop&);
void paintWindmill(Canvas&, const Prop&);
void paintLighthouse(Canvas&, const Prop&);
void paintPyramid(Canvas&, const Prop&);
// ---- vehicles and boats ----
void paintCar(Canvas&, const Prop&);
void paintBus(Canvas&, const Prop&);
void paintTractor(Canvas&, const Prop&);
void paintBoat(Canvas&, const Prop&);
void paintSailboat(Canvas&, const Prop&);
void paintBuoy(Canvas&, const Prop&);
// ---- animals ----
void paintFish(Canvas&, const Prop&);
void paintJellyfish(Canvas&, const Prop&);
void paintCrab(Canvas&, const Prop&);
void paintCow(Canvas&, const Prop&);
void paintPig(Canvas&, const Prop&);
void paintHen(Canvas&, const Prop&);
void paintSheep(Canvas&, const Prop&);
void paintRabbit(Canvas&, const Prop&);
void paintCat(Canvas&, const Prop&);
void paintOwl(Canvas&, const Prop&);
void paintFox(Canvas&, const Prop&);
void paintHedgehog(Canvas&, const Prop&);
void paintCamel(Canvas&, const Prop&);
void paintButterfly(Canvas&, const Prop&);
// ---- on the kitchen table and its wall ----
void paintCup(Canvas&, const Prop&);
void paintPlate(Canvas&, const Prop&);
void paintApple(Canvas&, const Prop&);
void paintOrange(Canvas&, const Prop&);
void paintPear(Canvas&, const Prop&);
void paintBanana(Canvas&, const Prop&);
void paintTeapot(Canvas&, const Prop&);
void paintJar(Canvas&, const Prop&);
void paintCake(Canvas&, const Prop&);
void paintGlass(Canvas&, const Prop&);
void paintVase(Canvas&, const Prop&);
void paintWallClock(Canvas&, const Prop&);
void paintPictureFrame(Canvas&, const Prop&);

} // namespace levelgen::paint
