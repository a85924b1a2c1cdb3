#include "airdefence/PoolManager.h"

#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

namespace tf {

TF_COMPONENT(PoolManager, Component) {}

PoolManager::ObjectInstance::ObjectInstance(Entity& copy) : pooledEntity(&copy), transform(&copy) {
    copy.setActive(false);
    if (auto* script = copy.getComponent<PoolObject>()) {
        hasPoolObjectComponent = true;
        poolObjectScript = script;
        script->IsPooling = true;
    }
}

Entity* PoolManager::ObjectInstance::place(const vec3& position, const quat& rotation) {
    Entity* e = pooledEntity.get();
    if (!e) return nullptr; // destroyed by something else: the turn passes
    // Activation first: its enable hooks run before the copy is moved.
    e->setActive(true);
    // Through the body when there is one, so that the copy jumps to its new place instead of
    // sweeping the way there from where it ended.
    if (auto* rb = e->getComponent<Rigidbody>()) {
        rb->setPosition(position);
        rb->setRotation(rotation);
    } else {
        e->transform().setPosition(position);
        e->transform().setRotation(rotation);
    }
    return e;
}

void PoolManager::ObjectInstance::Reuse(vec3 position, quat rotation) {
    if (!place(position, rotation)) return;
    if (PoolObject* script = hasPoolObjectComponent ? poolObjectScript.get() : nullptr)
        script->OnobjectReuse();
}

void PoolManager::ObjectInstance::Reuse(vec3 position, quat rotation, vec3 target, float speed) {
    if (!place(position, rotation)) return;
    if (PoolObject* script = hasPoolObjectComponent ? poolObjectScript.get() : nullptr)
        script->OnobjectReuse(target, speed);
}

void PoolManager::ObjectInstance::SetParent(Entity& parent) {
    if (Entity* e = transform.get()) e->transform().setParent(&parent);
}

PoolManager::ObjectInstance* PoolManager::InstanceQueue::rotate() {
    if (records.empty()) return nullptr;
    ObjectInstance* r = &records[head];
    head = (head + 1) % records.size();
    return r;
}

int32_t PoolManager::instanceId(const Entity& e) {
    return int32_t(e.id().index);
}

PoolManager* PoolManager::instance() {
    World* w = World::current();
    if (!w) return nullptr;
    // The cache is a handle: after a scene change (or in another world) it may name something
    // else or nothing, so it is trusted only when it still is a live pool manager.
    // Resolved as a plain component: the handle may name another type by now.
    Component* c = _instance.id() ? resolveComponent(_instance.id()) : nullptr;
    if (c && c->type().isA(typeInfoOf<PoolManager>()) && !c->entity().destroying() &&
        c->entity().activeInHierarchy())
        return static_cast<PoolManager*>(c);
    PoolManager* found = w->findComponent<PoolManager>();
    _instance = found;
    return found;
}

void PoolManager::CreatePool(const Entity& prefab, int32_t poolSize) {
    const int32_t key = instanceId(prefab);
    if (poolDictionary.count(key)) return; // an existing pool is neither grown nor changed
    InstanceQueue& queue = poolDictionary[key];
    Entity* holder = world().createEntity(prefab.name() + "pool", &entity());
    if (poolSize > 0) queue.records.reserve(size_t(poolSize));
    for (int32_t i = 0; i < poolSize; ++i) {
        Entity* copy =
            world().instantiate(prefab, prefab.transform().position(), prefab.transform().rotation());
        if (!copy) break;
        queue.records.emplace_back(*copy);
        queue.records.back().SetParent(*holder);
    }
}

void PoolManager::ReuseObject(const Entity& prefab, vec3 position, quat rotation) {
    auto it = poolDictionary.find(instanceId(prefab));
    if (it == poolDictionary.end()) return;
    if (ObjectInstance* r = it->second.rotate()) r->Reuse(position, rotation);
}

void PoolManager::ReuseObject(const Entity& prefab, vec3 position, quat rotation, vec3 target, float speed) {
    auto it = poolDictionary.find(instanceId(prefab));
    if (it == poolDictionary.end()) return;
    if (ObjectInstance* r = it->second.rotate()) r->Reuse(position, rotation, target, speed);
}

} // namespace tf
