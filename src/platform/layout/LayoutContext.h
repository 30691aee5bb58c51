#pragma once
// What reading one object description needs: the layout (palette, templates), the file named in
// errors, the repeat variables of "{expr}" texts, the object being built, and the list of
// references left to wire once the whole tree exists. The readers of the UI parts get one.
//
// NOTE: a reading error is thrown as LayoutError and caught where the object is built, which adds
// the file and the object's path; nothing outside the loader sees it.
#include "platform/GameObject.h"
#include "platform/layout/LayoutExpression.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace spotdiff {

class Button;
class Component;
class Layout;

struct LayoutError {
    std::string message;
};

[[noreturn]] void layoutFail(std::string message);

// References of a tree (or a template instance) that can be bound only once all of it is built.
struct LayoutWiring {
    struct ComponentWire {
        Component* component;
        nlohmann::json refs;
        GameObject* object;
        std::string file;
        LayoutVars vars;
    };
    struct ButtonWire {
        Button* button;
        std::string action;
        std::string file;
    };
    struct HandleWire {
        ObjectHandle* handle;
        std::string name;
        GameObject* object; // the owner: its subtree is searched first
        std::string file;
        const char* what;
    };
    std::vector<ComponentWire> components;
    std::vector<ButtonWire> buttons;
    std::vector<HandleWire> handles;
};

class LayoutContext {
public:
    LayoutContext(Layout& layout, const std::string& file, const LayoutVars& vars, LayoutWiring& wiring,
                  GameObject& object)
        : m_layout(layout), m_file(file), m_vars(vars), m_wiring(wiring), m_object(object)
    {
    }

    Layout& layout() const { return m_layout; }
    const std::string& file() const { return m_file; }
    const LayoutVars& vars() const { return m_vars; }
    LayoutWiring& wiring() const { return m_wiring; }
    GameObject& object() const { return m_object; }

    // A text with its "{expr}" parts expanded.
    std::string string(const nlohmann::json& v, const char* what) const;
    // "#RRGGBB", "#RRGGBBAA" or "@palette-key"; key receives the palette key when there is one.
    Color color(const nlohmann::json& v, std::string* key) const;
    // Binds target, once the tree is built, to the object that part[key] names (when it names one).
    void handle(ObjectHandle& target, const nlohmann::json& part, const char* key) const;
    // Adds a component made by the registry to the object.
    Component& attach(std::unique_ptr<Component> component) const;

    static float number(const nlohmann::json& v, const char* what); // finite and within float range
    static Vec2 vec2(const nlohmann::json& v, const char* what);    // a number or [x, y]
    static bool boolean(const nlohmann::json& v, const char* what);
    // Refuses a part that is not an object or holds a key not in allowed.
    static void checkKeys(const nlohmann::json& part, const char* partName, std::initializer_list<const char*> allowed);

private:
    Layout& m_layout;
    const std::string& m_file;
    const LayoutVars& m_vars;
    LayoutWiring& m_wiring;
    GameObject& m_object;
};

} // namespace spotdiff
