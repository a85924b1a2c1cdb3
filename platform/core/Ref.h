#pragma once
// References held by components: handles that read null once their object is destroyed.
// They resolve through the world of the running thread.
#include "platform/core/Handle.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace tf {

class Entity;
class Component;

Entity* resolveEntity(EntityId id);
Component* resolveComponent(ComponentId id);
std::string entityPathOf(const Entity& e);

/// A reference to an entity.
class EntityRef {
public:
    EntityRef() = default;
    EntityRef(EntityId id) : id_(id) {}
    EntityRef(const Entity* e);
    EntityRef(std::nullptr_t) {}

    Entity* get() const { return id_ ? resolveEntity(id_) : nullptr; }
    Entity* operator->() const { return get(); }
    Entity& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    EntityId id() const { return id_; }
    EntityId& idRef() { return id_; }
    bool operator==(const EntityRef& o) const { return id_ == o.id_; }

private:
    EntityId id_;
};

/// A reference to a component of type T (or derived).
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* c);
    explicit Ref(ComponentId id) : id_(id) {}

    T* get() const { return id_ ? static_cast<T*>(resolveComponent(id_)) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    ComponentId id() const { return id_; }
    ComponentId& idRef() { return id_; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }

private:
    ComponentId id_;
};

/// A set of physics layers, written in content as a list of layer names or a number.
struct LayerMask {
    uint32_t value = 0;
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    bool operator==(const LayerMask&) const = default;
};

} // namespace tf
