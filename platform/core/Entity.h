#pragma once
// An object of the scene graph: name, tag, layer, active flags, a transform, components.
#include "platform/core/Arg.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

#include <string>
#include <vector>

namespace tf {

class World;
class Component;

class Entity {
public:
    Entity(World& world, EntityId id) : world_(world), id_(id), transform_(*this) {}
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    EntityId id() const { return id_; }
    World& world() const { return world_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeFlag() const { return activeFlag_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activating runs enable hooks down the hierarchy; an already active entity runs nothing.
    void setActive(bool active);
    /// Marked for destruction at the end of this frame (or when its timer comes).
    bool destroying() const { return destroying_; }
    /// Survives scene loads (only meaningful on root entities).
    bool persistent() const { return persistent_; }
    /// A template (or part of one): never active, only copied.
    bool isTemplate() const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::vector<Component*>& components() const { return components_; }
    Component* getComponent(const TypeInfo& type) const;
    template <class T> T* getComponent() const { return static_cast<T*>(getComponent(typeInfoOf<T>())); }
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    template <class T> T* addComponent();
    Component* addComponent(const TypeInfo& type);

    /// Calls the operation `name` on every component that has one; none is no error.
    int sendMessage(std::string_view name, const Arg& arg = {});
    /// "Root/Child/Grandchild"; templates start with '#'.
    std::string path() const;
    int sceneId() const { return sceneId_; }

private:
    friend class World;
    friend class Transform;
    void collect(const TypeInfo& type, bool includeInactive, std::vector<Component*>& out) const;

    World& world_;
    EntityId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeFlag_ = true;
    bool activeInHierarchy_ = false;
    bool held_ = false; // a root that is not yet (or never) live: templates and scenes being loaded
    bool template_ = false;
    bool destroying_ = false;
    bool persistent_ = false;
    bool inTagIndex_ = false;
    bool dead_ = false;
    int sceneId_ = 0;
    Transform transform_;
    std::vector<Component*> components_;
};

template <class T> std::vector<T*> Entity::getComponents() const {
    std::vector<T*> out;
    const TypeInfo& t = typeInfoOf<T>();
    for (auto* c : components_)
        if (c->type().isA(t)) out.push_back(static_cast<T*>(c));
    return out;
}

template <class T> T* Entity::getComponentInChildren(bool includeInactive) const {
    std::vector<Component*> out;
    collect(typeInfoOf<T>(), includeInactive, out);
    return out.empty() ? nullptr : static_cast<T*>(out.front());
}

template <class T> std::vector<T*> Entity::getComponentsInChildren(bool includeInactive) const {
    std::vector<Component*> found;
    collect(typeInfoOf<T>(), includeInactive, found);
    std::vector<T*> out;
    out.reserve(found.size());
    for (auto* c : found) out.push_back(static_cast<T*>(c));
    return out;
}

template <class T> T* Entity::getComponentInParent() const {
    for (const Entity* e = this; e; e = e->transform().parent())
        if (auto* c = e->getComponent<T>()) return c;
    return nullptr;
}

template <class T> T* Entity::addComponent() { return static_cast<T*>(addComponent(typeInfoOf<T>())); }

template <class T> T* Component::getComponent() const { return entity().getComponent<T>(); }

template <class C> Ref<C>::Ref(const C* c) : id_(c ? c->id() : ComponentId{}) {}

} // namespace tf
