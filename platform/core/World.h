#pragma once
// The world holds every entity and component, the indices over them, time, the scheduler,
// the random generator and the engine systems, and runs the frame.
#include "platform/core/AppServices.h"
#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Random.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/core/WorldSystem.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace tf {

class Store;
class Input;

/// The ids of an entity's components (those with a hook bit, or all), copied before hooks
/// run that may add or remove components. A handful is the rule: they stay on the stack.
class ComponentIds {
public:
    explicit ComponentIds(const Entity& e, uint32_t hookBit = 0);
    const ComponentId* begin() const { return more_.empty() ? few_ : more_.data(); }
    const ComponentId* end() const { return begin() + count_; }

private:
    static constexpr size_t kFew = 16;
    ComponentId few_[kFew];
    std::vector<ComponentId> more_;
    size_t count_ = 0;
};

class World {
public:
    static constexpr int kPersistentScene = -1;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world of the running thread (the last one constructed there).
    static World* current();
    void makeCurrent();

    // --- Entities and components -------------------------------------------------------------
    /// Creates an active entity (in the current scene, or under `parent`).
    Entity* createEntity(std::string name, Entity* parent = nullptr);
    Entity* get(EntityId id) const;
    Component* get(ComponentId id) const;
    Component* addComponent(Entity& e, const TypeInfo& type);
    template <class T> T* addComponent(Entity& e) { return static_cast<T*>(addComponent(e, typeInfoOf<T>())); }
    /// Destroys at the end of this frame, or after `delay` seconds of game time.
    void destroy(Entity* e, float delay = 0);
    void destroy(Component* c);
    /// Copies a hierarchy with its components' field values; references inside the copy
    /// are remapped to the copy. The copy's hooks run during the call when it is active.
    Entity* instantiate(const Entity& source, Entity* parent = nullptr);
    Entity* instantiate(const Entity& source, const vec3& position, const quat& rotation, Entity* parent = nullptr);
    /// A copy like instantiate's that stays held (no hooks) until released or reparented;
    /// `asTemplate` makes the copy a template itself (a template built from another).
    Entity* copyAsHeld(const Entity& source, bool asTemplate = false);
    void setActive(Entity& e, bool active);
    void setComponentEnabled(Component& c, bool on);
    void setTag(Entity& e, std::string tag);
    /// Moves an entity under another parent (null: a root); used by Transform::setParent.
    void reparent(Entity& e, Entity* parent);
    /// Marks a root entity to survive scene loads.
    void makePersistent(Entity& e);

    /// A root that takes part in nothing until released (templates, scenes being loaded).
    Entity* createHeldRoot(std::string name, bool isTemplate);
    /// Makes a held root live: its active entities get their hooks now.
    void release(Entity& root);
    /// Makes a loaded scene's held roots live: all join the scene in one pass, then their
    /// hooks run root by root in the given order.
    void release(std::span<const EntityId> roots);

    // --- Queries --------------------------------------------------------------------------------
    /// Active entities with the tag, in activation order. Valid until the next change.
    std::span<Entity* const> findAllWithTag(std::string_view tag) const;
    std::vector<Entity*> listWithTag(std::string_view tag) const;
    Entity* findWithTag(std::string_view tag) const;
    /// First component of type T (or derived) on an active entity.
    template <class T> T* findComponent() const { return static_cast<T*>(findComponent(typeInfoOf<T>())); }
    template <class T> std::vector<T*> findComponents(bool includeInactive = false) const;
    /// The same into `out` (emptied first), so that a caller asking every frame reuses its
    /// buffer instead of allocating one.
    template <class T> void findComponents(std::vector<T*>& out, bool includeInactive = false) const;
    void findComponents(const TypeInfo& type, std::vector<Component*>& out, bool includeInactive = false) const;
    Component* findComponent(const TypeInfo& type) const;
    std::vector<Component*> findComponents(const TypeInfo& type, bool includeInactive = false) const;
    /// Entity by path from a root ("Canvas/Panel/Label"); "#Name/..." looks in templates.
    Entity* findByPath(std::string_view path) const;
    /// Live root entities (not templates), in creation order.
    std::vector<Entity*> roots() const;
    /// Calls `f(tag, entities)` for every tag the index holds, with its active entities (the
    /// tags in no particular order): a look at all tagged things without a walk of the world.
    template <class F> void forEachTag(F&& f) const {
        for (const auto& [tag, list] : tags_) f(std::string_view(tag), std::span<Entity* const>(list));
    }
    /// Whether `a` comes before `b` in a walk of the hierarchy from the roots (roots in
    /// creation order, a parent before its children, children in their order).
    bool walksBefore(const Entity& a, const Entity& b) const;
    size_t entityCount() const { return liveEntities_; }

    /// Calls operation `op` with `arg` on the component (converting int/float); false (and a
    /// warning) when the operation is unknown or the argument does not fit.
    bool call(Component& c, std::string_view op, const Arg& arg = {});
    int sendMessage(Entity& e, std::string_view op, const Arg& arg = {});

    // --- Frame ----------------------------------------------------------------------------------
    /// Runs one frame with the given real step (clamped to 1/3 s).
    void frame(float realStep);
    /// Fixed steps, as the frame runs them (for tests that need one).
    void runFixedSteps();
    void setRendering(bool on) { rendering_ = on; }

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    Random& random() { return random_; }
    AppServices& app() { return app_; }

    void addSystem(std::unique_ptr<WorldSystem> system);
    std::vector<WorldSystem*> systemsList() const {
        std::vector<WorldSystem*> out;
        for (auto& s : systems_) out.push_back(s.get());
        return out;
    }
    template <class T> T* system() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Services the game reaches through the world (owned elsewhere; may be null in tests).
    Store* store() const { return store_; }
    void setStore(Store* s) { store_ = s; }
    Input* input() const { return input_; }
    void setInput(Input* i) { input_ = i; }

    // --- Scenes (used by the scene manager) -----------------------------------------------------
    int currentScene() const { return currentScene_; }
    void setCurrentScene(int id) { currentScene_ = id; }
    /// Destroys every entity of the scene now (hooks run), keeping persistent ones.
    void unloadScene(int sceneId);
    /// Destroys a held root and everything under it now, without hooks (a refused load).
    void discardHeld(Entity& root);
    /// The same for several roots at once, in the order given (a refused load discards its
    /// newest roots first); the cost grows with the entities discarded, not their square.
    void discardHeld(const std::vector<Entity*>& roots);
    /// Runs the end-of-frame destructions now.
    void flushDestroys();

    /// Watched entities (Transform::setWatched) whose pose or layer changed, each once, in the
    /// order of their first change. The one consumer empties it with clearWatchedChanges.
    const std::vector<EntityId>& watchedChanges() const { return watchedChanges_; }
    void clearWatchedChanges();

    /// Delivers contact or trigger events to the components of an entity.
    void deliverContact(Entity& e, const Collision& c, bool trigger);

private:
    struct EntitySlot {
        std::unique_ptr<Entity> e;
        uint32_t gen = 1;
    };
    struct ComponentSlot {
        std::unique_ptr<Component> c;
        uint32_t gen = 1;
    };
    Entity* newEntity(std::string name, Entity* parent, int scene);
    void attach(Entity& e, Entity* parent);
    void refreshActive(Entity& e, bool parentActive);
    void becameActive(Entity& e);
    void becameInactive(Entity& e);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void destroyNow(Entity& e, bool hooks);
    void destroyComponentNow(Component& c, bool hooks);
    void unindexTag(Entity& e);
    void runPhase(uint32_t hook);
    void runStarts();
    void compactPhases();
    Entity* copyTree(const Entity& src, Entity* parent, std::unordered_map<EntityId, EntityId>& emap,
                     std::unordered_map<ComponentId, ComponentId>& cmap);

    Time time_;
    Scheduler scheduler_;
    Random random_;
    AppServices app_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    Store* store_ = nullptr;
    Input* input_ = nullptr;

    std::vector<EntitySlot> entities_;
    std::vector<uint32_t> freeEntities_;
    std::vector<ComponentSlot> components_;
    std::vector<uint32_t> freeComponents_;
    size_t liveEntities_ = 0;
    friend class Transform;
    std::vector<EntityId> watchedChanges_;
    std::vector<EntityId> activeWalk_; // children still to visit by refreshActive, nested walks stacked
    /// Whether findComponents reports the component.
    bool takesPart(const Component& c, bool includeInactive) const;
    uint64_t order_ = 0;
    std::vector<Entity*> rootList_;
    std::vector<Entity*> heldRoots_;
    bool rootsDirty_ = false;
    std::vector<std::unique_ptr<Entity>> graveyardEntities_; // freed after the lists are compacted
    std::vector<std::unique_ptr<Component>> graveyardComponents_;

    std::unordered_map<uint32_t, std::vector<Component*>> phases_; // hook bit -> components
    bool phasesDirty_ = false;
    std::vector<ComponentId> startQueue_;
    std::vector<ComponentId> startRunning_; // the queue being started (kept for its memory)
    struct TagHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<Entity*>, TagHash, std::equal_to<>> tags_;
    std::unordered_map<const TypeInfo*, std::vector<Component*>> byType_;

    std::vector<EntityId> destroyQueue_;
    std::vector<ComponentId> componentDestroyQueue_;
    std::multimap<double, EntityId> timedDestroys_;
    float fixedAccumulator_ = 0;
    int currentScene_ = 0;
    bool rendering_ = false;
    World* previous_ = nullptr;
};

template <class T> void World::findComponents(std::vector<T*>& out, bool includeInactive) const {
    out.clear();
    auto it = byType_.find(&typeInfoOf<T>());
    if (it == byType_.end()) return;
    for (auto* c : it->second)
        if (takesPart(*c, includeInactive)) out.push_back(static_cast<T*>(c));
}

template <class T> std::vector<T*> World::findComponents(bool includeInactive) const {
    auto found = findComponents(typeInfoOf<T>(), includeInactive);
    std::vector<T*> out;
    out.reserve(found.size());
    for (auto* c : found) out.push_back(static_cast<T*>(c));
    return out;
}

} // namespace tf
