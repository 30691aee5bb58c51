// The positions file: reading, writing, coordinates as text.
#include "play/DownloadFile.h"

#include <gtest/gtest.h>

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
    const Case cases[] = {
        {R"({"istimer":true,"time":90,"levelsData":[{"x":"-152.5","y":"230"},{"x":"1","y":"2"},{"x":"3","y":"4"}]})",
         true, 90, {{"-152.5", "230"}, {"1", "2"}, {"3", "4"}}},
        {R"({"istimer":false,"time":75,"levelsData":[]})", false, 75, {}},
        {R"({"time":30,"levelsData":[{"x":"5","y":"6"}],"extra":{"ignored":1}})", false, 30, {{"5", "6"}}},
        {R"({})", false, 0, {}},
        {R"({"levelsData":[{"y":"7"}]})", false, 0, {{"", "7"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = DownloadFile::parse(c.text);
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        EXPECT_EQ(parsed.value().istimer, c.istimer);
        EXPECT_EQ(parsed.value().time, c.time);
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
    ASSERT_TRUE(file.readJsonFromFile(R"({"istimer":true,"time":60,"levelsData":[{"x":"1","y":"2"}]})"));
    for (const char* bad : {"", "{", "[1,2]", R"({"istimer":"yes"})", R"({"levelsData":{}})", R"({"levelsData":[3]})",
                            R"({"time":"ten"})", R"({"levelsData":[{"x":true,"y":"1"}]})",
                            // beyond float: no record the writer could write back
                            R"({"time":1e39})", R"({"time":-1e300})", R"({"levelsData":[{"x":1e39,"y":"1"}]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(file.readJsonFromFile(bad));
        EXPECT_TRUE(file.ServerData.istimer);
        ASSERT_EQ(file.ServerData.levelsData.size(), 1u);
        EXPECT_EQ(file.ServerData.levelsData[0].x, "1");
    }
}

TEST(PositionsFile, ASuccessfulReadReplacesTheWholeRecord)
{
    DownloadFile file;
    ASSERT_TRUE(file.readJsonFromFile(R"({"istimer":true,"time":60,"levelsData":[{"x":"1","y":"2"},{"x":"3","y":"4"}]})"));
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
    EXPECT_EQ(DownloadFile::toJson(list),
              R"({"istimer":true,"time":90,"levelsData":[{"x":"-152.5","y":"230"},{"x":"87.25","y":"0"}]})");
    EXPECT_EQ(DownloadFile::toJson(List {}), R"({"istimer":false,"time":0,"levelsData":[]})");
    auto back = DownloadFile::parse(DownloadFile::toJson(list));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value().levelsData[1].x, "87.25");
}

TEST(PositionsFile, WhatIsReadIsWrittenBackAsTextThatReadsTheSame)
{
    for (const char* text : {R"({"time":3e38})", R"({"time":-0.0})", R"({"time":1e-40})", R"({"time":12345678901})",
                             R"({"time":0.1,"istimer":true})", R"({"levelsData":[{"x":3.4e38,"y":-1e-45}]})"}) {
        SCOPED_TRACE(text);
        auto parsed = DownloadFile::parse(text);
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        const std::string written = DownloadFile::toJson(parsed.value());
        auto back = DownloadFile::parse(written);
        ASSERT_TRUE(back.ok()) << written << ": " << back.error();
        EXPECT_EQ(back.value().time, parsed.value().time);
        EXPECT_EQ(back.value().istimer, parsed.value().istimer);
        EXPECT_EQ(DownloadFile::toJson(back.value()), written);
    }
}

TEST(PositionsFile, CoordinatesRoundTripAsShortestDecimalText)
{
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
    for (const char* bad : {"", "abc", "12abc", "1,5", "--1", " "})
        EXPECT_FALSE(DownloadFile::parseCoordinate(bad).ok()) << bad;
}

} // namespace
} // namespace spotdiff
