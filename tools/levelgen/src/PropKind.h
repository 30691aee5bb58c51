#pragma once

namespace levelgen {

// Every kind of object a scene can be drawn from.
enum class PropKind {
    // sky and space
    Sun, Moon, Cloud, Bird, Balloon, Star, Planet, Asteroid, Rocket, Ufo, Satellite,
    // plants
    Tree, PineTree, PalmTree, Bush, Flower, Sunflower, Mushroom, Cactus, Seaweed, Coral,
    // things on the ground
    Rock, Log, HayBale, Fence, Bench, StreetLamp, Hydrant, Mailbox, Barrel, Crate, Present, Snowman, Sled,
    Umbrella, BeachBall, Sandcastle, Bucket, Shell, Starfish, Chest,
    // buildings
    House, Building, Shop, Barn, Silo, Windmill, Lighthouse, Pyramid,
    // vehicles and boats
    Car, Bus, Tractor, Boat, Sailboat, Buoy,
    // animals
    Fish, Jellyfish, Crab, Cow, Pig, Hen, Sheep, Rabbit, Cat, Owl, Fox, Hedgehog, Camel, Butterfly,
    // on the kitchen table and its wall
    Cup, Plate, Apple, Orange, Pear, Banana, Teapot, Jar, Cake, Glass, Vase, WallClock, PictureFrame,
    Count
};

// Kinds of one group may stand in for each other in a "swapped" difference.
enum class SwapGroup {
    None, SkyThing, SpaceThing, SpaceCraft, SmallPlant, Tree, GroundThing, Container, StreetThing, BeachToy, SeaCreature,
    SmallAnimal, BigAnimal, Vehicle, Boat, Fruit, Tableware, WallThing
};

} // namespace levelgen
