// The layout as data: repetition and templates build the tree the game expects, references and
// actions are bound by name, and a mistake in a layout file names the file and the object.
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace spotdiff {
namespace {

// Loads layouts from JSON text held in the tests and compares the objects, bindings and messages
// that come out with what is expected. The usual path is to register a component type, call
// loadText with a name that messages will quote, call build to fill the Scene, then look objects
// up by name. Components list their fields through a FieldBinder, and a field left without a match
// is noted in unboundFields while build still succeeds. Failures come back as a Status from either
// step. Later tests push expandText, nesting and repeats to their limits.
struct Grid : Component {
    GameObject* Title = nullptr;
    GameObject* Missing = nullptr;
    std::vector<GameObject*> Buttons;
    // A template, not an object in the scene: it has to go through layout.instantiate before
    // anything can be found or clicked.
    const Template* Marker = nullptr;
    // -1 means the action never ran and 0 that it ran with nothing selected; otherwise it is the
    // number in the selected object's name.
    int opened = -1;
    Grid()
    {
        // substr(8) drops the eight letters of "btnLevel", so "btnLevel5" gives 5. A selected
        // object whose name is shorter, or has no digits there, would make substr or stoi throw.
        bindAction("btnOpen", [this] { opened = scene().selected() ? std::stoi(scene().selected()->name().substr(8)) : 0; });
    }
    // The binder gets each field by reference and fills it in. The text beside it is both the name
    // looked up by default and the key that "refs" uses.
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
    // The registry is shared by the whole process, so the type stays registered after this test,
    // and registering the same name again has to work.
    ComponentRegistry::instance().add<Grid>("TestGrid");
    Scene scene;
    Layout layout(scene);
    // The template's name and label are expanded with the variables of both repeats around its
    // use: k = 2, j = 1 gives (2-1)*3+1 = 4. "Buttons" refers to btnLevel2 and btnLevel6, names
    // that exist only once the repeats are expanded, although the component is written before the
    // children.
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
    // Stops the test here on a wrong count, because the next lines index the children.
    ASSERT_EQ(chapter2->childCount(), 3u);
    EXPECT_EQ(chapter2->child(0)->name(), "btnLevel4");
    // The last button of the second chapter: (2-1)*3+3 = 6.
    EXPECT_EQ(chapter2->child(2)->findChild("Label")->text()->text(), "6");

    Grid* grid = scene.find("Chapters")->getComponent<Grid>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Title, scene.find("Title"));
    EXPECT_EQ(grid->Missing, nullptr); // an implicit reference may be absent
    // ... but not silently: the load names the file, the object and the field.
    ASSERT_EQ(layout.unboundFields().size(), 1u);
    EXPECT_EQ(layout.unboundFields()[0], "levels.json: object Chapters: field Missing matches no object");
    ASSERT_EQ(grid->Buttons.size(), 2u);
    EXPECT_EQ(grid->Buttons[1], scene.find("btnLevel6"));
    ASSERT_NE(grid->Marker, nullptr);

    // The button's action is bound by name to the component that offers it.
    GameObject* b5 = scene.find("btnLevel5");
    // The action reads the scene's selection, so the selection must be set before the click;
    // without it opened would end as 0.
    scene.setSelected(b5);
    b5->button()->click();
    EXPECT_EQ(grid->opened, 5);

    // Instantiating a template under a parent makes a live, tagged object.
    GameObject& marker = layout.instantiate(*grid->Marker, *chapter2);
    EXPECT_EQ(marker.parent(), chapter2);
    // One, not two: the template's own tag does not count, just that of the object made from it.
    EXPECT_EQ(scene.findAllWithTag("DiffButton").size(), 1u);
}

// Keeps a copy of the fields as they were handed over, so the test can see both the value and the
// JSON type after expansion.
struct Offset : Component {
    nlohmann::json got;
    void configure(const nlohmann::json& fields) override { got = fields; }
};

TEST(Layout, RepeatValuesReachComponentFields)
{
    setLogQuiet(true);
    ComponentRegistry::instance().add<Offset>("TestOffset");
    Scene scene;
    Layout layout(scene);
    // p runs from 0 to 2, so "{2-p}" counts down: Page0 gets 2 and Page2 gets 0. The backslashes
    // in "json" belong to the JSON, which makes that field a text that happens to contain braces.
    ASSERT_TRUE(layout.loadText(R"({"objects": [
        {"name": "Page{p}", "repeat": {"var": "p", "from": 0, "count": 3},
         "components": [{"type": "TestOffset",
                         "fields": {"month": "{2-p}", "title": "Page {p + 1}", "plain": 7,
                                    "json": "{\"a\":{\"b\":1}}"}}]}
      ]})", "pages.json").ok());
    ASSERT_TRUE(layout.build().ok());
    struct Row {
        const char* page;
        int month;
    };
    for (const Row& r : {Row {"Page0", 2}, Row {"Page2", 0}}) {
        const nlohmann::json& f = scene.find(r.page)->getComponent<Offset>()->got;
        // The type is checked before the value, since the text "2" would mean the expression was
        // expanded but not turned into a number.
        ASSERT_TRUE(f["month"].is_number_integer()) << r.page << ": a whole number becomes a number";
        EXPECT_EQ(f["month"].get<int>(), r.month);
        EXPECT_EQ(f["title"], "Page {p + 1}") << "only a field that is wholly one {expr} is expanded";
        EXPECT_EQ(f["plain"], 7);
        EXPECT_EQ(f["json"], R"({"a":{"b":1}})") << "a JSON text stays as written";
    }
}

struct ErrorCase {
    // Becomes part of the test's name, so it must be unique in the suite and hold just letters and
    // digits.
    const char* name;
    const char* text;
    const char* mentions; // what the message must name besides the file
};

class LayoutErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(LayoutErrors, NameTheFileAndTheObject)
{
    setLogQuiet(true);
    // Needed by MissingExplicitRef, which must fail on its reference and not on an unknown
    // component type.
    ComponentRegistry::instance().add<Grid>("TestGrid");
    Scene scene;
    Layout layout(scene);
    Status s = layout.loadText(GetParam().text, "menu.json");
    // A mistake may be caught by loadText or by build. Build runs only after a good load, so the
    // first error is the one examined, and the cases do not fix which step must find it.
    if (s)
        s = layout.build();
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().find("menu.json"), std::string::npos) << s.error();
    EXPECT_NE(s.error().find(GetParam().mentions), std::string::npos) << s.error();
}

// An explicit reference that matches nothing is an error here, while the implicit one in
// Grid::Missing is merely reported. In BadExpression the name cannot be expanded, so the message
// has to quote it as written.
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
    // With k = 3 and j = 7, (k-1)*20+j is 47. Division drops the fraction, so j/2 is 3 and j%2 is
    // 1. The minus in -k+10 applies to k alone, giving 7 and not -13.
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
    // An unknown variable, a division by zero, an open parenthesis, an open brace and an empty
    // expression: each must come back as an error, not as partly expanded text.
    for (const char* bad : {"{x}", "{k/0}", "{(k}", "{k", "{}"})
        EXPECT_FALSE(expandText(bad, vars).ok()) << bad;
}

} // namespace
} // namespace spotdiff

namespace spotdiff {
namespace {

// Has one field for each kind of binding these tests use: an object, a list of objects, a template
// and a colour.
struct Wired : Component {
    GameObject* Title = nullptr;
    std::vector<GameObject*> Rows;
    const Template* Marker = nullptr;
    // Starts black, so a full red channel later proves that the palette entry was bound.
    Color Accent = Color::black();
    void declareFields(FieldBinder& binder) override
    {
        // The order of these calls matters: the test compares unboundFields with its expected
        // names index by index.
        binder.object("Title", Title);
        binder.objects("Rows", Rows);
        binder.prefab("Marker", Marker);
        binder.color("Accent", Accent);
    }
};

// Every kind of field is reported when nothing matches it, and not when "refs" leaves it out on
// purpose with null or when its own name matches.
TEST(LayoutWiring, FieldsThatMatchNothingAreReportedUnlessLeftOut)
{
    setLogQuiet(true);
    ComponentRegistry::instance().add<Wired>("TestWired");
    struct Case {
        const char* name;
        // A piece of JSON put straight into the "components" list: either a bare type name in
        // quotes or an object with "refs".
        const char* component;
        std::vector<std::string> unbound; // the field names reported
    } cases[] = {
        {"NothingMatches", R"("TestWired")", {"Title", "Rows", "Marker", "Accent"}},
        {"LeftOutWithNull", R"({"type": "TestWired", "refs": {"Title": null, "Rows": null, "Marker": null, "Accent": null}})", {}},
        {"SomeLeftOut", R"({"type": "TestWired", "refs": {"Title": null, "Accent": null}})", {"Rows", "Marker"}},
    };
    for (const Case& c : cases) {
        // A new scene and layout for each case, so reports and a "Panel" from the case before
        // cannot be mistaken for this one's.
        Scene scene;
        Layout layout(scene);
        ASSERT_TRUE(layout.loadText(std::string(R"({"objects": [{"name": "Panel", "components": [)") + c.component + "]}]}",
                                    "wired.json").ok());
        Status built = layout.build();
        ASSERT_TRUE(built.ok()) << c.name << ": " << built.error();
        ASSERT_EQ(layout.unboundFields().size(), c.unbound.size()) << c.name;
        for (size_t i = 0; i < c.unbound.size(); ++i) {
            const std::string& line = layout.unboundFields()[i];
            // rfind with position 0 can match at the start alone, so this means "begins with". The
            // comparison stops at "matches no" because what follows may differ with the kind of
            // field.
            EXPECT_EQ(line.rfind("wired.json: object Panel: field " + c.unbound[i] + " matches no", 0), 0u)
                << c.name << ": " << line;
        }
        EXPECT_EQ(scene.find("Panel")->getComponent<Wired>()->Title, nullptr) << c.name;
    }

    // Matched by their own names: nothing to report.
    Scene scene;
    Layout layout(scene);
    // Marker is matched by the template's key, not by its "name", which is "M". Rows is given
    // explicitly because nothing in this layout is called Rows.
    ASSERT_TRUE(layout.loadText(R"({"palette": {"Accent": "#FF0000"}, "templates": {"Marker": {"name": "M"}},
        "objects": [{"name": "Panel", "components": [{"type": "TestWired", "refs": {"Rows": ["Title"]}}],
                     "children": [{"name": "Title"}]}]})", "wired.json").ok());
    ASSERT_TRUE(layout.build().ok());
    // The message after << is evaluated only on failure, so [0] is not read while the list is
    // empty.
    EXPECT_TRUE(layout.unboundFields().empty()) << layout.unboundFields()[0];
    Wired* w = scene.find("Panel")->getComponent<Wired>();
    EXPECT_EQ(w->Title, scene.find("Title"));
    EXPECT_EQ(w->Accent.r, 1.f);
}

// A template made over and over (a marker per difference) reports what it leaves unbound once.
TEST(LayoutWiring, ATemplateMadeAgainReportsItsUnboundFieldsOnce)
{
    setLogQuiet(true);
    ComponentRegistry::instance().add<Wired>("TestWired");
    Scene scene;
    Layout layout(scene);
    // Three of the four fields are left out with null, which leaves Title as the one field that
    // can be reported.
    ASSERT_TRUE(layout.loadText(R"({"templates": {"Widget": {"name": "Widget", "components": [
        {"type": "TestWired", "refs": {"Rows": null, "Marker": null, "Accent": null}}]}},
        "objects": [{"name": "Host"}]})", "widget.json").ok());
    ASSERT_TRUE(layout.build().ok());
    for (int i = 0; i < 3; ++i)
        layout.instantiate(*layout.findTemplate("Widget"), *scene.find("Host"));
    // All three copies exist under the same name, so the single report below does not come from
    // copies being skipped.
    EXPECT_EQ(scene.find("Host")->childCount(), 3u);
    ASSERT_EQ(layout.unboundFields().size(), 1u);
    EXPECT_EQ(layout.unboundFields()[0], "widget.json: object Host/Widget: field Title matches no object");
}

// The worst inputs a layout file can hold: each is refused with the file and the object (or the
// object it would go under) named, without a crash, an overflow or a run-away recursion or allocation.
struct HostileCase {
    const char* name;
    // A std::string rather than a pointer, because several texts are put together at run time and
    // must live as long as the case.
    std::string text;
    std::vector<const char*> mentions;
};

// Repeats open, then middle, then close: nested("(", "1", ")", 2) is "((1))". An empty close
// leaves a plain prefix, as in "--1".
std::string nested(const std::string& open, const std::string& middle, const std::string& close, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += open;
    out += middle;
    for (int i = 0; i < times; ++i)
        out += close;
    return out;
}

// Template T0 holds 30 objects inside one another, the innermost using T1 that holds 30 more.
std::string deepTemplates()
{
    // Depth has to add up across the "use": 30 levels here and 30 more from T1, which a count
    // restarted for each template would miss.
    std::string t0 = nested(R"({"name": "A", "children": [)", R"({"name": "Inner", "use": "T1"})", "]}", 30);
    std::string t1 = nested(R"({"name": "B", "children": [)", R"({"name": "Leaf"})", "]}", 30);
    return R"({"templates": {"T0": )" + t0 + R"(, "T1": )" + t1 + R"(}, "objects": [{"name": "Root", "use": "T0"}]})";
}

// Makes length templates that each use the next, plus a last one that is a plain object:
// templateChain(2) gives T0 -> T1 -> T2. The length must be at least 1, or the text would begin
// with a comma and not be JSON.
std::string templateChain(int length)
{
    std::string templates;
    for (int i = 0; i < length; ++i)
        templates += (i ? ", " : "") + ("\"T" + std::to_string(i) + "\": {\"use\": \"T" + std::to_string(i + 1) + "\"}");
    // Ends the chain in a template that exists, so its length is the reason for refusal and not an
    // unknown name.
    templates += ", \"T" + std::to_string(length) + "\": {\"name\": \"End\"}";
    return R"({"templates": {)" + templates + R"(}, "objects": [{"name": "Host", "children": [{"use": "T0"}]}]})";
}

// The name goes into the JSON unescaped, so it must hold no quotes or backslashes. It sits under
// Panel because a name that cannot be expanded cannot identify its own object.
std::string named(const std::string& name) { return R"({"objects": [{"name": "Panel", "children": [{"name": ")" + name + R"("}]}]})"; }

std::vector<HostileCase> hostileCases()
{
    // The smallest integer is written as -9223372036854775807-1, since its digits without the sign
    // are already out of range. Dividing it by -1 would give one more than the largest integer,
    // and C++ leaves the remainder undefined too. 3037000500 squared is 9223372037000250000, just
    // past the limit. The nested repeats ask for 10000 * 10000 = 100 million objects, which calls
    // for a limit on the total and not just on one count.
    return {
        {"IntegerLiteralOutOfRange", named("Row{99999999999999999999}"), {"Panel", "out of range"}},
        {"SmallestIntegerDividedByMinusOne", named("Row{(-9223372036854775807-1)/-1}"), {"Panel", "out of range"}},
        {"SmallestIntegerModuloMinusOne", named("Row{(-9223372036854775807-1)%-1}"), {"Panel", "out of range"}},
        {"AdditionOverflow", named("Row{9223372036854775807+1}"), {"Panel", "out of range"}},
        {"SubtractionOverflow", named("Row{-9223372036854775807-2}"), {"Panel", "out of range"}},
        {"MultiplicationOverflow", named("Row{3037000500*3037000500}"), {"Panel", "out of range"}},
        {"NegatedSmallestInteger", named("Row{-(-9223372036854775807-1)}"), {"Panel", "out of range"}},
        {"DeepParentheses", named("Row{" + nested("(", "1", ")", 100000) + "}"), {"Panel", "nested deeper"}},
        {"DeepMinusSigns", named("Row{" + nested("-", "1", "", 100000) + "}"), {"Panel", "nested deeper"}},
        // Brackets in comments and strings on the first line do not count: the refusal names line 2.
        {"DeepJson", R"({"objects": [{"name": "Panel", /* )" + std::string(95, '[') + R"( */ "comment": ")" +
                         std::string(95, '[') + "\",\n" + R"("children": [{"comment": )" + nested("[", "", "]", 100000) + "}]}]}",
         {"line 2: nested deeper than"}},
        {"ChildrenNestedThroughTemplates", deepTemplates(), {"Root/A/A", "objects nested deeper"}},
        {"TemplatesThatUseEachOther",
         R"({"templates": {"A": {"use": "B"}, "B": {"use": "A"}}, "objects": [{"name": "Host", "children": [{"use": "A"}]}]})",
         {"Host", "templates use each other: A -> B -> A"}},
        {"TemplateInsideItself",
         R"({"templates": {"Box": {"name": "Box", "children": [{"use": "Box"}]}}, "objects": [{"name": "Host", "children": [{"use": "Box"}]}]})",
         {"Host/Box", "templates use each other: Box -> Box"}},
        {"TemplateChainTooLong", templateChain(40), {"Host", "more than 16 deep"}},
        {"RepeatOfTwoBillion", R"({"objects": [{"name": "Row{k}", "repeat": {"var": "k", "count": 2000000000}}]})", {"repeat", "count"}},
        {"NegativeRepeat", R"({"objects": [{"name": "Row{k}", "repeat": {"var": "k", "count": -1}}]})", {"repeat", "count"}},
        {"RepeatFromAtTheLimit", R"({"objects": [{"name": "Row{k}", "repeat": {"var": "k", "from": 9223372036854775807, "count": 2}}]})", {"from"}},
        {"RepeatFromNotANumber", R"({"objects": [{"name": "Row{k}", "repeat": {"var": "k", "from": "one", "count": 2}}]})", {"from"}},
        {"NestedRepeatsPastTheObjectLimit",
         R"({"objects": [{"name": "Grid", "children": [{"name": "R{i}", "repeat": {"var": "i", "count": 10000},
             "children": [{"name": "C{j}", "repeat": {"var": "j", "count": 10000}}]}]}]})",
         {"Grid/R", "more than 100000 objects"}},
        {"SizeBeyondFloat", R"({"objects": [{"name": "Huge", "size": [1e300, 1]}]})", {"Huge", "out of range"}},
        {"ParentMissingAndNameNotAText", R"({"objects": [{"name": 5, "parent": "Nowhere"}]})", {"Nowhere"}},
        {"RefsNotAnObject", R"({"objects": [{"name": "G", "components": [{"type": "TestWired", "refs": [1]}]}]})", {"G", "refs"}},
    };
}

class LayoutRefusals : public testing::TestWithParam<HostileCase> {};

TEST_P(LayoutRefusals, NameTheFileAndTheObject)
{
    setLogQuiet(true);
    // RefsNotAnObject needs a known type, so that its "refs" is what gets refused.
    ComponentRegistry::instance().add<Wired>("TestWired");
    Scene scene;
    Layout layout(scene);
    Status s = layout.loadText(GetParam().text, "hostile.json");
    if (s)
        s = layout.build();
    ASSERT_FALSE(s.ok());
    // Stricter than in LayoutErrors: the file name must open the message, not just occur in it.
    EXPECT_EQ(s.error().rfind("hostile.json: ", 0), 0u) << s.error();
    // Some inputs are over 100000 characters long, so a message has to shorten what it quotes.
    EXPECT_LT(s.error().size(), 300u) << "a hostile text is quoted in full: " << s.error().substr(0, 300);
    for (const char* m : GetParam().mentions)
        EXPECT_NE(s.error().find(m), std::string::npos) << m << " in: " << s.error();
}

// Uses the case's name as the end of the test's name, so a failure shows which input caused it.
INSTANTIATE_TEST_SUITE_P(Worst, LayoutRefusals, testing::ValuesIn(hostileCases()),
                         [](const testing::TestParamInfo<HostileCase>& param) { return param.param.name; });

// The limits refuse only what is past them.
TEST(LayoutExpressions, TheWholeRangeOfIntegersStillEvaluates)
{
    const std::map<std::string, long long> vars {{"k", 3}};
    // These sit right at the edge: 3037000499 squared still fits, one less than the factor refused
    // above. The remainder takes the sign of the left side: 2^63 leaves 1 when divided by 7, so
    // the smallest integer gives -1.
    const std::pair<const char*, const char*> cases[] = {
        {"{9223372036854775807}", "9223372036854775807"},
        {"{-9223372036854775807-1}", "-9223372036854775808"},
        {"{(-9223372036854775807-1)/1}", "-9223372036854775808"},
        {"{(-9223372036854775807-1)%7}", "-1"},
        {"{3037000499*3037000499}", "9223372030926249001"},
        {"{-(-k)}", "3"},
    };
    for (auto& [text, expected] : cases) {
        auto r = expandText(text, vars);
        ASSERT_TRUE(r.ok()) << text << ": " << r.error();
        EXPECT_EQ(r.value(), expected) << text;
    }
    // One pair of parentheses fewer than kMaxDepth must still work. Taking the constant from
    // LayoutExpression keeps the test in step if the limit changes.
    std::string deepest = "{" + nested("(", "k", ")", LayoutExpression::kMaxDepth - 1) + "}";
    EXPECT_TRUE(expandText(deepest, vars).ok()) << expandText(deepest, vars).error();
}

// A template that holds itself, made while the game runs, leaves a plain object and a logged error.
TEST(Layout, InstantiatingATemplateThatHoldsItselfEnds)
{
    setLogQuiet(true);
    Scene scene;
    Layout layout(scene);
    // Box appears in no entry of "objects", so build succeeds and the loop is first met by
    // instantiate below.
    ASSERT_TRUE(layout.loadText(R"({"templates": {"Box": {"name": "Box", "children": [{"name": "Inner", "use": "Box"}]}},
                                    "objects": [{"name": "Host"}]})", "box.json").ok());
    ASSERT_TRUE(layout.build().ok());
    // instantiate returns a reference, not a Status, so even here the caller must get an object
    // that hangs under Host.
    GameObject& made = layout.instantiate(*layout.findTemplate("Box"), *scene.find("Host"));
    EXPECT_EQ(made.parent(), scene.find("Host"));
    // Allows either no child or a single Inner; what matters is that the expansion stops.
    EXPECT_LE(made.childCount(), 1u);
}

} // namespace
} // namespace spotdiff
