/*
 * Feeds the health bar from the robot's DamageManager and reports its death to the GameManager.
 * Death is latched: it is set by hit points at or below 0, or by the component vanishing once it
 * had been seen, and is then reported on every update.
 */
#include "player/PlayerHealth.h"

#include "rules/DamageManager.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "progression/GameManager.h"

#include <algorithm>

namespace tf {

TF_COMPONENT(PlayerHealth, Component) {
    t.field("damageManager", &PlayerHealth::damageManager)
        .field("healthBar", &PlayerHealth::healthBar)
        .field("gameManager", &PlayerHealth::gameManager)
        .field("maxHp", &PlayerHealth::maxHp);
}

DamageManager* PlayerHealth::find() {
    if (DamageManager* dm = damageManager.get()) return dm;
    // Once one was seen no replacement is searched for, so another player-flagged robot cannot
    // take over the bar.
    if (seen_) return nullptr; // the robot was destroyed after its death
    for (Entity* e : world().findAllWithTag("Player"))
        if (auto* dm = e->getComponentInChildren<DamageManager>(); dm && dm->IsPlayer) {
            damageManager = Ref<DamageManager>(dm);
            return dm;
        }
    return nullptr;
}

void PlayerHealth::update() {
    DamageManager* dm = find();
    if (dm) {
        seen_ = true;
        // Taken once when unset, so later damage does not shrink the full bar; the minimum of 1
        // avoids dividing by zero. With 30 of 120 hit points the fill is 0.25.
        if (maxHp <= 0) maxHp = std::max(dm->hp, 1);
        if (Image* bar = healthBar.get()) bar->fillAmount = std::clamp(float(dm->hp) / float(maxHp), 0.0f, 1.0f);
        if (dm->hp <= 0) dead_ = true;
    } else if (seen_) {
        dead_ = true;
    }
    // Until the level is in play (the briefing) the decision waits; asking again is harmless.
    if (dead_)
        if (GameManager* gm = gameManager.get()) gm->PlayerDied();
}

} // namespace tf
