#pragma once
// The screen layout as data. Every *.json file of the layout folder is read at start, in name
// order; each may hold "palette" (named colours), "templates" (object descriptions instantiated by
// the game) and "objects" (built under the canvas, or under "parent"). A file with none of these
// keys is data shared with the tools: it is kept under values()[its file stem].
//
// An object description: name, tag, active, anchor/pivot/pos/size/offsets/scale/rotation, the UI
// parts image/text/button/group/clip/scroll/pages/zoom/slider/animator/audio, "components" (game
// behaviour by registered type, with "fields" and "refs"), "children", "use" (a template, with
// the other keys as overrides) and "repeat" ({"var": "k", "from": 1, "count": 27}: the object is
// made count times, and "{expr}" in its texts is replaced by the value of expr, e.g. "Chapter{k}",
// "btnLevel{(k-1)*20+j}").
//
// References: a component declares its fields with FieldBinder; a field binds to the object of
// the same name (or the name its "refs" give), looked up first inside the same template instance,
// then in the whole tree, shown or not. Button actions bind by name to a component that offers the
// operation: on the object or above it first, then any component in the scene. An error names the
// file and the object.
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Result.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace spotdiff {

class GameObject;
class Scene;
class Layout;

// A named object description that the game instantiates (markers, hearts, icons, ...).
struct Template {
    std::string name;
    std::string file;
    nlohmann::json description;
};

class FieldBinder {
public:
    virtual ~FieldBinder() = default;
    virtual void object(const std::string& field, GameObject*& target) = 0;
    virtual void objects(const std::string& field, std::vector<GameObject*>& target) = 0; // "refs": [names]
    virtual void prefab(const std::string& field, const Template*& target) = 0;
    virtual void color(const std::string& field, Color& target) = 0; // palette entry of that name
};

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static ComponentRegistry& instance();
    void add(const std::string& type, Factory factory) { m_factories[type] = std::move(factory); }
    template <class T>
    void add(const std::string& type)
    {
        add(type, [] { return std::make_unique<T>(); });
    }
    std::unique_ptr<Component> make(const std::string& type) const;
    bool has(const std::string& type) const { return m_factories.count(type) > 0; }

private:
    std::map<std::string, Factory> m_factories;
};

class Layout {
    struct Pending;

public:
    explicit Layout(Scene& scene);
    ~Layout();
    static Layout* current();

    // Reads every layout file of the folder and builds the objects under the canvas.
    Status loadFolder(const std::filesystem::path& folder);
    // Reads one layout text (tests); file names the source in errors.
    Status loadText(const std::string& text, const std::string& file);
    // Builds the objects read so far into the scene, binds them and runs their awake/onEnable.
    Status build();

    const Template* findTemplate(const std::string& name) const;
    // Makes a copy of the template under the parent, wired and live. Never null: an error in the
    // template is logged and leaves an empty object.
    GameObject& instantiate(const Template& prefab, GameObject& parent);

    std::optional<Color> paletteColor(const std::string& key) const;
    void setPaletteColor(const std::string& key, Color color) { m_palette[key] = color; }
    const std::map<std::string, Color>& palette() const { return m_palette; }
    // Layout values for the game (numbers and texts under "values").
    const nlohmann::json& values() const { return m_values; }

private:
    struct Source {
        std::string file;
        nlohmann::json objects;
    };
    Status buildObject(const nlohmann::json& desc, GameObject& parent, const std::string& file,
                       std::map<std::string, long long>& vars, Pending& pending, Activation activation,
                       GameObject** made, bool repeated = false);
    Status applyParts(const nlohmann::json& desc, GameObject& object, const std::string& file,
                      std::map<std::string, long long>& vars, Pending& pending);
    Status resolve(Pending& pending, GameObject* scope);

    Scene& m_scene;
    std::map<std::string, Color> m_palette;
    std::map<std::string, Template> m_templates;
    std::vector<Source> m_sources;
    nlohmann::json m_values = nlohmann::json::object();
    // Templates merged with their overrides, by the description that asked for them.
    std::unordered_map<const nlohmann::json*, nlohmann::json> m_merged;
    Layout* m_previous = nullptr;
};

// Replaces each "{expr}" in text by the integer value of expr over the variables
// (+ - * / % and parentheses). Unknown names or bad expressions leave an error.
Result<std::string> expandText(const std::string& text, const std::map<std::string, long long>& vars);

} // namespace spotdiff
