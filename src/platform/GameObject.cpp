/*
 * Keeps one object of the scene tree consistent while its name, tag, active flag, parent,
 * components and lifetime change. Changes are reported to the Scene, which is handed ids, index
 * updates, component registrations and destroy requests. Activity, opacity and world transforms
 * are not cached: each query walks the parent links, so moving or hiding a parent needs no update
 * below it. Lifecycle notices go out only when the state in the hierarchy really flips, which is
 * why setActive and setParent compare activeInHierarchy before and after. Destruction has two
 * stages, a mark that hides the subtree from lookups and a later destructor that unregisters it.
 */
#include "platform/GameObject.h"

#include "platform/Button.h"
#include "platform/CanvasGroup.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/Text.h"

#include <algorithm>
#include <cassert>

namespace spotdiff {

GameObject::GameObject(Scene& scene, std::string name) : m_scene(scene), m_name(std::move(name))
{
    m_id = m_scene.registerObject(*this);
}

GameObject::~GameObject()
{
    // Children first, so that their components see a consistent parent while going.
    m_children.clear();
    // Unregistering comes before the clear, while each component still exists for the scene to
    // look at.
    for (auto& c : m_components)
        m_scene.unregisterComponent(*c);
    m_components.clear();
    m_scene.unregisterObject(*this);
}

void GameObject::setName(std::string name)
{
    if (name == m_name)
        return;
    // The old name is kept because indexName runs after m_name has changed and needs both to move
    // the entry.
    std::string old = std::move(m_name);
    m_name = std::move(name);
    m_scene.indexName(*this, old);
}

void GameObject::setTag(std::string tag)
{
    if (tag == m_tag)
        return;
    std::string old = std::move(m_tag);
    m_tag = std::move(tag);
    m_scene.indexTag(*this, old);
}

bool GameObject::activeInHierarchy() const
{
    for (const GameObject* o = this; o; o = o->m_parent)
        if (!o->m_active)
            return false;
    return true;
}

bool GameObject::isShown() const
{
    if (m_destroyed)
        return false;
    for (const GameObject* o = this; o; o = o->m_parent) {
        if (!o->m_active)
            return false;
        // One group at alpha 0 makes the whole groupAlpha product 0, so the walk can stop here.
        if (o->m_group && o->m_group->alpha <= 0)
            return false;
    }
    return true;
}

float GameObject::groupAlpha() const
{
    // Stays 1 when there is no group on the way up. Two nested groups at 0.5 give 0.25. Active
    // flags play no part here.
    float alpha = 1;
    for (const GameObject* o = this; o; o = o->m_parent)
        if (o->m_group)
            alpha *= o->m_group->alpha;
    return alpha;
}

void GameObject::setActive(bool active)
{
    if (active == m_active)
        return;
    // Both readings are needed: under an inactive parent, switching this flag gives false before
    // and false after, so no component is told anything.
    bool wasActive = activeInHierarchy();
    m_active = active;
    bool isActive = activeInHierarchy();
    if (m_live && wasActive != isActive)
        propagateActive(isActive);
}

void GameObject::propagateActive(bool becameActive)
{
    // Called on the object whose state in the hierarchy changed; below it, only objects whose own
    // flag is on change state with their parent.
    for (auto& c : m_components) {
        if (becameActive)
            m_scene.componentBecameActive(*c);
        else
            m_scene.componentBecameInactive(*c);
    }
    // Goes by index and reads the size afresh on each turn, so no iterator is held across the
    // recursive calls, which may run hooks that add children.
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i]->m_active)
            m_children[i]->propagateActive(becameActive);
}

GameObject* GameObject::findChild(std::string_view name) const
{
    for (auto& c : m_children)
        if (!c->m_destroyed && c->m_name == name)
            return c.get();
    return nullptr;
}

// Depth first: a child is tested before its own subtree, and that subtree before the next sibling.
// A destroyed child is skipped together with all that hangs below it.
GameObject* GameObject::findDescendant(std::string_view name) const
{
    for (auto& c : m_children) {
        if (c->m_destroyed)
            continue;
        if (c->m_name == name)
            return c.get();
        if (GameObject* found = c->findDescendant(name))
            return found;
    }
    return nullptr;
}

GameObject& GameObject::addChild(std::string name, Activation activation)
{
    auto child = std::make_unique<GameObject>(m_scene, std::move(name));
    // Taken before the move: the unique_ptr changes hands but the object stays at its address, so
    // the reference holds.
    GameObject& ref = *child;
    ref.m_parent = this;
    m_children.push_back(std::move(child));
    // A child under a parent that is not live stays out of the lifecycle even with
    // Activation::Now.
    ref.m_live = m_live && activation == Activation::Now;
    return ref;
}

void GameObject::setParent(GameObject* parent, bool keepWorldPosition)
{
    assert(parent && parent != this && !parent->isDescendantOf(this));
    // A root has no sibling list to be taken from, so it stays a root. Naming the current parent
    // again also leaves the sibling order alone.
    if (!m_parent || parent == m_parent)
        return;
    // Position and activity must be read while the old parent is still linked, since both are
    // computed through it.
    Vec2 world = worldPosition();
    bool wasActive = activeInHierarchy();
    auto& siblings = m_parent->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == this; });
    // Ownership is taken out first; erasing a slot that still owned this object would delete it in
    // the middle of its own method.
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings.erase(it);
    m_parent = parent;
    parent->m_children.push_back(std::move(self));
    // Has to follow the relinking, because the new local position is worked out against the new
    // parent.
    if (keepWorldPosition)
        setWorldPosition(world);
    bool isActive = activeInHierarchy();
    if (m_live && wasActive != isActive)
        propagateActive(isActive);
}

int GameObject::siblingIndex() const
{
    if (!m_parent)
        return 0;
    auto& siblings = m_parent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    // A root answers 0 as well, so 0 alone does not prove that there is a parent.
    return 0;
}

void GameObject::setSiblingIndex(int index)
{
    if (!m_parent)
        return;
    auto& siblings = m_parent->m_children;
    int current = siblingIndex();
    std::unique_ptr<GameObject> self = std::move(siblings[static_cast<size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    // The index counts positions after this object has been removed. With A, B, C, moving A to 1
    // inserts it into B, C and gives B, A, C. Negative values become 0, and large ones, such as
    // the one from setAsLastSibling, become the end.
    size_t target = std::min(static_cast<size_t>(std::max(index, 0)), siblings.size());
    siblings.insert(siblings.begin() + static_cast<long>(target), std::move(self));
}

bool GameObject::isDescendantOf(const GameObject* ancestor) const
{
    for (const GameObject* o = m_parent; o; o = o->m_parent)
        if (o == ancestor)
            return true;
    return false;
}

void GameObject::destroy()
{
    if (m_destroyed)
        return;
    // Only the top of the subtree is queued; descendants are just marked, and a later destroy() on
    // one of them returns early.
    m_scene.queueDestroy(*this);
    markDestroyed();
}

void GameObject::markDestroyed()
{
    m_destroyed = true;
    for (auto& c : m_children)
        c->markDestroyed();
}

void GameObject::destroyChildren()
{
    for (auto& c : m_children)
        c->destroy();
}

void GameObject::attach(std::unique_ptr<Component> component)
{
    // The owner is set before the scene hears of the component, so hooks can already reach their
    // object.
    component->m_object = this;
    Component& ref = *component;
    // Each shortcut points to the component of its type attached last, whereas getComponent
    // returns the first.
    if (auto* p = dynamic_cast<Image*>(&ref))
        m_image = p;
    if (auto* p = dynamic_cast<Text*>(&ref))
        m_text = p;
    if (auto* p = dynamic_cast<Button*>(&ref))
        m_button = p;
    if (auto* p = dynamic_cast<CanvasGroup*>(&ref))
        m_group = p;
    // Stored before it is registered or activated, so that getComponent finds it from within its
    // own hooks.
    m_components.push_back(std::move(component));
    m_scene.registerComponent(ref);
    if (m_live && activeInHierarchy())
        m_scene.componentBecameActive(ref);
}

Vec2 GameObject::parentSize() const
{
    return m_parent ? m_parent->size() : Vec2 {kCanvasWidth, kCanvasHeight};
}

Vec2 GameObject::localPosition() const
{
    if (!m_parent)
        return m_rect.anchoredPosition;
    return m_rect.localPosition(m_parent->size(), m_parent->m_rect.pivot);
}

void GameObject::setLocalPosition(Vec2 position)
{
    if (!m_parent) {
        m_rect.anchoredPosition = position;
        return;
    }
    m_rect.setLocalPosition(position, m_parent->size(), m_parent->m_rect.pivot);
}

Affine GameObject::worldTransform() const
{
    if (!m_parent)
        return Affine::translate(m_rect.anchoredPosition) * Affine::scale(m_rect.scale);
    // The local transform is on the right and so acts first; the parents' transforms follow, up to
    // the root.
    return m_parent->worldTransform() * m_rect.localTransform(m_parent->size(), m_parent->m_rect.pivot);
}

void GameObject::setWorldPosition(Vec2 position)
{
    if (!m_parent) {
        m_rect.anchoredPosition = position;
        return;
    }
    setLocalPosition(m_parent->worldToLocal(position));
}

Rect GameObject::worldBounds() const
{
    Affine t = worldTransform();
    Rect r = localRect();
    // All four corners are needed because rotation can make any of them the extreme one. A 2x2
    // square turned 45 degrees about its centre has bounds about 2.83 wide.
    Vec2 corners[4] = {t.apply({r.x, r.y}), t.apply({r.x + r.w, r.y}), t.apply({r.x, r.y + r.h}),
                       t.apply({r.x + r.w, r.y + r.h})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vec2 c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

ObjectHandle::ObjectHandle(const GameObject* object)
{
    if (object) {
        m_scene = &object->scene();
        m_id = object->id();
    }
}

GameObject* ObjectHandle::get() const
{
    // The scene pointer is compared before it is followed, so a handle into a scene that is no
    // longer current gives nullptr without touching that scene.
    if (!m_scene || Scene::current() != m_scene)
        return nullptr;
    GameObject* o = m_scene->object(m_id);
    return o && !o->destroyed() ? o : nullptr;
}

} // namespace spotdiff
