#pragma once
// A reference to a component that survives its object: get() answers nullptr once the object is
// destroyed (it goes through the object's ObjectHandle and finds the component again).
#include "platform/GameObject.h"

#include <cstddef>

namespace spotdiff {

template <class T>
class ComponentHandle {
public:
    ComponentHandle() = default;
    ComponentHandle(T* component) : m_object(component ? &component->gameObject() : nullptr) {}

    T* get() const
    {
        GameObject* o = m_object.get();
        return o ? o->template getComponent<T>() : nullptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const ComponentHandle& handle, std::nullptr_t) { return handle.get() == nullptr; }

private:
    ObjectHandle m_object;
};

} // namespace spotdiff
