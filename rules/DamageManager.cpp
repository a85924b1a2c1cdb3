/*
 * Turns hits into lost hit points and carries out the death. Both ApplyDamage overloads only lower
 * hp and report whether it has run out; update sees that when it next runs and starts Dead, which
 * picks a wreck and hands over to die. The detailed overload also leaves the hit's impulse and
 * struck part in fields, which CopyTransformsRecurse reads while it poses the wreck.
 */
#include "rules/DamageManager.h"

#include "rules/CombatLog.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

namespace tf {

TF_COMPONENT(DamageManager, Component) {
    t.field("deadbody", &DamageManager::deadbody)
        .field("DeadBodyLifeTime", &DamageManager::DeadBodyLifeTime)
        .field("hp", &DamageManager::hp)
        .field("distancedamage", &DamageManager::distancedamage)
        .field("IsPlayer", &DamageManager::IsPlayer)
        .field("deadsuffix", &DamageManager::deadsuffix)
        .field("hitvelocity", &DamageManager::hitvelocity)
        .field("hitobject", &DamageManager::hitobject)
        .field("mapMarker", &DamageManager::mapMarker)
        .op("Dead", &DamageManager::Dead)
        .op("MyDead", &DamageManager::MyDead);
}

bool DamageManager::ApplyDamage(int damage) {
    // A dead target loses no more hp and gets no further OnHit, yet the caller still hears true.
    if (hp <= 0) return true;
    entity().sendMessage("OnHit");
    hp -= damage;
    return hp <= 0;
}

bool DamageManager::ApplyDamage(int damage, const vec3& velocity, EntityRef hitObject, float distance,
                                int suffix) {
    // Returning before the fields are stored keeps the killing hit's impulse, part and suffix for
    // the wreck.
    if (hp <= 0) return true;
    hitvelocity = velocity;
    hitobject = hitObject;
    deadsuffix = suffix;
    entity().sendMessage("OnHit");
    distancedamage = distance;
    hp -= damage;
    return hp <= 0;
}

void DamageManager::update() {
    if (hp <= 0) Dead(deadsuffix);
}

void DamageManager::Dead(int suffix) {
    Entity* wreck = nullptr;
    if (!deadbody.empty()) wreck = deadbody[size_t(world().random().range(0, int(deadbody.size())))].get();
    die(wreck, !IsPlayer, suffix);
}

void DamageManager::MyDead() {
    log::info("MY DEAD CALLED");
    // Without a wreck template the wreck is skipped, as Dead does.
    die(deadbody.empty() ? nullptr : deadbody.front().get(), false, 0);
}

void DamageManager::die(Entity* wreckTemplate, bool afterDead, int suffix) {
    CombatLog::kill(world(), entity());
    if (wreckTemplate) {
        Transform& t = transform();
        if (Entity* copy = world().instantiate(*wreckTemplate, t.position(), t.rotation())) {
            CopyTransformsRecurse(t, *copy);
            world().destroy(copy, DeadBodyLifeTime);
        }
    }
    world().destroy(&entity(), 1.0f);
    entity().setActive(false);
    if (afterDead) AfterDead(suffix);
    if (MapMarker* marker = mapMarker.get()) marker->removeMarker(true);
}

namespace {

Entity* childNamed(const Transform& t, std::string_view name) {
    for (Entity* c : t.children())
        if (c->name() == name) return c;
    return nullptr;
}

} // namespace

void DamageManager::CopyTransformsRecurse(Transform& src, Entity& dst) {
    // A node is posed before its children are visited, since moving it afterwards would carry the
    // posed children along.
    dst.transform().setRotation(src.rotation());
    dst.transform().setPosition(src.position());
    // By index: an "FX" child moved under dst joins the walk (and finds no namesake).
    for (int i = 0; i < dst.transform().childCount(); ++i) {
        Entity* c = dst.transform().child(i);
        Entity* e = childNamed(src, c->name());
        if (!e) continue;
        // Reached only when a wreck child has a live namesake, so a node without a match leaves
        // its FX child where it is.
        if (Entity* fx = childNamed(src, "FX")) fx->transform().setParent(&dst, true);
        CopyTransformsRecurse(e->transform(), *c);
    }
    Entity* struck = hitobject.get();
    // Compared by name because the struck part belongs to the live hierarchy while dst is a copy;
    // nodes without a Rigidbody get no push.
    if (struck && dst.name() == struck->name())
        if (auto* body = dst.getComponent<Rigidbody>()) body->addForce(hitvelocity, ForceMode::Impulse);
}

} // namespace tf
