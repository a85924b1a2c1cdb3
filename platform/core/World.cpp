/*
 * Keeps entities and components in slot arrays and runs their activation, hooks and destruction.
 * An id pairs a slot index with a generation, so code that runs hooks carries ids and looks them
 * up again afterwards. Whether an entity is live is worked out in one place, from its own flag,
 * its parent, and the held and template marks, and then passed down the tree. Destruction is
 * queued, carried out in rounds, and ends in a compaction that first drops dead pointers from the
 * lists and then frees the objects.
 */
#include "platform/core/World.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <unordered_set>

namespace tf {
namespace {
// One current world per thread. References resolve through it, so on a thread that has none they
// come out null.
thread_local World* t_current = nullptr;
// Components with one of these hooks are put in a list per hook when added. The enable, disable
// and destroy hooks are tested by bit where they are called.
constexpr uint32_t kListedHooks[] = {HookUpdate, HookFixedUpdate, HookLateUpdate};
// A generation that would wrap to 0 becomes 1 instead, so this never yields 0.
uint32_t nextGen(uint32_t g) { return g + 1 == 0 ? 1 : g + 1; }
} // namespace

Entity* resolveEntity(EntityId id) { return t_current ? t_current->get(id) : nullptr; }
Component* resolveComponent(ComponentId id) { return t_current ? t_current->get(id) : nullptr; }
EntityRef::EntityRef(const Entity* e) : id_(e ? e->id() : EntityId{}) {}

// A snapshot of ids, so that a caller can run hooks that add or remove components while it walks.
// Up to kFew ids go in few_, and a larger set goes entirely in more_. A hookBit of 0 takes every
// component.
ComponentIds::ComponentIds(const Entity& e, uint32_t hookBit) {
    const auto& all = e.components();
    auto wanted = [&](const Component* c) { return !hookBit || (c->type().hooks & hookBit); };
    if (all.size() > kFew) {
        for (const Component* c : all)
            if (wanted(c)) more_.push_back(c->id());
        count_ = more_.size();
        return;
    }
    for (const Component* c : all)
        if (wanted(c)) few_[count_++] = c->id();
}

World::World() : scheduler_(*this) {
    previous_ = t_current;
    t_current = this;
}

World::~World() {
    // Pending calls and routines go before the components they belong to, and components go before
    // the entities they point at.
    scheduler_.clear();
    // Tear down without hooks: the game is over, nothing may run any more.
    for (auto& s : components_) s.c.reset();
    for (auto& s : entities_) s.e.reset();
    // The previous world comes back only if this one is still current. A world made current in the
    // meantime stays.
    if (t_current == this) t_current = previous_;
}

World* World::current() { return t_current; }
void World::makeCurrent() { t_current = this; }

// --- Creation --------------------------------------------------------------------------------

Entity* World::newEntity(std::string name, Entity* parent, int scene) {
    uint32_t index;
    // A reused slot had its generation raised when its last entity died, so old ids for this index
    // no longer match.
    if (!freeEntities_.empty()) {
        index = freeEntities_.back();
        freeEntities_.pop_back();
    } else {
        index = uint32_t(entities_.size());
        entities_.push_back({});
    }
    auto& slot = entities_[index];
    slot.e = std::make_unique<Entity>(*this, EntityId{index, slot.gen});
    Entity* e = slot.e.get();
    e->name_ = std::move(name);
    // The scene argument counts only for roots, because a child belongs to its parent's scene.
    e->sceneId_ = parent ? parent->sceneId_ : scene;
    ++liveEntities_;
    return e;
}

// Puts the entity in exactly one list: its parent's children, the live roots or the held roots.
// held_ must be set before this call, since it picks the list.
void World::attach(Entity& e, Entity* parent) {
    e.transform_.parent_ = parent;
    if (parent) parent->transform_.children_.push_back(&e);
    else if (!e.held_) rootList_.push_back(&e);
    else heldRoots_.push_back(&e);
    e.transform_.invalidate();
}

Entity* World::createEntity(std::string name, Entity* parent) {
    // A parent already marked for destruction is ignored, and the new entity becomes a root of the
    // current scene instead of dying with it.
    if (parent && parent->destroying_) parent = nullptr;
    Entity* e = newEntity(std::move(name), parent, currentScene_);
    if (parent) e->template_ = parent->template_;
    attach(*e, parent);
    refreshActive(*e, parent ? parent->activeInHierarchy_ : true);
    return e;
}

// Does not refresh activation, so no hook runs. Components added to the held tree are not awoken
// until it is released.
Entity* World::createHeldRoot(std::string name, bool isTemplate) {
    Entity* e = newEntity(std::move(name), nullptr, currentScene_);
    e->held_ = true;
    e->template_ = isTemplate;
    attach(*e, nullptr);
    return e;
}

void World::release(Entity& root) {
    if (!root.held_ || root.template_) return;
    // Cleared before the refresh, which treats a held entity as inactive whatever its flag says.
    root.held_ = false;
    std::erase(heldRoots_, &root);
    rootList_.push_back(&root);
    refreshActive(root, true);
}

// The whole batch joins the live root list, in the order given, before the first hook runs. An
// awake in the first root therefore already has the later roots listed beside it.
void World::release(std::span<const EntityId> roots) {
    // One pass over the held list: erasing root by root is quadratic in a scene's roots.
    std::unordered_set<const Entity*> batch;
    for (EntityId id : roots)
        if (Entity* r = get(id); r && r->held_ && !r->template_) batch.insert(r);
    if (batch.empty()) return;
    std::erase_if(heldRoots_, [&](Entity* e) { return batch.count(e) > 0; });
    for (EntityId id : roots)
        if (Entity* r = get(id); r && batch.count(r)) {
            r->held_ = false;
            rootList_.push_back(r);
        }
    // Hooks may destroy or reparent roots of the batch not yet refreshed.
    for (EntityId id : roots)
        if (Entity* r = get(id); r && batch.count(r) && !r->transform_.parent_) refreshActive(*r, true);
}

// Returns null for an id that has outlived its entity. If slot 5 had generation 3 and its entity
// was destroyed, the slot now has 4, so the id {5, 3} no longer matches even when a new entity
// sits there.
Entity* World::get(EntityId id) const {
    if (id.index >= entities_.size()) return nullptr;
    auto& s = entities_[id.index];
    return s.gen == id.gen ? s.e.get() : nullptr;
}

Component* World::get(ComponentId id) const {
    if (id.index >= components_.size()) return nullptr;
    auto& s = components_[id.index];
    return s.gen == id.gen ? s.c.get() : nullptr;
}

Component* World::addComponent(Entity& e, const TypeInfo& type) {
    if (!type.create) {
        log::error("component type ", type.name, " cannot be created (abstract or no default constructor)");
        return nullptr;
    }
    uint32_t index;
    if (!freeComponents_.empty()) {
        index = freeComponents_.back();
        freeComponents_.pop_back();
    } else {
        index = uint32_t(components_.size());
        components_.push_back({});
    }
    auto& slot = components_[index];
    slot.c = type.create();
    Component* c = slot.c.get();
    c->id_ = {index, slot.gen};
    c->entity_ = &e;
    c->world_ = this;
    c->type_ = &type;
    c->order_ = ++order_;
    e.components_.push_back(c);
    for (uint32_t bit : kListedHooks)
        if (type.hooks & bit) phases_[bit].push_back(c);
    // Listed under its own type and each base above it, so a lookup by a base type finds derived
    // components too.
    for (const TypeInfo* t = &type; t; t = t->base()) byType_[t].push_back(c);
    // On an inactive entity awake waits for becameActive. awoken_ is set before the call so that a
    // hook which triggers activation again cannot awake the component twice.
    if (e.activeInHierarchy_) {
        c->awoken_ = true;
        c->awake();
        // Checked again because awake may have disabled or destroyed the component, or switched
        // the entity off.
        if (c->enabled_ && e.activeInHierarchy_ && !c->destroyed_) enableComponent(*c);
    }
    return c;
}

// --- Activation ------------------------------------------------------------------------------

void World::setActive(Entity& e, bool active) {
    if (e.activeFlag_ == active) return;
    // The flag is kept even under an inactive parent, and takes effect once the parent becomes
    // active.
    e.activeFlag_ = active;
    Entity* p = e.transform_.parent_;
    refreshActive(e, p ? p->activeInHierarchy_ : !e.held_);
}

// Brings an entity and everything below it to its effective state, with the parent's hooks before
// the children's in both directions. If the state does not change, the walk stops here and the
// children are not visited.
void World::refreshActive(Entity& e, bool parentActive) {
    bool want = e.activeFlag_ && parentActive && !e.held_ && !e.template_;
    if (want == e.activeInHierarchy_) return;
    if (want) becameActive(e);
    else becameInactive(e);
    // Hooks may have changed the hierarchy: walk a snapshot and re-check each child. The
    // snapshots of the nested calls stack up in one kept list, so switching a tree on or off
    // allocates nothing once the list has held the deepest walk.
    const size_t from = activeWalk_.size();
    // Each call owns the range from..to of the shared list. A root with two children uses 0 to 2;
    // if the first child has three children, its nested call uses 2 to 5 and cuts the list back to
    // 2. Nested pushes may reallocate the list, so it is walked by index.
    for (auto* k : e.transform_.children_) activeWalk_.push_back(k->id_);
    const size_t to = activeWalk_.size();
    for (size_t i = from; i < to; ++i)
        if (Entity* k = get(activeWalk_[i]); k && k->transform_.parent_ == &e) refreshActive(*k, e.activeInHierarchy_);
    activeWalk_.resize(from);
}

void World::becameActive(Entity& e) {
    e.activeInHierarchy_ = true;
    // Indexed by tag before any hook runs, so an awake can already find its own entity by tag.
    tags_[e.tag_].push_back(&e);
    e.inTagIndex_ = true;
    const ComponentIds ids(e);
    for (auto id : ids) {
        Component* c = get(id);
        // If a hook switches the entity off again, the remaining components are skipped and get
        // their awake at the next activation.
        if (!c || !e.activeInHierarchy_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->awake();
        }
        if (get(id) && c->enabled_ && e.activeInHierarchy_) enableComponent(*c);
    }
}

void World::becameInactive(Entity& e) {
    e.activeInHierarchy_ = false;
    unindexTag(e);
    const ComponentIds ids(e);
    for (auto id : ids) {
        Component* c = get(id);
        if (!c) continue;
        // A component that was never awoken gets no disable hook.
        if (c->enabled_ && c->awoken_) disableComponent(*c);
        scheduler_.stopRoutines(id);
    }
}

void World::enableComponent(Component& c) {
    if (c.type_->hooks & HookOnEnable) c.onEnable();
    // onEnable runs at each switch on, but the component is queued for start only once, even if it
    // is toggled several times before that.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(c.id_);
    }
}

void World::disableComponent(Component& c) {
    if (c.type_->hooks & HookOnDisable) c.onDisable();
}

void World::setComponentEnabled(Component& c, bool on) {
    if (c.enabled_ == on || c.destroyed_) return;
    c.enabled_ = on;
    // On an inactive entity only the flag changes. becameActive reads it later.
    if (!c.entity_->activeInHierarchy_) return;
    if (on) {
        if (!c.awoken_) {
            c.awoken_ = true;
            c.awake();
        }
        enableComponent(c);
    } else {
        disableComponent(c);
    }
}

void World::setTag(Entity& e, std::string tag) {
    if (e.tag_ == tag) return;
    if (e.inTagIndex_) {
        // Must come before the tag changes, because the old tag is the key to the list being
        // cleaned.
        unindexTag(e);
        e.tag_ = std::move(tag);
        tags_[e.tag_].push_back(&e);
        e.inTagIndex_ = true;
    } else {
        e.tag_ = std::move(tag);
    }
}

// The new parent must not lie inside e's own subtree, or the walk below would never end.
// Transform::setParent is where cycles are refused.
void World::reparent(Entity& e, Entity* parent) {
    Entity* old = e.transform_.parent_;
    if (old) std::erase(old->transform_.children_, &e);
    else if (e.held_) std::erase(heldRoots_, &e);
    else std::erase(rootList_, &e);
    // A held root that is moved stops being held, so under an active parent its hooks run in the
    // refresh below.
    e.held_ = false;
    e.transform_.parent_ = parent;
    if (parent) parent->transform_.children_.push_back(&e);
    else rootList_.push_back(&e);
    if (parent) {
        // The whole subtree takes over the parent's scene and template mark, which must be done
        // before the refresh reads the mark.
        std::vector<Entity*> stack{&e};
        while (!stack.empty()) {
            Entity* x = stack.back();
            stack.pop_back();
            x->sceneId_ = parent->sceneId_;
            x->template_ = parent->template_;
            for (auto* k : x->transform_.children_) stack.push_back(k);
        }
    }
    if (!parent) e.persistent_ = false;
    e.transform_.invalidate(); // before the hooks below read the pose
    refreshActive(e, parent ? parent->activeInHierarchy_ : true);
}

void World::makePersistent(Entity& e) {
    Entity* root = &e;
    while (root->transform_.parent_) root = root->transform_.parent_;
    if (root != &e) log::warning("only root entities survive scene loads; keeping the root of ", e.path());
    root->persistent_ = true;
    // Every entity of the tree changes scene, not just the root, because unloadScene clears the
    // tag index by each entity's own scene.
    std::vector<Entity*> stack{root};
    while (!stack.empty()) {
        Entity* x = stack.back();
        stack.pop_back();
        x->sceneId_ = kPersistentScene;
        for (auto* k : x->transform_.children_) stack.push_back(k);
    }
}

// --- Destruction -----------------------------------------------------------------------------

void World::destroy(Entity* e, float delay) {
    if (!e || e->destroying_) return;
    if (delay > 0) {
        // Not marked as destroying yet, so it can still be destroyed sooner. The timer's id then
        // matches nothing and has no effect.
        timedDestroys_.emplace(time_.time() + delay, e->id_);
        return;
    }
    e->destroying_ = true;
    destroyQueue_.push_back(e->id_);
}

void World::destroy(Component* c) {
    if (!c || c->destroyed_) return;
    // A component may be queued twice, since destroyed_ is set only when it really goes. The
    // second id then finds nothing.
    componentDestroyQueue_.push_back(c->id_);
}

// Takes one tree down in a fixed order: switch the whole tree off, run onDestroy on this entity,
// destroy the children, drop the components, then unlink and free the slot. Without hooks only the
// later steps happen. After each stage with hooks the id is looked up again, as a hook may have
// finished the job.
void World::destroyNow(Entity& e, bool hooks) {
    EntityId id = e.id_;
    if (hooks && e.activeInHierarchy_) {
        e.activeFlag_ = false;
        refreshActive(e, false);
    }
    Entity* self = get(id);
    if (!self) return; // a hook destroyed it already
    if (hooks) {
        std::vector<ComponentId> ids;
        for (auto* c : self->components_) ids.push_back(c->id_);
        for (auto cid : ids)
            if (Component* c = get(cid); c && c->awoken_ && (c->type_->hooks & HookOnDestroy)) c->onDestroy();
    }
    self = get(id);
    if (!self) return;
    // Children go with their parent.
    while (!self->transform_.children_.empty()) destroyNow(*self->transform_.children_.back(), hooks);
    // Walks a copy because each call erases from the entity's list. Hooks are off here since
    // onDestroy has already run above.
    for (auto* c : std::vector<Component*>(self->components_)) destroyComponentNow(*c, false);
    if (Entity* p = self->transform_.parent_) {
        // Children go from the back (see above): finding the last one costs nothing, so a
        // parent of n children goes in time proportional to n, not n squared.
        auto& siblings = p->transform_.children_;
        // In the search below, a reverse iterator's base lies one element further on, hence the
        // std::next. With A, B, C, D and B found, it.base() is C and std::next(it).base() is B,
        // the one to erase.
        if (!siblings.empty() && siblings.back() == self)
            siblings.pop_back();
        else if (auto it = std::find(siblings.rbegin(), siblings.rend(), self); it != siblings.rend())
            siblings.erase(std::next(it).base());
    }
    else if (self->held_) {
        // From the back: a refused load discards its newest roots first.
        if (auto it = std::find(heldRoots_.rbegin(), heldRoots_.rend(), self); it != heldRoots_.rend())
            heldRoots_.erase(std::next(it).base());
    }
    else rootsDirty_ = true; // the root list is compacted at the end of the frame
    unindexTag(*self);
    self->dead_ = true;
    auto& slot = entities_[id.index];
    // From here old ids resolve to null. The object itself moves to the graveyard, so pointers
    // left in the root list and in callers up the stack stay readable until compactPhases.
    slot.gen = nextGen(slot.gen);
    graveyardEntities_.push_back(std::move(slot.e));
    freeEntities_.push_back(id.index);
    --liveEntities_;
}

void World::destroyComponentNow(Component& c, bool hooks) {
    ComponentId id = c.id_;
    if (hooks && c.entity_->activeInHierarchy_ && c.enabled_ && c.awoken_) disableComponent(c);
    if (hooks && c.awoken_ && (c.type_->hooks & HookOnDestroy) && get(id)) c.onDestroy();
    // The hooks above may have destroyed this component already, and freeing its slot twice would
    // hand the same index to two components.
    if (!get(id)) return;
    scheduler_.cancel(id);
    scheduler_.stopRoutines(id);
    c.destroyed_ = true;
    std::erase(c.entity_->components_, &c);
    // The phase and type lists still hold the pointer. destroyed_ marks it for removal in
    // compactPhases.
    phasesDirty_ = true;
    auto& slot = components_[id.index];
    slot.gen = nextGen(slot.gen);
    graveyardComponents_.push_back(std::move(slot.c));
    freeComponents_.push_back(id.index);
}

void World::clearWatchedChanges() {
    // The mark is cleared so that the next change can list the transform again. Entities destroyed
    // since they were listed are skipped.
    for (EntityId id : watchedChanges_)
        if (Entity* e = get(id)) e->transform_.noted_ = false;
    watchedChanges_.clear();
}

void World::flushDestroys() {
    // Timed destructions whose time has come join this frame's list.
    while (!timedDestroys_.empty() && timedDestroys_.begin()->first <= time_.time()) {
        EntityId id = timedDestroys_.begin()->second;
        timedDestroys_.erase(timedDestroys_.begin());
        if (Entity* e = get(id); e && !e->destroying_) {
            e->destroying_ = true;
            destroyQueue_.push_back(id);
        }
    }
    // Hooks may destroy more: loop until nothing is left.
    for (int round = 0; round < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
        // The queue is moved out first, so whatever a hook destroys lands in an empty queue for
        // the next round. Hooks that keep queueing stop after 64 rounds, and the rest waits for
        // the next flush.
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto id : comps)
            if (Component* c = get(id)) destroyComponentNow(*c, true);
        auto list = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto id : list)
            if (Entity* e = get(id)) destroyNow(*e, true);
    }
    // Only after the last round, because this frees objects that the hooks' callers may still be
    // reading.
    compactPhases();
}

void World::discardHeld(Entity& root) {
    destroyNow(root, false);
    compactPhases();
}

void World::discardHeld(const std::vector<Entity*>& roots) {
    for (Entity* root : roots) destroyNow(*root, false);
    compactPhases(); // once: each pass visits every component of the world
}

void World::unloadScene(int sceneId) {
    // Ids are collected first, since destroying edits the held list and hooks may change the root
    // list or destroy other roots.
    std::vector<EntityId> doomed;
    for (auto* r : rootList_)
        if (r->sceneId_ == sceneId && !r->persistent_) doomed.push_back(r->id_);
    for (auto* h : heldRoots_)
        if (h->sceneId_ == sceneId) doomed.push_back(h->id_);
    // Take the whole scene out of the tag index in one pass instead of entity by entity.
    for (auto& [tag, list] : tags_)
        std::erase_if(list, [&](Entity* e) {
            if (e->sceneId_ != sceneId) return false;
            // Clearing the mark lets the later unindexTag calls return at once.
            e->inTagIndex_ = false;
            return true;
        });
    // Held roots go without hooks.
    for (auto id : doomed)
        if (Entity* e = get(id)) destroyNow(*e, !e->held_);
    // Timers of entities that are gone are dropped. Those of surviving entities keep running.
    std::erase_if(timedDestroys_, [&](auto& p) { return get(p.second) == nullptr; });
    compactPhases();
}

void World::unindexTag(Entity& e) {
    if (!e.inTagIndex_) return;
    e.inTagIndex_ = false;
    auto it = tags_.find(e.tag_);
    if (it != tags_.end()) std::erase(it->second, &e);
}

void World::compactPhases() {
    if (phasesDirty_) {
        // The lists must be cleaned before the graveyards are emptied, because these tests read
        // destroyed_ and dead_ through the very pointers being removed. The dirty flags spare the
        // passes when nothing has died.
        for (auto& [bit, list] : phases_) std::erase_if(list, [](Component* c) { return c->destroyed_; });
        for (auto& [t, list] : byType_) std::erase_if(list, [](Component* c) { return c->destroyed_; });
        phasesDirty_ = false;
    }
    if (rootsDirty_) {
        std::erase_if(rootList_, [](Entity* e) { return e->dead_; });
        rootsDirty_ = false;
    }
    graveyardComponents_.clear();
    graveyardEntities_.clear();
}

} // namespace tf
