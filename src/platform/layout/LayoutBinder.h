#pragma once
// Wires a built tree (or a template instance): the handles of the UI parts, the fields each
// component declares, and the button actions. A name is looked up inside the instance being built
// first, then in the whole tree, shown or not. Names the layout gives explicitly ("refs", a scroll
// area's "content", an action) must match; a field left to match by its own name that matches
// nothing is collected in unbound() with its file and object, for the loader to report. A field
// that "refs" gives null is left out on purpose (its screen is not in this layout).
#include "platform/Result.h"
#include "platform/layout/FieldBinder.h"
#include "platform/layout/LayoutContext.h"

#include <string>
#include <vector>

namespace spotdiff {

class Layout;
class Scene;

class LayoutBinder final : public FieldBinder {
public:
    LayoutBinder(Layout& layout, Scene& scene, GameObject* scope) : m_layout(layout), m_scene(scene), m_scope(scope) {}

    Status bind(LayoutWiring& wiring);
    // "file: object Path: field F matches no object", one line per unbound field.
    const std::vector<std::string>& unbound() const { return m_unbound; }

    void object(const std::string& field, GameObject*& target) override;
    void objects(const std::string& field, std::vector<GameObject*>& target) override;
    void prefab(const std::string& field, const Template*& target) override;
    void color(const std::string& field, Color& target) override;

private:
    GameObject* lookup(GameObject* near, const std::string& name) const;
    std::string refName(const std::string& field) const;
    bool leftOut(const std::string& field) const; // "refs" gives it null: bound to nothing on purpose
    std::string expandRef(const nlohmann::json& ref, const std::string& field) const;
    void reportUnbound(const std::string& field, const char* what);
    Status bindActions(LayoutWiring& wiring);

    Layout& m_layout;
    Scene& m_scene;
    GameObject* m_scope;
    const LayoutWiring::ComponentWire* m_wire = nullptr; // the component declaring its fields
    std::vector<std::string> m_unbound;
};

// "Parent/Child/Object" below the canvas, for messages.
std::string layoutObjectPath(const GameObject& object);

} // namespace spotdiff
