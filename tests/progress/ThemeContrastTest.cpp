// Every text of every screen, panel and template stays readable in both themes: its colour against
// what is drawn under it (the shapes of the object and its ancestors, blended over the screen's
// backdrop) keeps a contrast ratio of at least 3:1, the usual floor for large and bold text.
#include "support/GameHarness.h"

#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Layout.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "progress/ThemeManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace spotdiff::test {
namespace {

float luminance(Color c)
{
    auto channel = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

float contrast(Color a, Color b)
{
    float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color over(Color top, Color under)
{
    float a = top.a;
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}

// The names of every template of the layout files.
std::vector<std::string> templateNames()
{
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(Game::defaultResourceDir() / "layout")) {
        std::ifstream in(entry.path());
        nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
        if (file.is_object() && file.contains("templates"))
            for (auto& [name, _] : file["templates"].items())
                names.push_back(name);
    }
    return names;
}

// Marks that are faint on purpose: a lost heart, and the rating stars, gold by convention.
bool faintByDesign(const GameObject& o)
{
    return o.name() == "Empty" || o.name() == "RateStars";
}

// Texts drawn on a picture (thumbnails, level pictures) have no colour to compare against.
struct Walk {
    std::vector<std::string> failures;
    int checked = 0;

    void visit(const GameObject& o, Color under, bool onPicture, const std::string& path)
    {
        if (const Image* image = o.image(); image && image->enabled() && image->visible && image->shape != ImageShape::Ring) {
            if (image->picture)
                onPicture = true;
            else
                under = over(image->color, under);
        }
        if (const Text* text = o.text(); text && !text->text().empty() && !onPicture && !faintByDesign(o)) {
            Color ink = over(text->color(), under);
            float ratio = contrast(ink, under);
            ++checked;
            if (ratio < 3) {
                std::ostringstream line;
                line << path << " \"" << text->text() << "\": " << ratio << ":1";
                failures.push_back(line.str());
            }
        }
        // A child is drawn over its shown earlier siblings too (a highlight behind a label).
        for (size_t i = 0; i < o.childCount(); ++i) {
            const GameObject& child = *o.child(i);
            Color childUnder = under;
            for (size_t j = 0; j < i; ++j) {
                const GameObject& sibling = *o.child(j);
                const Image* image = sibling.image();
                if (sibling.activeSelf() && image && image->enabled() && image->visible && !image->picture &&
                    image->shape != ImageShape::Ring && sibling.worldBounds().contains(child.worldBounds().center()))
                    childUnder = over(image->color, childUnder);
            }
            visit(child, childUnder, onPicture, path + "/" + child.name());
        }
    }
};

TEST(Theme, EveryTextReadsInBothThemes)
{
    for (int theme : {0, 1}) {
        SCOPED_TRACE(theme ? "dark theme" : "normal theme");
        HarnessOptions o;
        o.prefs = {{"ThemeID", theme}};
        GameHarness h(o);
        ThemeManager* manager = ThemeManager::Instance;
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(manager->Background, nullptr);
        Color backdrop = manager->Background->image()->color;
        Walk walk;
        // The screens and panels, shown or not, then every template as it is made (themed as the
        // game themes what it makes after start).
        for (auto& child : h.scene().root().children())
            walk.visit(*child, backdrop, false, child->name());
        std::vector<std::string> names = templateNames();
        EXPECT_FALSE(names.empty());
        for (const std::string& name : names) {
            const Template* prefab = Layout::current()->findTemplate(name);
            ASSERT_NE(prefab, nullptr) << name;
            GameObject& made = Layout::current()->instantiate(*prefab, h.scene().root());
            manager->applyTo(made);
            walk.visit(made, backdrop, false, "template " + name);
            made.destroy();
        }
        EXPECT_GT(walk.checked, 100);
        for (const std::string& failure : walk.failures)
            ADD_FAILURE() << failure;
    }
}

} // namespace
} // namespace spotdiff::test
