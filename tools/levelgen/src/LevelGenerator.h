#pragma once

#include "Change.h"
#include "ContentArea.h"
#include "FairnessChecker.h"
#include "FairnessRules.h"
#include "Image.h"
#include "LevelPlan.h"
#include "LevelPositions.h"
#include "Scene.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace levelgen {

// One difference as the generator made it.
struct GeneratedDifference {
    ChangeKind kind = ChangeKind::Removed;
    PropKind object = PropKind::Rock;
    PixelBox bounds; // the changed pixels
    double pixelX = 0; // marker centre, picture pixels
    double pixelY = 0;
    int visiblePixels = 0; // visibly changed pixels under normal vision
};

// A finished level: its files' contents and what went into them.
struct Level {
    int number = 0;
    LevelPlan plan;
    Scene scene;
    Image original; // the first picture as drawn, before JPEG
    Image changed; // the second picture as drawn
    std::vector<std::uint8_t> pictureJpeg; // Org.jpg
    std::vector<std::uint8_t> thumbnailJpeg; // Thumb.jpg: the first picture at the level grid's size, if asked for
    Image picture; // the JPEG decoded, as the game shows it
    Image layer; // the difference layer: changed pixels opaque, the rest transparent
    std::vector<std::uint8_t> layerPng; // Diff.png
    LevelPositions positions;
    std::vector<GeneratedDifference> differences;
    int attempts = 0; // scenes tried before this one passed
};

struct GeneratorOptions {
    static constexpr std::uint64_t DefaultSeed = 20240611;

    ContentArea area;
    std::uint64_t seed = DefaultSeed;
    int jpegQuality = 92;
    std::optional<LevelPlan> plan; // replaces the plan of the level's number
    std::optional<Theme> theme; // overrides the level's theme
    std::optional<int> differences; // overrides the level's difference count
    std::optional<bool> timed; // overrides whether the level is timed
    bool thumbnail = false; // make Level::thumbnailJpeg too
};

// Why candidate changes were turned down, for tuning the generator.
struct GenerationStats {
    int scenes = 0;
    std::map<std::string, int> proposed; // by change kind
    std::map<std::string, int> rejected; // by reason
};

// Makes a level from its number:
//  1. the plan for the number (theme, difference count and size, clutter, timing);
//  2. a scene of the theme, drawn: the first picture;
//  3. candidate changes, drawn one at a time over their own area and measured:
//     kept when they fit one tap circle, are big and contrasting enough under every
//     simulated colour vision, and stay clear of the differences already kept;
//  4. the second picture with every kept change, the layer (its pixels where it
//     differs from the first), the JPEG and PNG bytes and the positions;
//  5. the fairness check on the decoded files, with stricter rules than the floor.
// A scene that cannot give enough fair differences is dropped for a fresh one.
class LevelGenerator {
public:
    explicit LevelGenerator(GeneratorOptions options);

    // Makes level `number`; the same number, options and seed give the same bytes.
    // On failure returns nullopt and says why in `error`.
    std::optional<Level> generate(int number, std::string* error = nullptr, GenerationStats* stats = nullptr) const;

    // The rules every generated level meets, stricter than the floor `check` applies,
    // so that a level still passes after its JPEG is decoded by another decoder.
    FairnessRules rules() const;

    const GeneratorOptions& options() const { return m_options; }

private:
    GeneratorOptions m_options;
};

} // namespace levelgen
