// The positions file: written exactly as the game writes it, read as the game reads it.
#include "LevelPositions.h"

#include <gtest/gtest.h>

namespace levelgen {
namespace {

TEST(LevelPositions, WritesTheGamesCompactFormatWithStringCoordinates)
{
    LevelPositions p;
    p.istimer = true;
    p.time = 90;
    // Whole and fractional values are mixed because 230 must be written without a decimal point.
    // Coordinates become strings in the text, while time stays a number.
    p.levelsData = { { -152.5f, 230 }, { 87.25f, 0 }, { 0.5f, -364.5f } };
    EXPECT_EQ(p.toJson(),
        R"({"istimer":true,"time":90,"levelsData":[{"x":"-152.5","y":"230"},{"x":"87.25","y":"0"},)"
        R"({"x":"0.5","y":"-364.5"}]})");

    LevelPositions empty;
    EXPECT_EQ(empty.toJson(), R"({"istimer":false,"time":0,"levelsData":[]})");
}

TEST(LevelPositions, RoundTripsThroughItsOwnText)
{
    LevelPositions p;
    p.istimer = true;
    p.time = 137.5f;
    // 0.1 and 3.3 have no exact binary form, and -x / 3 adds long fractions such as 173.333. The
    // text must carry enough digits to give back the identical float.
    for (float x : { -520.0f, -0.5f, 0.1f, 3.3f, 519.75f })
        p.levelsData.push_back({ x, -x / 3 });
    auto back = LevelPositions::fromJson(p.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, p);
    EXPECT_EQ(back->toJson(), p.toJson());
}

TEST(LevelPositions, FormatsFloatsInTheGeneralDecimalForm)
{
    // Negative zero is written as "0". Reading it back gives plain zero, which still passes
    // because the two compare equal.
    const struct {
        float value;
        const char* text;
    } cases[] = { { 230, "230" }, { -152.5f, "-152.5" }, { 87.25f, "87.25" }, { -0.0f, "0" }, { 0.1f, "0.1" },
        { 364.8f, "364.8" }, { -1e-3f, "-0.001" } };
    for (const auto& c : cases) {
        EXPECT_EQ(formatFloat(c.value), c.text);
        EXPECT_EQ(parseFloat(c.text), c.value) << c.text;
    }
}

TEST(LevelPositions, ReadsLikeTheGameDefaultsMissingKeysAndIgnoresUnknownOnes)
{
    // The keys come as y before x, so values must be matched by name and not by order.
    auto p = LevelPositions::fromJson(R"({"levelsData":[{"y":"4","x":"3","note":"hi"}],"author":"me"})");
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->istimer);
    EXPECT_EQ(p->time, 0);
    ASSERT_EQ(p->levelsData.size(), 1u);
    EXPECT_EQ(p->levelsData[0], (DifferencePosition { 3, 4 }));

    auto none = LevelPositions::fromJson("{}");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->levelsData.empty());
}

// Two outcomes are kept apart: a wrong or missing value still yields positions along with a list
// of problems, while broken JSON or a root that is not an object yields nothing.
TEST(LevelPositions, ReportsWhatTheGameWouldStopAt)
{
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        { R"({"levelsData":[{"x":3,"y":"4"}]})", "must be a string" },
        { R"({"levelsData":[{"x":"three","y":"4"}]})", "is not a number" },
        { R"({"levelsData":[{"x":"3"}]})", "\"y\" is missing" },
        { R"({"istimer":"yes"})", "\"istimer\" must be true or false" },
        { R"({"time":"90"})", "\"time\" must be a number" },
    };
    for (const auto& c : cases) {
        std::vector<std::string> problems;
        auto p = LevelPositions::fromJson(c.text, &problems);
        ASSERT_TRUE(p) << c.text;
        ASSERT_FALSE(problems.empty()) << c.text;
        // Only the first problem is compared, so it has to be the one the case is about.
        EXPECT_NE(problems.front().find(c.problem), std::string::npos) << problems.front();
    }
    std::vector<std::string> problems;
    EXPECT_FALSE(LevelPositions::fromJson(R"({"istimer":true,)", &problems));
    EXPECT_FALSE(LevelPositions::fromJson("[1,2]", &problems));
}

} // namespace
} // namespace levelgen
