// Every text of every screen, panel and template stays readable in both themes: its colour against
// what is drawn where it stands (the shapes of its ancestors and of the layers beside and over it,
// blended over the screen's backdrop) keeps a contrast ratio of at least 4.5:1.
#include "support/GameHarness.h"

#include "platform/GameObject.h"
#include "platform/Button.h"
#include "platform/CanvasGroup.h"
#include "platform/Image.h"
#include "platform/Layout.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "progress/ThemeManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <optional>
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

// Marks that are faint on purpose: a lost heart, the rating stars, gold by convention, the game's
// logotype, and the label of a button that cannot be pressed (a calendar day still to come).
bool faintByDesign(const GameObject& o)
{
    if (o.name() == "Empty" || o.name() == "RateStars" || o.name() == "Logo")
        return true;
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->button() && !p->button()->interactable)
            return true;
    return false;
}

bool isAncestorOrSelf(const GameObject* a, const GameObject* o)
{
    for (; o; o = o->parent())
        if (o == a)
            return true;
    return false;
}

// What a text is read against: every shape drawn where the text's centre is, in draw order,
// whether it belongs to an ancestor or to a sibling layer (a card beside, a shade over it). The
// text is checked as if its own screen or panel showed; the other objects count as they stand
// (shown or hidden, faded by their opacity groups). A picture under the point leaves nothing to
// compare with, unless a solid shape covers it again.
struct Walk {
    std::vector<const GameObject*> layers; // in draw order: an object's image, its text, its children
    std::vector<std::string> failures;
    int checked = 0;

    void collect(const GameObject& o)
    {
        if (o.destroyed())
            return;
        layers.push_back(&o);
        for (auto& child : o.children())
            collect(*child);
    }

    // The highest object on the text's own line (itself included) that is hidden; nullptr when
    // the whole line shows.
    static const GameObject* hiddenPart(const GameObject& text)
    {
        const GameObject* hidden = nullptr;
        for (const GameObject* o = &text; o; o = o->parent())
            if (!o->activeSelf())
                hidden = o;
        return hidden;
    }

    // The opacity with which `layer` is drawn while `text` shows; 0 when it is not drawn. A text
    // in a hidden part (a closed panel, a mark of one state) is read as that part would show:
    // against its own shapes and those it lies on, not against whatever is up beside it now.
    static float opacityBeside(const GameObject& layer, const GameObject& text, const GameObject* hidden)
    {
        if (isAncestorOrSelf(&layer, &text))
            return 1;
        if (hidden && !isAncestorOrSelf(hidden, &layer))
            return 0;
        float alpha = 1;
        for (const GameObject* o = &layer; o && !isAncestorOrSelf(o, &text); o = o->parent()) {
            if (!o->activeSelf())
                return 0;
            if (const CanvasGroup* g = o->group(); g && g->enabled())
                alpha *= g->alpha;
        }
        return alpha;
    }

    static bool covers(const GameObject& o, Vec2 p)
    {
        if (!o.worldBounds().contains(p))
            return false;
        if (o.image()->shape != ImageShape::Ellipse)
            return true;
        Rect b = o.worldBounds();
        float dx = (p.x - (b.x + b.w / 2)) / (b.w / 2), dy = (p.y - (b.y + b.h / 2)) / (b.h / 2);
        return dx * dx + dy * dy <= 1;
    }

    void check(const Color& backdrop, const std::string& prefix)
    {
        for (size_t t = 0; t < layers.size(); ++t) {
            const GameObject& o = *layers[t];
            const Text* text = o.text();
            if (!text || text->text().empty() || faintByDesign(o))
                continue;
            const Vec2 p = o.worldBounds().center();
            const GameObject* hidden = hiddenPart(o);
            std::optional<Color> under = backdrop; // empty while a picture shows there
            // Every colour the text is written in: its own and those of its markup, as shown.
            std::vector<Color> inks;
            for (const TextRun& run : Text::parseMarkup(text->text(), text->color()))
                inks.push_back(run.color);
            std::vector<Color> written = inks;
            bool inkDrawn = false;
            for (size_t i = 0; i < layers.size(); ++i) {
                const GameObject& layer = *layers[i];
                const Image* image = layer.image();
                const bool drawn = image && image->enabled() && image->visible && image->shape != ImageShape::Ring &&
                                   covers(layer, p);
                const float alpha = drawn ? opacityBeside(layer, o, hidden) : 0;
                if (alpha > 0.001f) {
                    if (image->picture) {
                        under.reset(); // a picture: and one over the text hides it
                        if (inkDrawn)
                            break;
                    } else {
                        Color shade = image->color;
                        shade.a *= alpha;
                        if (inkDrawn && shade.a >= 0.999f) {
                            under.reset(); // covered by a solid shape (a lock over a mark): not shown
                            break;
                        }
                        if (inkDrawn)
                            for (Color& ink : inks)
                                ink = over(shade, ink);
                        if (under)
                            under = over(shade, *under);
                        else if (!inkDrawn && shade.a >= 0.999f)
                            under = shade; // a solid shape over the picture
                    }
                }
                if (i == t) { // the object's own image is drawn just before its text
                    if (under)
                        for (size_t k = 0; k < inks.size(); ++k)
                            inks[k] = over(written[k], *under);
                    inkDrawn = true;
                }
            }
            if (!under)
                continue; // on a picture
            ++checked;
            for (Color ink : inks)
                if (const float ratio = contrast(ink, *under); ratio < 4.5f) {
                    std::ostringstream line;
                    line << prefix << pathOf(o) << " \"" << text->text() << "\": " << ratio << ":1";
                    failures.push_back(line.str());
                }
        }
    }

    static std::string pathOf(const GameObject& o)
    {
        std::string path = o.name();
        for (const GameObject* p = o.parent(); p && p->parent(); p = p->parent())
            path = p->name() + "/" + path;
        return path;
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
        walk.collect(h.scene().root());
        walk.check(backdrop, "");
        int lockedNumbers = 0; // (the walk sees a locked level's number under its shade)
        for (const GameObject* layer : walk.layers)
            if (layer->name() == "Number" && layer->parent()->findChild("Locked") &&
                layer->parent()->findChild("Locked")->activeSelf())
                ++lockedNumbers;
        EXPECT_GT(lockedNumbers, 100);
        std::vector<std::string> names = templateNames();
        EXPECT_FALSE(names.empty());
        for (const std::string& name : names) {
            const Template* prefab = Layout::current()->findTemplate(name);
            ASSERT_NE(prefab, nullptr) << name;
            GameObject& made = Layout::current()->instantiate(*prefab, h.scene().root());
            manager->applyTo(made);
            Walk one;
            one.collect(made);
            one.check(backdrop, "template " + name + ": ");
            walk.checked += one.checked;
            walk.failures.insert(walk.failures.end(), one.failures.begin(), one.failures.end());
            made.destroy();
        }
        EXPECT_GT(walk.checked, 100);
        for (const std::string& failure : walk.failures)
            ADD_FAILURE() << failure;
    }
}

} // namespace
} // namespace spotdiff::test
