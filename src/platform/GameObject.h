#pragma once
// The scene tree. A GameObject owns its children and its components; everything else refers to
// objects through plain pointers that live no longer than the current frame, or through an
// ObjectHandle (an id) when the reference must outlive it.
//
// NOTE: destroy() only marks an object; it leaves the tree in the scene's sweep at the end of the
// frame, so pointers taken during a frame stay valid until that frame is over.
#include "platform/RectTransform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spotdiff {

class Scene;
class Component;
class Image;
class Text;
class Button;
class CanvasGroup;

using ObjectId = std::uint64_t;

// Deferred: the new child (and what is built under it) stays out of the lifecycle until
// Scene::activateSubtree, so a whole subtree can be built and wired before any awake() runs.
enum class Activation { Now, Deferred };

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    ObjectId id() const { return m_id; }
    Scene& scene() const { return m_scene; }

    const std::string& name() const { return m_name; }
    void setName(std::string name);
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag);

    // Active flag of this object, and whether it and all its parents are active.
    bool activeSelf() const { return m_active; }
    bool activeInHierarchy() const;
    void setActive(bool active);
    // Active in the hierarchy and no opacity group on the way up (itself included) at alpha 0.
    bool isShown() const;
    // The product of the opacity groups' alpha from here up.
    float groupAlpha() const;

    // Tree.
    GameObject* parent() const { return m_parent; }
    size_t childCount() const { return m_children.size(); }
    GameObject* child(size_t index) const { return index < m_children.size() ? m_children[index].get() : nullptr; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return m_children; }
    // The first direct child of that name, shown or not; nullptr when there is none.
    GameObject* findChild(std::string_view name) const;
    // The first descendant of that name in tree order, shown or not.
    GameObject* findDescendant(std::string_view name) const;
    GameObject& addChild(std::string name, Activation activation = Activation::Now);
    // Moves this object under another parent (at the end). With keepWorldPosition the pivot stays
    // where it is on screen.
    void setParent(GameObject* parent, bool keepWorldPosition = false);
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling() { setSiblingIndex(1 << 30); }
    bool isDescendantOf(const GameObject* ancestor) const;

    // Lifetime.
    void destroy();
    void destroyChildren();
    bool destroyed() const { return m_destroyed; }
    // Part of the scene's running tree (its lifecycle hooks run).
    bool live() const { return m_live; }

    // Components. addComponent runs awake/onEnable at once when the object is live and active.
    template <class T, class... Args>
    T& addComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    template <class T>
    T* getComponent() const
    {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInParent() const
    {
        for (const GameObject* o = this; o; o = o->m_parent)
            if (auto* t = o->getComponent<T>())
                return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // Fast access to the UI parts the renderer and the hit test need.
    Image* image() const { return m_image; }
    Text* text() const { return m_text; }
    Button* button() const { return m_button; }
    CanvasGroup* group() const { return m_group; }

    // Transform.
    RectTransform& rect() { return m_rect; }
    const RectTransform& rect() const { return m_rect; }
    Vec2 parentSize() const;
    Vec2 size() const { return m_rect.size(parentSize()); }
    Rect localRect() const { return m_rect.localRect(parentSize()); }
    Vec2 localPosition() const;
    void setLocalPosition(Vec2 position);
    Vec2 localScale() const { return m_rect.scale; }
    void setLocalScale(Vec2 scale) { m_rect.scale = scale; }
    void setLocalScale(float s) { m_rect.scale = {s, s}; }
    // Local units -> canvas units.
    Affine worldTransform() const;
    Vec2 worldPosition() const { return worldTransform().apply({0, 0}); }
    void setWorldPosition(Vec2 position);
    Vec2 worldToLocal(Vec2 world) const { return worldTransform().inverse().apply(world); }
    Vec2 localToWorld(Vec2 local) const { return worldTransform().apply(local); }
    // Axis-aligned bounds of the object's rectangle in canvas units.
    Rect worldBounds() const;


private:
    friend class Scene;
    friend class Component;
    friend class LayoutContext; // attaches the components a layout names
    void attach(std::unique_ptr<Component> component);
    void propagateActive(bool becameActive);
    void markDestroyed();

    Scene& m_scene;
    ObjectId m_id;
    std::string m_name;
    std::string m_tag;
    bool m_active = true;
    bool m_destroyed = false;
    bool m_live = false; // part of the scene's tree (lifecycle hooks run)
    size_t m_nameSlot = 0; // positions in the scene's name and tag indexes
    size_t m_tagSlot = 0;
    GameObject* m_parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    RectTransform m_rect;
    Image* m_image = nullptr;
    Text* m_text = nullptr;
    Button* m_button = nullptr;
    CanvasGroup* m_group = nullptr;
};

// A reference that survives the object: get() answers nullptr once the object is destroyed.
class ObjectHandle {
public:
    ObjectHandle() = default;
    ObjectHandle(const GameObject* object);
    GameObject* get() const;
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return m_id; }

private:
    Scene* m_scene = nullptr;
    ObjectId m_id = 0;
};

} // namespace spotdiff
