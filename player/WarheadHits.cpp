/*
 * Turns the beginning of a contact into at most one blow: it finds the warhead that struck, tests
 * its layers against this form's, and gives the damage to the first receiver that exists.
 */
#include "player/WarheadHits.h"

#include "rules/Warhead.h"
#include "rules/DamageManager.h"
#include "rules/Hit_Box.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "player/PlayerHealth.h"

namespace tf {

TF_COMPONENT(WarheadHits, Component) {
    t.field("damageManager", &WarheadHits::damageManager);
}

// A manager found through PlayerHealth is stored in damageManager, so later hits skip the world
// search for as long as that reference resolves.
DamageManager* WarheadHits::playerDamage() {
    if (DamageManager* dm = damageManager.get()) return dm;
    // The hit points the HUD shows: those of the robot in play.
    if (auto* health = world().findComponent<PlayerHealth>()) damageManager = health->damageManager;
    return damageManager.get();
}

void WarheadHits::onContactEnter(const Collision& collision) {
    Entity* striker = world().get(collision.otherBodyEntity);
    // The body's own entity is asked first; the part that touched is tried when the body carries
    // no warhead.
    Warhead* warhead = striker ? striker->getComponent<Warhead>() : nullptr;
    if (!warhead)
        if (Entity* part = world().get(collision.otherEntity)) warhead = part->getComponent<Warhead>();
    if (!warhead || !warhead->hitLayers.contains(entity().layer())) return;
    const Transform& from = warhead->transform();
    // A contact reported without points still counts, landing at this form's own position.
    const vec3 point = collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
    if (auto* box = entity().getComponent<Hit_Box>()) {
        box->MeleeHit(warhead->damage, warhead->force, point, from.position(), from.forward());
    } else if (DamageManager* dm = playerDamage()) {
        dm->ApplyDamage(warhead->damage);
    } else if (!warned_) {
        warned_ = true;
        log::warning("WarheadHits: '", entity().path(), "' has no Hit_Box and finds no player's DamageManager; hits do nothing");
    }
}

} // namespace tf
