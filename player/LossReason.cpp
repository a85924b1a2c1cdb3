#include "player/LossReason.h"

#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "player/PlayerHealth.h"
#include "progression/GameManager.h"

namespace tf {

TF_COMPONENT(LossReason, Component) {}

const char* LossReason::reason() const {
    // The clock stops at the decision, so a clock below zero means the time ran out first,
    // even when the robot fell during the panel's delay.
    auto* gm = world().findComponent<GameManager>();
    if (gm && gm->maxTime < 0) return "Time ran out";
    auto* health = world().findComponent<PlayerHealth>();
    return health && health->dead() ? "You were destroyed" : "Time ran out";
}

void LossReason::onEnable() {
    update();
}

void LossReason::update() {
    if (auto* t = getComponent<Text>()) t->text = reason();
}

} // namespace tf
