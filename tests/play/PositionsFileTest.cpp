// The positions file: reading, writing, coordinates as text.
#include "play/DownloadFile.h"

#include <gtest/gtest.h>

#include <random>

namespace spotdiff {
namespace {

using List = DownloadFile::LevelsList;

TEST(PositionsFile, ReadsTheFieldsAndDefaultsWhatIsMissing)
{
    struct Case {
        const char* text;
        bool istimer;
        float time;
        std::vector<std::pair<std::string, std::string>> positions;
    };
    // The rows also fix the defaults: a missing istimer is false, a missing time is 0, a missing
    // list is empty, and unknown keys are ignored. The last row sits exactly on the limits, which
    // are still accepted (time 86400, x 520 either way, y 364.8 either way), and shows that bare
    // JSON numbers are kept as text, -520 becoming "-520".
    const Case cases[] = {
        {R"({"istimer":true,"time":90,"levelsData":[{"x":"-152.5","y":"230"},{"x":"1","y":"2"},{"x":"3","y":"4"}]})",
         true, 90, {{"-152.5", "230"}, {"1", "2"}, {"3", "4"}}},
        {R"({"istimer":false,"time":75,"levelsData":[]})", false, 75, {}},
        {R"({"time":30,"levelsData":[{"x":"5","y":"6"}],"extra":{"ignored":1}})", false, 30, {{"5", "6"}}},
        {R"({})", false, 0, {}},
        {R"({"time":86400,"levelsData":[{"x":"520","y":"-364.8"},{"x":-520,"y":364.8}]})", false, 86400,
         {{"520", "-364.8"}, {"-520", "364.8"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = DownloadFile::parse(c.text);
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        EXPECT_EQ(parsed.value().istimer, c.istimer);
        EXPECT_EQ(parsed.value().time, c.time);
        // An ASSERT, because the loop below indexes the parsed list by the expected size.
        ASSERT_EQ(parsed.value().levelsData.size(), c.positions.size());
        for (size_t i = 0; i < c.positions.size(); ++i) {
            EXPECT_EQ(parsed.value().levelsData[i].x, c.positions[i].first);
            EXPECT_EQ(parsed.value().levelsData[i].y, c.positions[i].second);
        }
    }
}

TEST(PositionsFile, MalformedTextIsAnErrorAndKeepsTheRecord)
{
    DownloadFile file;
    // Loads a record that differs from the defaults, so that a failed read which cleared or half
    // filled it would be noticed.
    ASSERT_TRUE(file.readJsonFromFile(R"({"istimer":true,"time":60,"levelsData":[{"x":"1","y":"2"}]})"));
    // From the outside in: no JSON, cut-off JSON, a root that is not an object, fields of the
    // wrong type, and a position lacking its x. A missing x or y is an error, unlike a missing
    // top-level field, which takes its default.
    for (const char* bad : {"", "{", "[1,2]", R"({"istimer":"yes"})", R"({"levelsData":{}})", R"({"levelsData":[3]})",
                            R"({"time":"ten"})", R"({"levelsData":[{"x":true,"y":"1"}]})",
                            R"({"levelsData":[{"y":"7"}]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(file.readJsonFromFile(bad));
        EXPECT_TRUE(file.ServerData.istimer);
        ASSERT_EQ(file.ServerData.levelsData.size(), 1u);
        EXPECT_EQ(file.ServerData.levelsData[0].x, "1");
    }
}

TEST(PositionsFile, NumbersNoLevelCanHaveAreRefusedAsMalformed)
{
    DownloadFile file;
    ASSERT_TRUE(file.readJsonFromFile(R"({"istimer":true,"time":60,"levelsData":[{"x":"1","y":"2"}]})"));
    // Text that reads as a number can still be refused: it must be finite and inside the picture,
    // and time must lie between 0 and 86400. Quoted and bare numbers meet the same limits. In the
    // row with two positions the first is good, yet the whole text is refused, so no part of a bad
    // file gets in.
    const char* cases[] = {
        R"({"levelsData":[{"x":"nan","y":"0"}]})",
        R"({"levelsData":[{"x":"0","y":"inf"}]})",
        R"({"levelsData":[{"x":"-inf","y":"0"}]})",
        R"({"levelsData":[{"x":"1e30","y":"0"}]})",
        R"({"levelsData":[{"x":1e30,"y":0}]})",
        R"({"levelsData":[{"x":"520.5","y":"0"}]})",   // just off the right edge
        R"({"levelsData":[{"x":"0","y":"-365"}]})",    // just below the bottom
        R"({"levelsData":[{"x":"10","y":"20"},{"x":"9000","y":"0"}]})",
        R"({"istimer":true,"time":1e40,"levelsData":[]})",
        R"({"istimer":true,"time":-5,"levelsData":[]})",
        R"({"istimer":true,"time":86401,"levelsData":[]})",
    };
    for (const char* bad : cases) {
        SCOPED_TRACE(bad);
        auto result = file.readJsonFromFile(bad);
        ASSERT_FALSE(result);
        EXPECT_FALSE(result.error().empty());
        // Most rows give no time, which would read as 0, so 60 shows that the old record was left
        // alone.
        EXPECT_EQ(file.ServerData.time, 60);
        ASSERT_EQ(file.ServerData.levelsData.size(), 1u);
        EXPECT_EQ(file.ServerData.levelsData[0].x, "1");
    }
}

// Random positions texts, valid and not: whatever the reader accepts, the writer writes back as a
// text the reader accepts again, holding the same record.
TEST(PositionsFile, WhatTheReaderAcceptsTheWriterWritesBackReadably)
{
    // The fixed seed makes a failure repeatable with the same build tools. The distributions, and
    // the order in which operands of + are evaluated, are not fixed by the language, so another
    // compiler or library may produce other texts.
    std::mt19937 rng(20261224);
    auto pick = [&](std::initializer_list<const char*> options) {
        // The distribution includes both ends, hence size() - 1. An empty list would wrap round,
        // so callers pass at least one option.
        return std::string(options.begin()[std::uniform_int_distribution<size_t>(0, options.size() - 1)(rng)]);
    };
    // Mixes values on both sides of the limits: whole numbers to 600 straddle the 520 edge,
    // fractions to 400 straddle 364.8, and the fixed lists add exponents, negative zero and
    // numbers too large or too small for a float. The last case needs long long because 2 to the
    // 40th does not fit an int.
    auto number = [&]() -> std::string {
        switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
        case 0: return std::to_string(std::uniform_int_distribution<int>(-600, 600)(rng));
        case 1: return std::to_string(std::uniform_real_distribution<double>(-400, 400)(rng));
        case 2: return pick({"0", "-0", "1e2", "3.4e38", "1e39", "1e-50", "364.8", "520", "-520.0001", "0.1", "86400"});
        case 3: return std::to_string(std::uniform_real_distribution<double>(-1e6, 1e6)(rng));
        case 4: return pick({"12.5", "-152.50", "7", "1E1", "2.5e+2", "100000", "-1", "0.30000000000000004"});
        default: return std::to_string(std::uniform_int_distribution<long long>(-(1LL << 40), 1LL << 40)(rng));
        }
    };
    auto coordinate = [&]() -> std::string {
        switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
        case 0: return number();
        case 1: return "\"" + number() + "\"";
        // The doubled backslashes put a JSON escape such as \r into the text. A raw control
        // character inside a string would make the JSON itself invalid, and the coordinate would
        // never be looked at.
        case 2: return "\"" + pick({" 12.5\\r", "+4", "nan", "inf", "-0", "abc", "", "1,5", "\\u00e9", "1e2 "}) + "\"";
        default: return "\"" + number() + pick({"", " ", "x", "\\t"}) + "\"";
        }
    };
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = "{";
        // Empty until a field has been written, so whichever optional field comes first gets no
        // comma before it.
        const char* comma = "";
        if (rng() % 4) {
            text += std::string(comma) + "\"istimer\":" + pick({"true", "false", "1", "\"yes\""});
            comma = ",";
        }
        if (rng() % 4) {
            // Seven times in eight a number, which may still be out of range, otherwise a value of
            // the wrong type.
            text += std::string(comma) + "\"time\":" + (rng() % 8 ? number() : pick({"\"ten\"", "null", "[]"}));
            comma = ",";
        }
        if (rng() % 8) {
            text += std::string(comma) + "\"levelsData\":[";
            const int n = std::uniform_int_distribution<int>(0, 6)(rng);
            for (int i = 0; i < n; ++i)
                text += std::string(i ? "," : "") + "{\"x\":" + coordinate() + ",\"y\":" + coordinate() +
                        (rng() % 10 ? "" : ",\"z\":1") + "}";
            text += "]";
        }
        text += "}";
        auto first = DownloadFile::parse(text);
        if (!first.ok())
            continue;
        // Refused texts are skipped, so a reader that refused everything would pass the loop
        // unchecked. This count is what rules that out at the end.
        ++accepted;
        const std::string written = DownloadFile::toJson(first.value());
        auto again = DownloadFile::parse(written);
        ASSERT_TRUE(again.ok()) << text << "\n  written as " << written << "\n  " << again.error();
        const List& a = first.value();
        const List& b = again.value();
        ASSERT_EQ(a.istimer, b.istimer) << text;
        // Exact equality on purpose: the written digits must read back as the very same float, not
        // a near one.
        ASSERT_EQ(a.time, b.time) << text << " -> " << written;
        ASSERT_EQ(a.levelsData.size(), b.levelsData.size()) << text;
        for (size_t i = 0; i < a.levelsData.size(); ++i) {
            ASSERT_EQ(a.levelsData[i].x, b.levelsData[i].x) << text;
            ASSERT_EQ(a.levelsData[i].y, b.levelsData[i].y) << text;
        }
        // Compared with the writer's first output and not with the random text, which may hold
        // extra keys or leave fields out.
        ASSERT_EQ(DownloadFile::toJson(b), written) << text; // and the text is stable from then on
    }
    // The generator makes plenty of texts on each side of the line.
    EXPECT_GT(accepted, 1000);
    EXPECT_LT(accepted, 18000);
}

TEST(PositionsFile, ASuccessfulReadReplacesTheWholeRecord)
{
    DownloadFile file;
    ASSERT_TRUE(file.readJsonFromFile(R"({"istimer":true,"time":60,"levelsData":[{"x":"1","y":"2"},{"x":"3","y":"4"}]})"));
    // The second text leaves out istimer and time, so they must fall back to false and 0 instead
    // of keeping true and 60, and its one position must replace the earlier two, not join them.
    ASSERT_TRUE(file.readJsonFromFile(R"({"levelsData":[{"x":"9","y":"8"}]})"));
    EXPECT_FALSE(file.ServerData.istimer);
    EXPECT_EQ(file.ServerData.time, 0);
    ASSERT_EQ(file.ServerData.levelsData.size(), 1u);
    EXPECT_EQ(file.ServerData.levelsData[0].x, "9");
}

TEST(PositionsFile, WritesCompactJsonInTheFileOrder)
{
    List list;
    list.istimer = true;
    list.time = 90;
    list.levelsData = {{"-152.5", "230"}, {"87.25", "0"}};
    // No spaces, time as a bare number without a decimal part, and coordinates as quoted strings.
    // Tests that compare whole files depend on this exact form.
    EXPECT_EQ(DownloadFile::toJson(list),
              R"({"istimer":true,"time":90,"levelsData":[{"x":"-152.5","y":"230"},{"x":"87.25","y":"0"}]})");
    // An empty record still writes every field, including the empty list.
    EXPECT_EQ(DownloadFile::toJson(List {}), R"({"istimer":false,"time":0,"levelsData":[]})");
    auto back = DownloadFile::parse(DownloadFile::toJson(list));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value().levelsData[1].x, "87.25");
}

TEST(PositionsFile, CoordinatesRoundTripAsShortestDecimalText)
{
    // Each text goes to a number and back. Surrounding white space, a plus sign, trailing zeros
    // and the sign of zero are lost, and 1e2 comes out as 100 without an exponent.
    const std::pair<const char*, const char*> cases[] = {
        {"230", "230"}, {"-152.5", "-152.5"}, {"-152.50", "-152.5"}, {"87.25", "87.25"}, {" 12.5\r", "12.5"},
        {"+4", "4"},    {"-0", "0"},          {"0.1", "0.1"},        {"1e2", "100"},
    };
    for (auto [text, expected] : cases) {
        SCOPED_TRACE(text);
        auto v = DownloadFile::parseCoordinate(text);
        ASSERT_TRUE(v.ok()) << v.error();
        EXPECT_EQ(DownloadFile::formatCoordinate(v.value()), expected);
    }
    // The whole text has to be one number: 12abc is not read as 12, a comma is no decimal point,
    // and a lone space counts as empty.
    for (const char* bad : {"", "abc", "12abc", "1,5", "--1", " "})
        EXPECT_FALSE(DownloadFile::parseCoordinate(bad).ok()) << bad;
}

} // namespace
} // namespace spotdiff
