// The world's frame loop, queries, template copies and calls by name.
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>

namespace tf {

// --- Frame -----------------------------------------------------------------------------------

void World::addSystem(std::unique_ptr<WorldSystem> system) { systems_.push_back(std::move(system)); }

void World::frame(float realStep) {
    makeCurrent();
    time_.beginFrame(realStep);
    for (auto& s : systems_) s->beginFrame(*this);
    runFixedSteps();
    // A short frame may run no fixed step, and runPhase passes over components that have not
    // started, so the starts run again here before the first update.
    runStarts();
    runPhase(HookUpdate);
    scheduler_.runDueCalls(time_.time());
    scheduler_.runDueRoutines(time_.time(), time_.frameCount());
    for (auto& s : systems_) s->animate(*this, time_.deltaTime());
    runPhase(HookLateUpdate);
    if (rendering_)
        for (auto& s : systems_) s->render(*this);
    // Queued destructions wait until after rendering, so the systems still draw entities destroyed
    // during this frame; endFrame then runs without them.
    flushDestroys();
    for (auto& s : systems_) s->endFrame(*this);
}

void World::runFixedSteps() {
    // Time shorter than a step carries over. With a 0.02 s step and 0.05 s accumulated, two steps
    // run, placed 0.03 s and then 0.01 s before time(), and 0.01 s stays for the next frame.
    fixedAccumulator_ += time_.deltaTime();
    // A clamped frame step bounds this loop (1/3 s of fixed steps at most).
    while (fixedAccumulator_ >= time_.fixedDeltaTime() && time_.fixedDeltaTime() > 0) {
        fixedAccumulator_ -= time_.fixedDeltaTime();
        // Inside the loop, so that a component enabled by one step is started before the next
        // step's fixedUpdate.
        runStarts();
        // What is left in the accumulator is the part of the frame this step does not reach.
        time_.beginFixedStep(time_.time() - double(fixedAccumulator_));
        runPhase(HookFixedUpdate);
        // Systems step after the components, so they work with what fixedUpdate has just set.
        for (auto& s : systems_) s->fixedStep(*this, time_.fixedDeltaTime());
        time_.endFixedStep();
    }
}

// Ids still queued after 16 rounds stay in startQueue_ for the next call, so components that keep
// enabling others cannot hold up the frame forever.
void World::runStarts() {
    // Components enabled during a start get theirs in the same pass.
    for (int round = 0; round < 16 && !startQueue_.empty(); ++round) {
        // Swapped with a kept buffer, so that neither list gives up its memory.
        startRunning_.clear();
        // Ids queued by a start() go to the emptied startQueue_, which leaves the list being
        // walked unchanged.
        startRunning_.swap(startQueue_);
        for (auto id : startRunning_) {
            Component* c = get(id);
            if (!c) continue;
            // Cleared before the checks, because the id has left the queue even when the component
            // turns out to be inactive.
            c->startQueued_ = false;
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            // Set before start(), so a component queued again from there is not started twice.
            // Types without a start hook get it too, since runPhase requires it.
            c->started_ = true;
            if (c->type_->hooks & HookStart) c->start();
        }
    }
}

void World::runPhase(uint32_t hook) {
    auto it = phases_.find(hook);
    if (it == phases_.end()) return;
    // Walked by index, because a hook may add components and make the vector reallocate. The list
    // may grow during the phase but must not shrink below n.
    auto& list = it->second;
    // Components added while the phase runs wait for the next one.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // Tested right before each call, as a hook earlier in the list may have destroyed,
        // disabled or deactivated this one.
        if (c->destroyed_ || !c->enabled_ || !c->started_ || !c->entity_->activeInHierarchy_) continue;
        switch (hook) {
        case HookUpdate: c->update(); break;
        case HookFixedUpdate: c->fixedUpdate(); break;
        case HookLateUpdate: c->lateUpdate(); break;
        default: break;
        }
    }
}

void World::deliverContact(Entity& e, const Collision& col, bool trigger) {
    uint32_t bit = trigger ? HookTriggerEnter : HookContactEnter;
    const ComponentIds ids(e, bit);
    for (auto id : ids) {
        // Looked up afresh for each id, since an earlier handler may have destroyed the component
        // or deactivated the entity.
        Component* c = get(id);
        if (!c || c->destroyed_ || !c->isActiveAndEnabled()) continue;
        if (trigger) c->onTriggerEnter(col);
        else c->onContactEnter(col);
    }
}

// --- Queries ---------------------------------------------------------------------------------

std::span<Entity* const> World::findAllWithTag(std::string_view tag) const {
    auto it = tags_.find(tag); // transparent lookup: no allocation per query
    if (it == tags_.end()) return {};
    return {it->second.data(), it->second.size()};
}

// A copy, for callers that retag or deactivate entities while going through the list; the span
// from findAllWithTag looks straight into the index.
std::vector<Entity*> World::listWithTag(std::string_view tag) const {
    auto s = findAllWithTag(tag);
    return {s.begin(), s.end()};
}

Entity* World::findWithTag(std::string_view tag) const {
    auto s = findAllWithTag(tag);
    return s.empty() ? nullptr : s.front();
}

Component* World::findComponent(const TypeInfo& type) const {
    auto it = byType_.find(&type);
    if (it == byType_.end()) return nullptr;
    for (auto* c : it->second)
        if (!c->destroyed_ && c->entity_->activeInHierarchy_) return c;
    return nullptr;
}

// Templates are left out even with includeInactive, and the component's own enabled flag plays no
// part.
bool World::takesPart(const Component& c, bool includeInactive) const {
    if (c.destroyed_ || c.entity_->isTemplate()) return false;
    if (!includeInactive) return c.entity_->activeInHierarchy_;
    // Everything under a held root (a scene still loading) takes part in nothing yet.
    const Entity* root = c.entity_;
    while (root->transform_.parent_) root = root->transform_.parent_;
    // Only the topmost entity's flag is read, so a query with includeInactive climbs the whole
    // parent chain for each component.
    return !root->held_;
}

void World::findComponents(const TypeInfo& type, std::vector<Component*>& out, bool includeInactive) const {
    out.clear();
    auto it = byType_.find(&type);
    if (it == byType_.end()) return;
    for (auto* c : it->second)
        if (takesPart(*c, includeInactive)) out.push_back(c);
}

std::vector<Component*> World::findComponents(const TypeInfo& type, bool includeInactive) const {
    std::vector<Component*> out;
    findComponents(type, out, includeInactive);
    return out;
}

std::vector<Entity*> World::roots() const {
    std::vector<Entity*> out;
    for (auto* r : rootList_)
        if (!r->dead_) out.push_back(r);
    return out;
}

// Brings both to the same depth, climbs in step until the two ancestors share a parent, then lets
// the order of that parent's children decide.
bool World::walksBefore(const Entity& a, const Entity& b) const {
    auto depth = [](const Entity* e) {
        int d = 0;
        for (; e->transform().parent(); e = e->transform().parent()) ++d;
        return d;
    };
    const Entity* x = &a;
    const Entity* y = &b;
    int dx = depth(x), dy = depth(y);
    for (; dx > dy; --dx) x = x->transform().parent();
    for (; dy > dx; --dy) y = y->transform().parent();
    // For a = Canvas and b = Canvas/Panel/Label, y climbs two levels and meets x at &a: true.
    // Swapped, x ends at &b: false. An entity compared with itself also gives false.
    if (x == y) return &a != &b && x == &a; // one holds the other: the parent comes first
    // Ends at the roots at the latest, where both parents are null.
    while (x->transform().parent() != y->transform().parent()) {
        x = x->transform().parent();
        y = y->transform().parent();
    }
    // Siblings under one parent, or two roots.
    const Entity* parent = x->transform().parent();
    const std::vector<Entity*>& order = parent ? parent->transform().children() : rootList_;
    for (const Entity* e : order) {
        if (e == x) return true;
        if (e == y) return false;
    }
    return false;
}

Entity* World::findByPath(std::string_view path) const {
    bool inTemplates = !path.empty() && path.front() == '#';
    if (inTemplates) path.remove_prefix(1);
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    const auto& candidates = inTemplates ? heldRoots_ : rootList_;
    for (auto* r : candidates) {
        // Held roots include scenes being loaded as well as templates, so the template flag has to
        // match too.
        if (r->dead_ || r->name_ != head || r->template_ != inTemplates) continue;
        if (slash == std::string_view::npos) return r;
        // Roots may share a name, so one that lacks the rest of the path does not end the search.
        // For "#Enemy/Gun" the head is "Enemy" and this looks for "Gun".
        if (Entity* e = r->transform_.find(path.substr(slash + 1))) return e;
    }
    return nullptr;
}

// --- Calls by name ---------------------------------------------------------------------------

bool World::call(Component& c, std::string_view op, const Arg& arg) {
    if (c.destroyed_) return false;
    const OpInfo* info = c.type_->findOp(op);
    if (!info) {
        log::warning("no operation ", op, " on ", c.type_->name, " of ", c.entity_->path());
        return false;
    }
    Arg converted;
    if (!convertArg(arg, info->arg, converted)) {
        log::warning("operation ", c.type_->name, ".", op, " takes ", argKindName(info->arg), ", not ",
                     argKindName(argKindOf(arg)));
        return false;
    }
    info->call(&c, converted);
    return true;
}

int World::sendMessage(Entity& e, std::string_view op, const Arg& arg) {
    if (!e.activeInHierarchy_) return 0;
    std::vector<ComponentId> ids;
    // Gathering only components that have the operation keeps call() from warning about the
    // others. Ids are kept, not pointers, because one operation may destroy a later component.
    for (auto* c : e.components_)
        if (c->type_->findOp(op)) ids.push_back(c->id_);
    int n = 0;
    for (auto id : ids)
        if (Component* c = get(id); c && call(*c, op, arg)) ++n;
    return n;
}

// --- Template copies -------------------------------------------------------------------------

namespace {
class Remapper : public RefVisitor {
public:
    Remapper(const std::unordered_map<EntityId, EntityId>& e, const std::unordered_map<ComponentId, ComponentId>& c)
        : emap(e), cmap(c) {}
    // An id missing from the map points outside the copied hierarchy and stays as it is, so copy
    // and source share that target.
    void entity(EntityId& id) override {
        if (auto it = emap.find(id); it != emap.end()) id = it->second;
    }
    void component(ComponentId& id) override {
        if (auto it = cmap.find(id); it != cmap.end()) id = it->second;
    }
    const std::unordered_map<EntityId, EntityId>& emap;
    const std::unordered_map<ComponentId, ComponentId>& cmap;
};
} // namespace

Entity* World::copyTree(const Entity& src, Entity* parent, std::unordered_map<EntityId, EntityId>& emap,
                        std::unordered_map<ComponentId, ComponentId>& cmap) {
    Entity* e = parent ? newEntity(src.name_, parent, currentScene_) : createHeldRoot(src.name_, false);
    if (parent) attach(*e, parent);
    e->tag_ = src.tag_;
    e->layer_ = src.layer_;
    e->activeFlag_ = src.activeFlag_;
    e->transform_.localPos_ = src.transform_.localPos_;
    e->transform_.localRot_ = src.transform_.localRot_;
    e->transform_.localScale_ = src.transform_.localScale_;
    emap[src.id_] = e->id_;
    for (auto* sc : src.components_) {
        Component* c = addComponent(*e, *sc->type_); // the copy is held: no hooks run yet
        if (!c) continue;
        // Copied references still name the source's parts. copyAsHeld remaps them once the whole
        // tree exists, since a field may point to a part not copied yet.
        for (auto* f : sc->type_->allFields()) f->copy(c, sc);
        c->enabled_ = sc->enabled_;
        cmap[sc->id_] = c->id_;
    }
    for (auto* k : src.transform_.children_) copyTree(*k, e, emap, cmap);
    return e;
}

Entity* World::instantiate(const Entity& source, Entity* parent) {
    const Transform& t = source.transform_;
    // The world pose computed here is turned back into a local one by the other overload. With an
    // unrotated, unscaled parent at x = 10 and a local x of 1, it passes 11 and ends at 1 again.
    if (parent) // keep the source's local pose, now relative to the new parent
        return instantiate(source, parent->transform_.transformPoint(t.localPosition()),
                           parent->transform_.rotation() * t.localRotation(), parent);
    return instantiate(source, t.position(), t.rotation(), nullptr);
}

Entity* World::copyAsHeld(const Entity& source, bool asTemplate) {
    if (source.dead_) return nullptr;
    std::unordered_map<EntityId, EntityId> emap;
    std::unordered_map<ComponentId, ComponentId> cmap;
    Entity* root = copyTree(source, nullptr, emap, cmap);
    Remapper remap(emap, cmap);
    std::vector<Entity*> stack{root};
    while (!stack.empty()) {
        Entity* x = stack.back();
        stack.pop_back();
        x->template_ = asTemplate;
        x->sceneId_ = currentScene_;
        for (auto* c : x->components_)
            for (auto* f : c->type_->allFields())
                if (f->visit) f->visit(c, remap);
        for (auto* k : x->transform_.children_) stack.push_back(k);
    }
    return root;
}

Entity* World::instantiate(const Entity& source, const vec3& position, const quat& rotation, Entity* parent) {
    Entity* root = copyAsHeld(source);
    if (!root) return nullptr;
    // A dead parent counts as none: the copy becomes a root.
    if (parent && !parent->dead_) {
        // Placed relative to the parent before the move: the hooks it runs see the final pose.
        const Transform& pt = parent->transform_;
        root->transform_.setLocalPosition(pt.inverseTransformPoint(position));
        root->transform_.setLocalRotation(glm::inverse(pt.rotation()) * rotation);
        reparent(*root, parent); // runs the hooks when the parent is active
    } else {
        // Posed before the release, so the hooks that release() runs see the final position.
        root->transform_.setPositionAndRotation(position, rotation);
        release(*root);
    }
    return root;
}

} // namespace tf
