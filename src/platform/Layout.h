#pragma once
// The screen layout as data. Every *.json file of the layout folder is read at start, in name
// order; each may hold "palette" (named colours), "templates" (object descriptions instantiated by
// the game or used by other objects) and "objects" (built under the canvas, or under "parent"). A
// file with none of these keys is data shared with the tools: it is kept under values()[its stem].
//
// An object description: name, tag, active, anchor/pivot/pos/size/offsets/scale/rotation, the UI
// parts image/text/button/group/clip/scroll/pages/zoom/slider/animator/audio (layout/*Part.cpp),
// "components" (game behaviour by registered type, with "fields" and "refs"), "children", "use" (a
// template, with the other keys as overrides: parts merge key by key, children are appended) and
// "repeat" ({"var": "k", "from": 1, "count": 27}: the object is made count times, and "{expr}" in
// its texts is replaced by the value of expr, e.g. "Chapter{k}", "btnLevel{(k-1)*20+j}"; a
// component field that is wholly one "{expr}" too, as a number when it is a whole number).
//
// References (layout/LayoutBinder.h): a component declares its fields with FieldBinder; a field
// binds to the object of the same name (or the name its "refs" give). Button actions bind by name
// to a component that offers the operation: on the object or above it first, then any component
// in the scene. A field that matches nothing is reported when the layout is built.
//
// Reading is total: any input ends in a built tree or in an error that names the file and the
// object, within the limits below; nothing throws out of the loader or recurses without bound.
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Result.h"
#include "platform/layout/ComponentRegistry.h"
#include "platform/layout/FieldBinder.h"
#include "platform/layout/LayoutExpression.h"
#include "platform/layout/Template.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace spotdiff {

class Scene;
struct LayoutWiring;

class Layout {
public:
    static constexpr int kMaxJsonDepth = 96;       // arrays and objects inside one another in a file
    static constexpr int kMaxObjectDepth = 48;     // objects under one another ("children", templates' too)
    static constexpr int kMaxTemplateDepth = 16;   // templates that use templates
    static constexpr long long kMaxRepeat = 10000; // a "repeat" count
    static constexpr long long kMaxObjects = 100000; // objects one build() or instantiate() may make

    explicit Layout(Scene& scene);
    ~Layout();
    static Layout* current();

    // Reads every layout file of the folder and builds the objects under the canvas.
    Status loadFolder(const std::filesystem::path& folder);
    // Reads one layout text; file names the source in errors. Nothing is built before build().
    Status loadText(std::string_view text, const std::string& file);
    // Builds the objects read so far into the scene, binds them and runs their awake/onEnable.
    // Fields that matched nothing are logged, one line each, and kept in unboundFields().
    Status build();
    // "file: object Path: field F matches no object" for every field left unbound so far.
    const std::vector<std::string>& unboundFields() const { return m_unbound; }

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
    struct BuildState; // one build() or instantiate() in progress
    // A description with the templates it uses merged in; chain names them, the one used first.
    struct Merged {
        nlohmann::json description;
        std::vector<std::string> chain;
    };
    Status buildObject(const nlohmann::json& desc, GameObject& parent, BuildState& state, const LayoutVars& vars,
                       Activation activation, GameObject** made, int depth);
    Status buildOne(const nlohmann::json& desc, const std::vector<std::string>& templates, GameObject& parent,
                    BuildState& state, const LayoutVars& vars, Activation activation, GameObject** made, int depth);
    const Merged* mergeTemplates(const nlohmann::json& desc, BuildState& state, std::string& error);
    void applyParts(const nlohmann::json& desc, GameObject& object, BuildState& state, const LayoutVars& vars);
    Status bind(LayoutWiring& wiring, GameObject* scope);

    Scene& m_scene;
    std::map<std::string, Color> m_palette;
    std::map<std::string, Template> m_templates;
    std::vector<Source> m_sources;
    nlohmann::json m_values = nlohmann::json::object();
    // Templates merged with their overrides, by the description that asked for them.
    std::unordered_map<const nlohmann::json*, Merged> m_merged;
    std::vector<std::string> m_unbound;
    Layout* m_previous = nullptr;
};

} // namespace spotdiff
