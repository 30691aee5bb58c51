/*
 * Produces the bytes of a content file from a path or an item. A path is first resolved to an
 * item, and the item's kind then selects JSON text, a painted postcard or a generated level.
 * Failures come back as a status and an error text in ContentFile. The content area given at
 * construction is the one setting shared by levels and postcards.
 */
#include "ContentGenerator.h"

#include "LevelGenerator.h"
#include "PostcardPainter.h"
#include "Rng.h"

#include <nlohmann/json.hpp>

namespace content {

namespace {

// Scenes that cannot give a fair level are rare; a name whose generator gives up
// takes the next seed of its own stream, so the answer stays the same every time.
constexpr int SeedsPerLevel = 4;

std::vector<std::uint8_t> bytesOf(const std::string& text) { return { text.begin(), text.end() }; }

} // namespace

// Returns a copy, so the level can be asked for its other files afterwards.
std::vector<std::uint8_t> LevelBytes::file(LevelFileRole role) const
{
    switch (role) {
    case LevelFileRole::Picture: return picture;
    case LevelFileRole::Differences: return differences;
    case LevelFileRole::Positions: return bytesOf(positions);
    }
    return {};
}

ContentGenerator::ContentGenerator(levelgen::ContentArea area) : m_area(area) {}

std::optional<LevelBytes> ContentGenerator::makeLevel(const LevelRecipe& recipe, std::string* error) const
{
    std::string why;
    // The first seed that works wins. Changing the number of tries leaves names that succeed early
    // as they were, but changing how k is mixed in would change their pictures.
    for (int k = 0; k < SeedsPerLevel; ++k) {
        levelgen::GeneratorOptions options;
        options.area = m_area;
        // Seeded from the name and the try alone, with no clock or shared random state, so the
        // order in which levels are made does not affect them.
        options.seed = levelgen::Rng::mix(ContentTree::seedOf(recipe.name), static_cast<std::uint64_t>(k));
        options.plan = recipe.plan;
        auto level = levelgen::LevelGenerator(options).generate(recipe.number, &why);
        if (!level)
            continue;
        // The picture and layer are moved out, as the generated level is not used again.
        return LevelBytes { std::move(level->pictureJpeg), std::move(level->layerPng), level->positions.toJson() };
    }
    // Written when every seed has failed, so `error` is untouched on success. `why` is shared by
    // the tries.
    if (error)
        *error = recipe.name + ": " + why;
    return std::nullopt;
}

std::vector<std::uint8_t> ContentGenerator::makePostcard(const PostcardRecipe& recipe) const
{
    return PostcardPainter::paint(recipe, m_area.pictureWidth, m_area.pictureHeight);
}

ContentFile ContentGenerator::make(const ContentItem& item) const
{
    ContentFile f;
    switch (item.kind) {
    case ContentItem::Kind::RemoteConfig:
        f.bytes = bytesOf(remoteConfigJson());
        break;
    case ContentItem::Kind::EventData:
        f.bytes = bytesOf(item.event.eventDataJson());
        break;
    case ContentItem::Kind::Postcard:
        f.bytes = makePostcard(item.postcard);
        break;
    case ContentItem::Kind::LevelFile: {
        // All three files are made even though one is wanted, so a caller who needs the whole
        // level does less work with makeLevel().
        auto level = makeLevel(item.level, &f.error);
        if (!level) {
            // Returns before the 200 below, with the reason already in f.error and no bytes.
            f.status = 500;
            return f;
        }
        f.bytes = level->file(item.role);
        break;
    }
    }
    f.status = 200;
    return f;
}

ContentFile ContentGenerator::make(std::string_view path, Date today) const
{
    // The date is passed on to the lookup, so the same path may be judged differently on another
    // day.
    auto item = ContentTree::resolve(path, today);
    if (!item)
        return ContentFile { 404, {}, "no such file: " + std::string(path) };
    return make(*item);
}

std::string ContentGenerator::remoteConfigJson()
{
    // The ordered type writes the keys in the order they are added here; the plain json type would
    // sort them by name.
    nlohmann::ordered_json j;
    for (const char* name : { "ShowAds", "ShowAppOpenAd", "ShowBanner", "ShowInterstital", "ShowRewardedVideo",
             "ShowDailyPopupOnLaunch" })
        j[name] = "True";
    j["NumberOfLaunchForReview"] = 2;
    for (const char* name : { "NumberOfLevelComplete", "NumberOfLevelCompleteNextButton", "NumberOfLevelFail",
             "NumberOfPause", "NumberOfPauseDailyChallenge", "NumberOfResume", "NumberOfResumeDailyChallenge" })
        j[name] = 1;
    j["NumberOfLives"] = 3;
    j["isChristmas"] = "False";
    return j.dump(2) + "\n";
}

} // namespace content
