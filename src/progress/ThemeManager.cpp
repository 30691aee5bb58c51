/*
 * Recolours the scene's images and texts between a normal and a dark set of colours, following a
 * number kept in the preferences. configure stores the explicit entries by name, awake turns them
 * and the palette-coloured objects into Items, and CheckTheme walks that list. awake has to run
 * before CheckTheme, since it fills the dark palette and saves the backdrop's normal colour.
 * Objects created later go through applyTo, which uses the same collection and colouring steps on
 * a list of its own.
 */
#include "progress/ThemeManager.h"

#include "core/Prefs.h"
#include "core/ProgressKeys.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Text.h"
#include "progress/GameManager.h"

#include <nlohmann/json.hpp>

namespace spotdiff {

ThemeManager* ThemeManager::Instance = nullptr;

ThemeManager::ThemeManager()
{
    Instance = this;
    bindAction("changeTheme", [this] { changeTheme(); });
}

ThemeManager::~ThemeManager()
{
    // The markup colours are shared by all texts, so only the manager that is still current resets
    // them; one already replaced leaves its successor's colours alone.
    if (Instance == this) {
        Instance = nullptr;
        Text::setMarkupColors({});
    }
}

void ThemeManager::configure(const nlohmann::json& fields)
{
    if (fields.contains("markup") && fields["markup"].is_array())
        for (auto& key : fields["markup"])
            if (key.is_string())
                m_markup.push_back(key.get<std::string>());
    if (!fields.contains("items"))
        return;
    for (auto& entry : fields["items"]) {
        auto normal = Color::fromHex(entry.value("normal", std::string()));
        auto darkColor = Color::fromHex(entry.value("dark", std::string()));
        if (!normal || !darkColor || !entry.contains("object")) {
            logError("theme item " + entry.dump() + " needs object, normal and dark");
            continue;
        }
        // Only the name is kept here; awake looks the object up in the scene.
        m_explicit.push_back({entry["object"].get<std::string>(), *normal, *darkColor});
    }
}

void ThemeManager::declareFields(FieldBinder& binder)
{
    binder.object("DarkThemeOn", DarkThemeOn);
    binder.object("DarkThemeOff", DarkThemeOff);
    binder.object("Background", Background);
}

// Walks the tree from root, parents before children. A colour key counts only if it has both a
// palette entry and a dark counterpart, so m_dark must be filled first. An object with a keyed
// image and a keyed text yields two items.
void ThemeManager::collectItems(GameObject& root, std::vector<Item>& out) const
{
    auto add = [&](const std::string& key, bool text) {
        auto dark = m_dark.find(key);
        Layout* layout = Layout::current();
        auto normal = layout ? layout->paletteColor(key) : std::nullopt;
        if (dark != m_dark.end() && normal)
            out.push_back({&root, *normal, dark->second, text});
    };
    if (root.image() && !root.image()->colorKey.empty())
        add(root.image()->colorKey, false);
    if (root.text() && !root.text()->colorKey.empty())
        add(root.text()->colorKey, true);
    for (auto& child : root.children())
        collectItems(*child, out);
}

void ThemeManager::awake()
{
    Instance = this;
    m_dark.clear();
    if (Layout* layout = Layout::current()) {
        const nlohmann::json& values = layout->values();
        if (values.contains("darkPalette"))
            for (auto& [key, hex] : values["darkPalette"].items()) {
                auto c = hex.is_string() ? Color::fromHex(hex.get<std::string>()) : std::nullopt;
                if (c)
                    m_dark[key] = *c;
                else
                    logError("darkPalette: \"" + key + "\" is not a colour");
            }
    }
    // Saved before CheckTheme first paints the backdrop, as the normal colour could not be read
    // back from a dark one.
    if (Background && Background->image())
        m_normalBackground = Background->image()->color;
    Items.clear();
    collectItems(scene().root(), Items);
    for (auto& e : m_explicit) {
        GameObject* o = scene().findIncludingInactive(e.object);
        if (!o) {
            logError("theme item " + e.object + " does not exist");
            continue;
        }
        // Explicit items follow the palette ones, so where both name the same image or text the
        // explicit colour is applied last and wins. The text is chosen only when the object has no
        // image.
        Items.push_back({o, e.normal, e.dark, !o->image() && o->text()});
    }
    setProcess(true);
}

void ThemeManager::onEnable()
{
    // Enabling the object again does not repeat the first pass; later changes come through
    // changeTheme or a direct CheckTheme.
    if (m_checked)
        return;
    m_checked = true;
    CheckTheme();
}

bool ThemeManager::dark() const
{
    return prefs::getInt(keys::kThemeID) != 0;
}

namespace {

void colour(const ThemeManager::Item& item, bool dark)
{
    if (!item.uiObj)
        return;
    Color c = dark ? item.DarkColor : item.OrgColor;
    if (!item.text && item.uiObj->image())
        item.uiObj->image()->color = c;
    else if (item.uiObj->text())
        item.uiObj->text()->setColor(c);
}

} // namespace

void ThemeManager::CheckTheme()
{
    bool isDark = dark();
    // The backdrop: the layout's own colour in the normal theme, a near-black grey in the dark one.
    if (Background && Background->image())
        Background->image()->color = isDark ? kDarkBackground : m_normalBackground;
    // The backdrop already has its colour from above, and an item for it would paint over that.
    for (auto& item : Items)
        if (item.uiObj != Background)
            colour(item, isDark);
    // The game screen's notch is coloured by the level set-up and reset from these two colours.
    if (GameManager* gm = GameManager::Instance) {
        Layout* layout = Layout::current();
        auto dark = m_dark.find("TopNotchColor");
        auto normal = layout ? layout->paletteColor("TopNotchColor") : std::nullopt;
        if (dark != m_dark.end() && normal) {
            gm->TopNotchColor = isDark ? dark->second : *normal;
            // In the dark theme both notch colours are the same; in the normal one the play colour
            // is white instead of the palette entry.
            gm->TopNotchPlayColor = isDark ? dark->second : Color::white();
        }
    }
    // Each pair maps a normal colour to its dark one. The list stays empty in the normal theme,
    // which removes the pairs set by an earlier dark pass.
    std::vector<std::pair<Color, Color>> markup;
    if (isDark)
        for (const std::string& key : m_markup) {
            auto dark = m_dark.find(key);
            Layout* layout = Layout::current();
            auto normal = layout ? layout->paletteColor(key) : std::nullopt;
            if (dark != m_dark.end() && normal)
                markup.emplace_back(*normal, dark->second);
            else
                logError("theme markup colour \"" + key + "\" needs a palette entry and a dark counterpart");
        }
    Text::setMarkupColors(std::move(markup));
    if (DarkThemeOff)
        DarkThemeOff->setActive(!isDark);
    if (DarkThemeOn)
        DarkThemeOn->setActive(isDark);
}

void ThemeManager::changeTheme()
{
    // A stored 0 becomes 1, and any other value becomes 0.
    prefs::setInt(keys::kThemeID, prefs::getInt(keys::kThemeID) == 0 ? 1 : 0);
    CheckTheme();
}

// The objects are not added to Items, so a later CheckTheme does not recolour them and no pointer
// to them is kept.
void ThemeManager::applyTo(GameObject& root) const
{
    std::vector<Item> items;
    collectItems(root, items);
    bool isDark = dark();
    for (auto& item : items)
        colour(item, isDark);
}

void ThemeManager::update()
{
    if (Services::get().developer && Input::instance().keyDown("T"))
        changeTheme();
}

} // namespace spotdiff
