#pragma once
// The normal and the dark colour theme. Items lists every UI object to colour with its normal and
// dark colour. The layout's palette names the normal colours and "darkPalette" (under the
// layout's "values") their dark counterparts; every image and text coloured from a palette entry
// that has a dark counterpart becomes an item at wake-up. Explicit items can be added in the
// layout ("fields": {"items": [{"object": name, "normal": "#hex", "dark": "#hex"}]}). Palette entries
// listed under "markup" ("fields": {"markup": ["sunday"]}) are colours that texts write in their
// markup; the dark theme shows them as their dark counterparts.
#include "platform/Component.h"
#include "platform/Geometry.h"

#include <map>
#include <string>
#include <vector>

namespace spotdiff {

class GameObject;

class ThemeManager : public Component {
public:
    struct Item {
        GameObject* uiObj = nullptr;
        Color OrgColor;
        Color DarkColor;
        bool text = false; // colours the text (else the image)
    };

    static ThemeManager* Instance;
    ThemeManager();
    ~ThemeManager() override;

    void configure(const nlohmann::json& fields) override;
    void declareFields(FieldBinder& binder) override;
    void awake() override;
    void onEnable() override;
    void update() override;

    // Applies the stored theme (0 normal, otherwise dark).
    void CheckTheme();
    // Flips the stored theme and applies it.
    void changeTheme();
    bool dark() const;
    // Colours an object made after wake-up (a bubble, a marker) for the current theme.
    void applyTo(GameObject& root) const;

    std::vector<Item> Items;
    GameObject* DarkThemeOn = nullptr;
    GameObject* DarkThemeOff = nullptr;
    // The screen's backdrop (the camera's background colour).
    GameObject* Background = nullptr;
    static constexpr Color kDarkBackground {41 / 255.f, 41 / 255.f, 41 / 255.f, 1};

private:
    void collectItems(GameObject& root, std::vector<Item>& out) const;
    struct ExplicitItem {
        std::string object;
        Color normal;
        Color dark;
    };
    std::vector<ExplicitItem> m_explicit;
    std::vector<std::string> m_markup;
    std::map<std::string, Color> m_dark;
    Color m_normalBackground = Color::white();
    bool m_checked = false;
};

} // namespace spotdiff
