// The layout as data: repetition and templates build the tree the game expects, references and
// actions are bound by name, and a mistake in a layout file names the file and the object.
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

namespace spotdiff {
namespace {

struct Grid : Component {
    GameObject* Title = nullptr;
    GameObject* Missing = nullptr;
    std::vector<GameObject*> Buttons;
    const Template* Marker = nullptr;
    int opened = -1;
    Grid()
    {
        bindAction("btnOpen", [this] { opened = scene().selected() ? std::stoi(scene().selected()->name().substr(8)) : 0; });
    }
    void declareFields(FieldBinder& binder) override
    {
        binder.object("Title", Title);
        binder.object("Missing", Missing);
        binder.objects("Buttons", Buttons);
        binder.prefab("Marker", Marker);
    }
};

TEST(Layout, RepeatTemplatesReferencesAndActions)
{
    setLogQuiet(true);
    ComponentRegistry::instance().add<Grid>("TestGrid");
    Scene scene;
    Layout layout(scene);
    ASSERT_TRUE(layout.loadText(R"({
      "templates": {
        "LevelButton": {"name": "btnLevel{(k-1)*3+j}", "size": [100, 100], "image": {"color": "#FFFFFF"},
                         "button": {"action": "btnOpen"},
                         "children": [{"name": "Label", "text": "{(k-1)*3+j}"}]},
        "Marker": {"name": "Marker", "tag": "DiffButton", "size": [150, 150], "image": {"visible": false}}
      },
      "objects": [
        {"name": "Chapters", "anchor": "stretch",
         "components": [{"type": "TestGrid", "refs": {"Buttons": ["btnLevel2", "btnLevel6"]}}],
         "children": [
           {"name": "Title", "text": {"text": "Levels", "size": 60}},
           {"name": "Chapter{k}", "repeat": {"var": "k", "from": 1, "count": 2},
            "children": [{"use": "LevelButton", "repeat": {"var": "j", "from": 1, "count": 3}, "pos": [0, 0]}]}
         ]}
      ]})", "levels.json").ok());
    Status built = layout.build();
    ASSERT_TRUE(built.ok()) << built.error();

    GameObject* chapter2 = scene.find("Chapter2");
    ASSERT_NE(chapter2, nullptr);
    ASSERT_EQ(chapter2->childCount(), 3u);
    EXPECT_EQ(chapter2->child(0)->name(), "btnLevel4");
    EXPECT_EQ(chapter2->child(2)->findChild("Label")->text()->text(), "6");

    Grid* grid = scene.find("Chapters")->getComponent<Grid>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Title, scene.find("Title"));
    EXPECT_EQ(grid->Missing, nullptr); // an implicit reference may be absent
    ASSERT_EQ(grid->Buttons.size(), 2u);
    EXPECT_EQ(grid->Buttons[1], scene.find("btnLevel6"));
    ASSERT_NE(grid->Marker, nullptr);

    // The button's action is bound by name to the component that offers it.
    GameObject* b5 = scene.find("btnLevel5");
    scene.setSelected(b5);
    b5->button()->click();
    EXPECT_EQ(grid->opened, 5);

    // Instantiating a template under a parent makes a live, tagged object.
    GameObject& marker = layout.instantiate(*grid->Marker, *chapter2);
    EXPECT_EQ(marker.parent(), chapter2);
    EXPECT_EQ(scene.findAllWithTag("DiffButton").size(), 1u);
}

struct ErrorCase {
    const char* name;
    const char* text;
    const char* mentions; // what the message must name besides the file
};

class LayoutErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(LayoutErrors, NameTheFileAndTheObject)
{
    setLogQuiet(true);
    ComponentRegistry::instance().add<Grid>("TestGrid");
    Scene scene;
    Layout layout(scene);
    Status s = layout.loadText(GetParam().text, "menu.json");
    if (s)
        s = layout.build();
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().find("menu.json"), std::string::npos) << s.error();
    EXPECT_NE(s.error().find(GetParam().mentions), std::string::npos) << s.error();
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutErrors,
    testing::Values(
        ErrorCase {"NotJson", R"({"objects": [)", "not a valid JSON"},
        ErrorCase {"UnknownKey", R"({"objects": [{"name": "Menu", "children": [{"name": "btnPlay", "buton": true}]}]})", "Menu/btnPlay"},
        ErrorCase {"UnknownAction", R"({"objects": [{"name": "btnPlay", "button": {"action": "btnNowhere"}}]})", "btnNowhere"},
        ErrorCase {"MissingExplicitRef", R"({"objects": [{"name": "G", "components": [{"type": "TestGrid", "refs": {"Title": "Nope"}}]}]})", "Nope"},
        ErrorCase {"UnknownComponent", R"({"objects": [{"name": "G", "components": ["NoSuchThing"]}]})", "NoSuchThing"},
        ErrorCase {"UnknownTemplate", R"({"objects": [{"name": "G", "children": [{"use": "Ghost"}]}]})", "Ghost"},
        ErrorCase {"BadColour", R"({"objects": [{"name": "Swatch", "image": {"color": "#12345"}}]})", "Swatch"},
        ErrorCase {"UnknownPaletteKey", R"({"objects": [{"name": "Swatch", "image": {"color": "@nothing"}}]})", "nothing"},
        ErrorCase {"BadExpression", R"({"objects": [{"name": "Row{k+}", "repeat": {"var": "k", "count": 2}}]})", "Row{k+}"},
        ErrorCase {"ScrollContentMissing", R"({"objects": [{"name": "Scroller", "scroll": {"content": "Inside"}}]})", "Inside"}),
    [](const testing::TestParamInfo<ErrorCase>& param) { return param.param.name; });

TEST(LayoutExpressions, ExpandArithmeticOverTheRepeatVariables)
{
    std::map<std::string, long long> vars {{"k", 3}, {"j", 7}};
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"plain", "plain"},
        {"Chapter{k}", "Chapter3"},
        {"btnLevel{(k-1)*20+j}", "btnLevel47"},
        {"{j/2}-{j%2}-{-k+10}", "3-1-7"},
        {"{ k * ( j - 5 ) }", "6"},
    };
    for (auto& c : cases) {
        auto r = expandText(c.text, vars);
        ASSERT_TRUE(r.ok()) << c.text << ": " << r.error();
        EXPECT_EQ(r.value(), c.expected) << c.text;
    }
    for (const char* bad : {"{x}", "{k/0}", "{(k}", "{k", "{}"})
        EXPECT_FALSE(expandText(bad, vars).ok()) << bad;
}

} // namespace
} // namespace spotdiff
