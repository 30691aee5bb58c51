/*
 * Holds the fixed facts about the kinds of object a scene can contain, such as size, swap group
 * and colour choices. The palettes come first because each table row views three of them through
 * spans; they have static storage, so those spans stay valid for the whole run. info() turns a
 * PropKind into a row number and returns a reference into the table, and name() goes through
 * info(). Nothing here changes at run time. The painter takes widths and heights from these rows
 * for shadows, ripples and bounding boxes, so editing a size also moves those.
 */
#include "PropCatalog.h"

#include <array>
#include <cassert>

namespace levelgen::PropCatalog {

namespace {

// ---- palettes ----
// Bright toy colours, picked so that most pairs stay apart under the three
// colour-blind simulations too (blue/orange/yellow/purple/white/black carry it).
constexpr std::uint32_t Bright[] = { 0xe8453c, 0x2f7fe0, 0xf5c02a, 0x8e4fc9, 0xf08a24, 0x33b36b, 0xf2f2f2, 0x37343f,
    0x2cc4c7, 0xe85fa4 };
// Shared by sky objects, spacecraft and the fox, which takes its primary colour from here, so a
// change made for the sun's accent also reaches that animal.
constexpr std::uint32_t Warm[] = { 0xe8453c, 0xf5c02a, 0xf08a24, 0xe85fa4, 0xb5532e };
constexpr std::uint32_t Cool[] = { 0x2f7fe0, 0x2cc4c7, 0x8e4fc9, 0x33b36b, 0x3a4db8 };
// Used for secondary and accent slots only; no row takes its primary from here.
constexpr std::uint32_t Pastel[] = { 0xf7b6c8, 0xa9d4f5, 0xfbe38a, 0xc9b2ec, 0xb5e3b0, 0xfdd0a2, 0xffffff };
// Reaches beyond timber: the owl and the hedgehog take their primary from it, and the cake its
// secondary.
constexpr std::uint32_t Wood[] = { 0x9a6234, 0xb97d47, 0x7d4b28, 0xc89a5e };
constexpr std::uint32_t Stone[] = { 0x8d8f99, 0xa7a29a, 0x6f7380, 0xb9b2a6 };
// Also the rock's secondary and the vase's accent, so retuning the foliage changes those too.
constexpr std::uint32_t Leaf[] = { 0x4caf50, 0x6cbf3a, 0x2e8b57, 0x8bc34a, 0x3f9d6b };
// Only the tree row uses this list. The bush and the palm stay on Leaf and so never turn orange or
// red.
constexpr std::uint32_t Autumn[] = { 0x4caf50, 0xe0a030, 0xd2622a, 0x8bc34a, 0xb8452f };
constexpr std::uint32_t Pine[] = { 0x2e7d4f, 0x1f6b45, 0x3b8c5a, 0x2a6f6a };
// Besides the three trees, it gives the pear its accent and the banana both its secondary and
// accent.
constexpr std::uint32_t Trunk[] = { 0x7d4b28, 0x8a5a35, 0x6b3f22 };
constexpr std::uint32_t Petal[] = { 0xe8453c, 0xf5c02a, 0xe85fa4, 0x8e4fc9, 0xffffff, 0x2f7fe0, 0xf08a24 };
constexpr std::uint32_t Centre[] = { 0xf5c02a, 0x7d4b28, 0xffffff, 0xf08a24 };
// House, shop and windmill share these; the building row takes its primary from Towers instead.
constexpr std::uint32_t Walls[] = { 0xf4e3c1, 0xf7c6a3, 0xc9e2f2, 0xf2d17a, 0xe8a7a0, 0xd6e8c4, 0xffffff, 0xc3b1e0 };
constexpr std::uint32_t Roofs[] = { 0xc0392b, 0x2c4f8a, 0x6b4a3a, 0x3d7a4a, 0x8e4fc9, 0x37343f };
constexpr std::uint32_t Doors[] = { 0x2f7fe0, 0xe8453c, 0x33b36b, 0xf5c02a, 0x7d4b28, 0x8e4fc9 };
constexpr std::uint32_t Towers[] = { 0x9fb3c8, 0xd9b38c, 0xb0a0c8, 0xc8d6a0, 0xe0c0b0, 0x8fa3b8, 0xf0e0c0 };
constexpr std::uint32_t Cars[] = { 0xe8453c, 0x2f7fe0, 0xf5c02a, 0x33b36b, 0xf2f2f2, 0x8e4fc9, 0xf08a24, 0x37343f };
constexpr std::uint32_t Hulls[] = { 0xf2f2f2, 0xe8453c, 0x2f7fe0, 0xf5c02a, 0x33b36b, 0x37343f };
constexpr std::uint32_t Sails[] = { 0xffffff, 0xf5c02a, 0xe8453c, 0x2cc4c7, 0xf7b6c8 };
// Fills both the primary and the secondary slot of the fish, so the table itself does not promise
// two different colours.
constexpr std::uint32_t FishCols[] = { 0xf08a24, 0xf5c02a, 0x2cc4c7, 0xe85fa4, 0x8e4fc9, 0xe8453c, 0x2f7fe0 };
constexpr std::uint32_t Furs[] = { 0xf08a24, 0x8a8a8a, 0xf2f2f2, 0x37343f, 0xc8a070, 0x7d4b28 };
constexpr std::uint32_t Cows[] = { 0xf2f2f2, 0xc8a070, 0x7d4b28 };
// Shared by cow, pig and cat, so a colour added here has to suit all three bodies.
constexpr std::uint32_t Spots[] = { 0x37343f, 0x7d4b28, 0xf2f2f2 };
// Primary for the pig, but only an accent for the cow and a secondary for the rabbit.
constexpr std::uint32_t Pinks[] = { 0xf7a8b8, 0xeba08f, 0xf2c0c8 };
constexpr std::uint32_t Hens[] = { 0xf2f2f2, 0xc8743a, 0x37343f, 0xf5d08a };
constexpr std::uint32_t Sheep[] = { 0xf7f4ec, 0xe8e0d0, 0x55505a };
constexpr std::uint32_t Camels[] = { 0xd2a064, 0xc08a50, 0xe0b878 };
// Besides the sandcastle, this is the secondary colour of the owl and the hedgehog.
constexpr std::uint32_t Sand[] = { 0xe6c278, 0xd9ae62, 0xf0d49a };
constexpr std::uint32_t Metal[] = { 0xb8c2cc, 0x8e99a6, 0x5b6470, 0xe0e4e8 };
constexpr std::uint32_t Planets[] = { 0xe0883a, 0x4fa3e0, 0xc06ad6, 0x5ec48a, 0xe0c050, 0xd0584a, 0x9fd8e8 };
constexpr std::uint32_t Cloudy[] = { 0xffffff, 0xf4f6fb, 0xe9eef8 };
// Reaches far past the sun: the street lamp, hydrant, sled, chest, lighthouse, hen, sheep and owl
// take a colour from it too.
constexpr std::uint32_t Suns[] = { 0xffd23f, 0xffb84a, 0xffe066 };
constexpr std::uint32_t Moons[] = { 0xf5f0c8, 0xe8e8f0, 0xffe9a8 };
constexpr std::uint32_t Birds[] = { 0x37343f, 0x2f7fe0, 0xe8453c, 0xf5c02a, 0xf2f2f2 };
constexpr std::uint32_t Ceramics[] = { 0xffffff, 0x2f7fe0, 0xe8453c, 0xf5c02a, 0x33b36b, 0x8e4fc9, 0x2cc4c7, 0xe85fa4 };
// Also the accent of the tree and the hedgehog. A SwapGroup value has the same name, but K
// qualifies that one, so the two do not clash.
constexpr std::uint32_t Fruit[] = { 0xe8453c, 0x7cc242, 0xf5c02a };
constexpr std::uint32_t Oranges[] = { 0xf39a1e, 0xf5c02a, 0x9ccc3c };
constexpr std::uint32_t Pears[] = { 0xb5cf3a, 0xe0c040, 0xd08a3a };
constexpr std::uint32_t Bananas[] = { 0xf7d038, 0xe6d24a };
constexpr std::uint32_t Icing[] = { 0xf7b6c8, 0xffffff, 0x8a5a3a, 0xfbe38a, 0xc9b2ec, 0xa9d4f5 };
constexpr std::uint32_t Corals[] = { 0xf07a6a, 0xf5a742, 0xc06ad6, 0xf7b6c8, 0xe8453c };
constexpr std::uint32_t Weeds[] = { 0x3f9d6b, 0x6cbf3a, 0x2a8a7a, 0x9a8a2a };
constexpr std::uint32_t Jellies[] = { 0xf7a8d8, 0xc9b2ec, 0xa9d4f5, 0xfbe38a };
constexpr std::uint32_t Crabs[] = { 0xe8453c, 0xf08a24, 0x8e4fc9 };
constexpr std::uint32_t Stars[] = { 0xffe066, 0xfff4b0, 0xffc94a, 0xa9d4f5 };
constexpr std::uint32_t Starfish[] = { 0xf08a24, 0xe85fa4, 0xe8453c, 0x8e4fc9, 0xf5c02a };
constexpr std::uint32_t Shells[] = { 0xf7d9c4, 0xf7b6c8, 0xffffff, 0xfbe38a };
constexpr std::uint32_t Whites[] = { 0xffffff, 0xf2f2f2 };
constexpr std::uint32_t Hay[] = { 0xe8c15a, 0xd9ae48 };
constexpr std::uint32_t Dark[] = { 0x37343f, 0x2a2a30, 0x4a4a55 };
constexpr std::uint32_t Lamp[] = { 0x37343f, 0x2f5d3a, 0x2c4f8a, 0x6b4a3a };
// Barn, hydrant, buoy, sled and mushroom have this as their primary and so vary between two reds
// only.
constexpr std::uint32_t Reds[] = { 0xe8453c, 0xc0392b };
constexpr std::uint32_t Glassy[] = { 0xcfe9f7, 0xe0f4ff };
constexpr std::uint32_t Drinks[] = { 0xf5a742, 0xe8453c, 0x7cc242, 0x8e4fc9, 0xffffff };
constexpr std::uint32_t Frames[] = { 0xc8a040, 0x7d4b28, 0x37343f, 0xffffff, 0xe8453c, 0x2f7fe0 };
constexpr std::uint32_t Cacti[] = { 0x5aa454, 0x3f8f4a, 0x7bbf5a };
constexpr std::uint32_t Pyramids[] = { 0xe0b468, 0xd4a455 };

// The detail bits a painter understands, by kind; the painters document each bit.
constexpr std::uint32_t bits(int n) { return (1u << n) - 1; }

// Builds one row. The group is written behind SwapGroup::, so the apple row can say Fruit once for
// the group and once for the palette. The detail column is a mask of the lowest bits: bits(3) is
// (1 << 3) - 1 = 7, which permits bits 0, 1 and 2. Palettes arrive as arrays and become spans that
// carry their own length, so the lists may differ in size.
#define K(name, group, w, h, mirror, detailBits, p, s, a) \
    KindInfo { name, SwapGroup::group, w, h, mirror, detailBits, p, s, a }

// The row number is the enum value: row 0 is Sun and row 11 is Tree, so the rows must keep the
// exact order of PropKind and a new kind goes in the same place in both. A surplus row fails to
// compile, but a forgotten one is accepted: the rows after it slide onto the wrong kinds and the
// last is zero-filled, with a null name and empty palettes. Sizes are for scale 1, so the tree at
// 158 by 210 covers 79 by 105 pixels at scale 0.5.
const std::array<KindInfo, static_cast<std::size_t>(PropKind::Count)> Table { {
    // sky and space
    K("sun", SkyThing, 158, 155, false, bits(1), Suns, Suns, Warm),
    K("moon", SkyThing, 124, 113, true, bits(1), Moons, Stone, Stone),
    K("cloud", None, 190, 86, true, bits(2), Cloudy, Cloudy, Cloudy),
    K("bird", None, 58, 38, true, bits(2), Birds, Warm, Warm),
    K("balloon", SkyThing, 80, 130, false, bits(2), Bright, Bright, Wood),
    K("star", None, 54, 50, false, bits(1), Stars, Stars, Stars),
    K("planet", SpaceThing, 136, 130, true, bits(3), Planets, Planets, Pastel),
    K("asteroid", SpaceThing, 78, 63, true, bits(1), Stone, Stone, Stone),
    K("rocket", SpaceCraft, 66, 152, false, bits(3), Whites, Warm, Cool),
    K("ufo", SpaceCraft, 122, 74, false, bits(2), Metal, Cool, Warm),
    K("satellite", SpaceCraft, 134, 63, true, bits(2), Metal, Cool, Warm),
    // plants
    K("tree", Tree, 158, 210, true, bits(3), Autumn, Trunk, Fruit),
    K("pine tree", Tree, 114, 221, false, bits(2), Pine, Trunk, Bright),
    K("palm tree", Tree, 194, 230, true, bits(1), Leaf, Trunk, Wood),
    K("bush", SmallPlant, 128, 78, true, bits(2), Leaf, Leaf, Petal),
    K("flower", SmallPlant, 48, 70, true, bits(2), Petal, Leaf, Centre),
    K("sunflower", SmallPlant, 60, 127, true, bits(1), Bananas, Leaf, Wood),
    K("mushroom", SmallPlant, 58, 54, true, bits(1), Reds, Whites, Whites),
    K("cactus", SmallPlant, 80, 128, true, bits(3), Cacti, Cacti, Petal),
    K("seaweed", SmallPlant, 56, 142, true, bits(1), Weeds, Weeds, Weeds),
    K("coral", SmallPlant, 96, 94, true, bits(1), Corals, Corals, Pastel),
    // things on the ground
    K("rock", GroundThing, 92, 55, true, bits(2), Stone, Leaf, Stone),
    K("log", GroundThing, 124, 64, true, bits(2), Wood, Wood, Reds),
    K("hay bale", GroundThing, 98, 67, true, bits(1), Hay, Hay, Reds),
    K("fence", None, 154, 64, false, bits(1), Wood, Wood, Wood),
    K("bench", StreetThing, 130, 67, false, bits(1), Wood, Dark, Wood),
    K("street lamp", None, 72, 210, true, bits(2), Lamp, Lamp, Suns),
    K("hydrant", StreetThing, 50, 66, false, bits(2), Reds, Suns, Metal),
    K("mailbox", StreetThing, 82, 90, true, bits(1), Cool, Reds, Reds),
    K("barrel", Container, 62, 82, false, bits(2), Wood, Dark, Wood),
    K("crate", Container, 76, 77, false, bits(2), Wood, Wood, Reds),
    K("present", Container, 64, 67, false, bits(3), Bright, Bright, Bright),
    K("snowman", None, 84, 140, true, bits(3), Whites, Reds, Dark),
    K("sled", GroundThing, 100, 45, true, bits(2), Reds, Wood, Suns),
    K("umbrella", BeachToy, 150, 158, true, bits(2), Bright, Whites, Bright),
    K("beach ball", BeachToy, 52, 51, true, bits(1), Bright, Whites, Bright),
    K("sandcastle", BeachToy, 104, 107, true, bits(3), Sand, Sand, Reds),
    K("bucket", BeachToy, 58, 56, true, bits(2), Bright, Bright, Bright),
    K("shell", BeachToy, 38, 34, true, bits(1), Shells, Shells, Pastel),
    K("starfish", SeaCreature, 46, 46, true, bits(1), Starfish, Starfish, Pastel),
    K("chest", Container, 94, 66, false, bits(2), Wood, Suns, Suns),
    // buildings
    K("house", None, 186, 200, true, bits(5), Walls, Roofs, Doors),
    K("building", None, 170, 338, false, bits(4), Towers, Roofs, Doors),
    K("shop", None, 190, 180, true, bits(3), Walls, Bright, Doors),
    K("barn", None, 210, 208, true, bits(3), Reds, Whites, Whites),
    K("silo", None, 76, 230, false, bits(2), Metal, Reds, Metal),
    K("windmill", None, 156, 250, false, bits(2), Walls, Roofs, Doors),
    K("lighthouse", None, 80, 270, false, bits(3), Whites, Reds, Suns),
    K("pyramid", None, 270, 156, true, bits(2), Pyramids, Pyramids, Suns),
    // vehicles and boats
    K("car", Vehicle, 156, 78, true, bits(4), Cars, Glassy, Metal),
    K("bus", None, 270, 126, true, bits(3), Bright, Glassy, Whites),
    K("tractor", Vehicle, 156, 116, true, bits(3), Bright, Dark, Metal),
    K("boat", Boat, 160, 92, true, bits(3), Hulls, Whites, Bright),
    K("sailboat", Boat, 130, 166, true, bits(3), Hulls, Sails, Bright),
    K("buoy", None, 38, 60, false, bits(2), Reds, Whites, Suns),
    // animals
    K("fish", SeaCreature, 82, 50, true, bits(3), FishCols, FishCols, Whites),
    K("jellyfish", SeaCreature, 56, 84, false, bits(1), Jellies, Jellies, Pastel),
    K("crab", SeaCreature, 74, 52, false, bits(1), Crabs, Crabs, Whites),
    K("cow", BigAnimal, 168, 100, true, bits(3), Cows, Spots, Pinks),
    K("pig", BigAnimal, 120, 74, true, bits(2), Pinks, Spots, Pinks),
    K("hen", SmallAnimal, 62, 56, true, bits(2), Hens, Reds, Suns),
    K("sheep", BigAnimal, 96, 77, true, bits(2), Sheep, Dark, Suns),
    K("rabbit", SmallAnimal, 74, 74, true, bits(2), Furs, Pinks, Whites),
    K("cat", SmallAnimal, 64, 66, true, bits(3), Furs, Spots, Bright),
    K("owl", SmallAnimal, 50, 68, false, bits(2), Wood, Sand, Suns),
    K("fox", SmallAnimal, 116, 66, true, bits(2), Warm, Whites, Dark),
    K("hedgehog", SmallAnimal, 80, 51, true, bits(1), Wood, Sand, Fruit),
    K("camel", BigAnimal, 158, 136, true, bits(2), Camels, Bright, Bright),
    K("butterfly", None, 46, 37, true, bits(1), Bright, Bright, Dark),
    // on the kitchen table and its wall
    K("cup", Tableware, 64, 54, true, bits(3), Ceramics, Ceramics, Bright),
    K("plate", Tableware, 118, 34, false, bits(2), Ceramics, Ceramics, Wood),
    K("apple", Fruit, 62, 54, true, bits(2), Fruit, Leaf, Leaf),
    K("orange", Fruit, 48, 51, true, bits(1), Oranges, Leaf, Leaf),
    K("pear", Fruit, 42, 62, true, bits(1), Pears, Leaf, Trunk),
    K("banana", Fruit, 80, 34, true, bits(1), Bananas, Trunk, Trunk),
    K("teapot", Tableware, 126, 86, true, bits(3), Ceramics, Ceramics, Bright),
    K("jar", Tableware, 62, 78, false, bits(2), Glassy, Reds, Bright),
    K("cake", Tableware, 110, 90, false, bits(3), Icing, Wood, Reds),
    K("glass", Tableware, 54, 67, false, bits(2), Glassy, Drinks, Bright),
    K("vase", Tableware, 56, 126, false, bits(2), Ceramics, Petal, Leaf),
    K("wall clock", WallThing, 90, 91, false, bits(2), Ceramics, Dark, Reds),
    K("picture frame", WallThing, 110, 86, true, bits(2), Frames, Pastel, Suns),
} };

#undef K

} // namespace

// The reference points into the static table, so callers may keep it for the whole run. The kind
// must come before Count, which is one past the last row.
const KindInfo& info(PropKind kind)
{
    auto i = static_cast<std::size_t>(kind);
    // Count equals Table.size() and fails here; a negative value becomes a huge one in the cast
    // and fails too. Builds with NDEBUG drop this check, so the caller has to pass a real kind.
    assert(i < Table.size());
    return Table[i];
}

// The text is a string literal, so it outlives every caller and must not be freed. The kind has to
// meet the same condition as for info().
const char* name(PropKind kind) { return info(kind).name; }

} // namespace levelgen::PropCatalog
