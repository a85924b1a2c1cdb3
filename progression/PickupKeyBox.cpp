#include "progression/PickupKeyBox.h"

#include "platform/core/World.h"
#include "rules/Cash.h"
#include "rules/PlayerTags.h"

namespace tf {

TF_COMPONENT(PickupKeyBox, Component) {
    t.field("pickedItem", &PickupKeyBox::pickedItem).field("mapMarker", &PickupKeyBox::mapMarker);
}

void PickupKeyBox::onContactEnter(const Collision& collision) {
    // A compound player has its tag on the body's entity, not on each collider's.
    Entity* other = world().get(collision.otherBodyEntity);
    if (!other) other = world().get(collision.otherEntity);
    if (!other || !isPlayer(*other)) return;
    if (collected_) return; // a second touch before the destruction must not pay again
    collect();
}

void PickupKeyBox::collect() {
    collected_ = true;
    if (Entity* effect = pickedItem.get())
        world().instantiate(*effect, transform().position(), quat(1, 0, 0, 0));
    world().destroy(&entity(), kDestroyDelay);
    if (MapMarker* marker = mapMarker.get()) marker->removeMarker(true);
    if (!entity().compareTag("Box")) return;
    payCash(world().store(), kBoxCash);
}

} // namespace tf
