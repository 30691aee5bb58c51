/*
 * Resolves the names that the part readers queued while the tree was built. bind sets the object
 * handles first, then lets each component declare its fields, which calls back into object,
 * objects, prefab and color, and connects the button actions last. m_wire holds the component
 * being served, so those callbacks work only while bind has set it. A wrong explicit name throws
 * and bind turns that into a failed Status; a field unmatched by its own name is only recorded.
 */
#include "platform/layout/LayoutBinder.h"

#include "platform/Button.h"
#include "platform/Layout.h"
#include "platform/Scene.h"

#include <optional>
#include <unordered_map>

namespace spotdiff {

using json = nlohmann::json;

// Puts parent names in front while walking up and leaves out the topmost object: Play inside Menu
// inside the root gives "Menu/Play". The root itself gives its own name.
std::string layoutObjectPath(const GameObject& object)
{
    std::string path = object.name();
    for (const GameObject* p = object.parent(); p && p->parent(); p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

GameObject* LayoutBinder::lookup(GameObject* near, const std::string& name) const
{
    // The order decides between equal names: near and its descendants, then the scope, then the
    // whole scene. A template instance thus finds its own part before one of the same name
    // elsewhere.
    for (GameObject* first : {near, m_scope}) {
        if (!first)
            continue;
        if (first->name() == name)
            return first;
        if (GameObject* o = first->findDescendant(name))
            return o;
    }
    return m_scene.findIncludingInactive(name);
}

Status LayoutBinder::bind(LayoutWiring& wiring)
{
    // The first missing name ends the binding; handles set before it keep their targets.
    for (auto& h : wiring.handles) {
        GameObject* target = lookup(h.object, h.name);
        if (!target)
            return Status::failure(h.file + ": object " + layoutObjectPath(*h.object) + ": \"" + h.what +
                                   "\" names \"" + h.name + "\", which does not exist");
        *h.handle = target;
    }
    for (auto& c : wiring.components) {
        m_wire = &c;
        try {
            c.component->declareFields(*this);
        } catch (const LayoutError& e) {
            // Cleared on this path as well, so no pointer into the wiring remains after bind
            // returns.
            m_wire = nullptr;
            return Status::failure(c.file + ": object " + layoutObjectPath(*c.object) + ": " + e.message);
        }
        m_wire = nullptr;
    }
    return bindActions(wiring);
}

Status LayoutBinder::bindActions(LayoutWiring& wiring)
{
    if (wiring.buttons.empty())
        return Status::success();
    // The scene-wide index costs a walk of every component: build it only when a button's own
    // object and its parents offer no such action (a template instantiated per marker never does).
    std::optional<std::unordered_map<std::string, Component*>> index;
    for (auto& b : wiring.buttons) {
        GameObject& object = b.button->gameObject();
        Component* target = nullptr;
        // The nearest object wins, and within it the first component that offers the action. The
        // break leaves only the inner loop; the test of target ends the climb.
        for (GameObject* o = &object; o && !target; o = o->parent())
            for (auto& c : o->components())
                if (c->hasAction(b.action)) {
                    target = c.get();
                    break;
                }
        if (!target) {
            // Built at most once per call and shared by the remaining buttons.
            if (!index)
                index = m_scene.actionIndex();
            auto it = index->find(b.action);
            if (it != index->end())
                target = it->second;
        }
        if (!target)
            return Status::failure(b.file + ": object " + layoutObjectPath(object) +
                                   ": no component offers the action \"" + b.action + "\"");
        // The listener holds a plain component pointer, so it first asks this handle whether the
        // owning object is still there.
        ObjectHandle owner(&target->gameObject());
        std::string action = b.action;
        b.button->addListener([owner, target, action] {
            if (owner.get())
                target->runAction(action);
        });
    }
    return Status::success();
}

std::string LayoutBinder::expandRef(const json& ref, const std::string& field) const
{
    if (!ref.is_string())
        layoutFail("refs of " + field + " must be names");
    // Uses the variables stored with the component, so a name such as "Slot{p}" is expanded with
    // the values of its own repeat pass.
    auto name = expandText(ref.get<std::string>(), m_wire->vars);
    if (!name.ok())
        layoutFail("\"" + field + "\": " + name.error());
    return name.value();
}

std::string LayoutBinder::refName(const std::string& field) const
{
    // Without an entry in "refs" the field's own name is looked up, so field "title" seeks an
    // object called "title".
    return m_wire->refs.contains(field) ? expandRef(m_wire->refs[field], field) : field;
}

bool LayoutBinder::leftOut(const std::string& field) const
{
    // Only an explicit null counts; a field absent from "refs" is still matched by its own name.
    auto it = m_wire->refs.find(field);
    return it != m_wire->refs.end() && it->is_null();
}

void LayoutBinder::reportUnbound(const std::string& field, const char* what)
{
    m_unbound.push_back(m_wire->file + ": object " + layoutObjectPath(*m_wire->object) + ": field " + field +
                        " matches no " + what);
}

void LayoutBinder::object(const std::string& field, GameObject*& target)
{
    if (leftOut(field)) {
        target = nullptr;
        return;
    }
    bool explicitRef = m_wire->refs.contains(field);
    std::string name = refName(field);
    // No near object is given, so the search starts at the scope rather than at the component's
    // own object.
    target = lookup(nullptr, name);
    if (target)
        return;
    if (explicitRef)
        layoutFail("field " + field + " names \"" + name + "\", which does not exist");
    reportUnbound(field, "object");
}

void LayoutBinder::objects(const std::string& field, std::vector<GameObject*>& target)
{
    target.clear();
    if (leftOut(field))
        return;
    // A list has no fallback to its own name, so without "refs" it stays empty and is recorded as
    // unbound.
    if (!m_wire->refs.contains(field)) {
        reportUnbound(field, "list of objects (it needs \"refs\")");
        return;
    }
    const json& list = m_wire->refs[field];
    if (!list.is_array())
        layoutFail("refs of " + field + " must be a list of names");
    for (auto& n : list) {
        std::string name = expandRef(n, field);
        GameObject* o = lookup(nullptr, name);
        if (!o)
            layoutFail("field " + field + " names \"" + name + "\", which does not exist");
        // Keeps the order of "refs"; a name given twice appears twice.
        target.push_back(o);
    }
}

void LayoutBinder::prefab(const std::string& field, const Template*& target)
{
    if (leftOut(field)) {
        target = nullptr;
        return;
    }
    bool explicitRef = m_wire->refs.contains(field);
    std::string name = refName(field);
    target = m_layout.findTemplate(name);
    if (target)
        return;
    if (explicitRef)
        layoutFail("field " + field + " names template \"" + name + "\", which does not exist");
    reportUnbound(field, "template");
}

void LayoutBinder::color(const std::string& field, Color& target)
{
    // Unlike object and prefab, this leaves the target alone, so the component keeps the colour it
    // already had. An unmatched colour does the same.
    if (leftOut(field))
        return;
    bool explicitRef = m_wire->refs.contains(field);
    std::string key = refName(field);
    if (auto c = m_layout.paletteColor(key)) {
        target = *c;
        return;
    }
    if (explicitRef)
        layoutFail("field " + field + " names palette colour \"" + key + "\", which does not exist");
    reportUnbound(field, "palette colour");
}

} // namespace spotdiff
