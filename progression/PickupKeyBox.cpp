#include "progression/PickupKeyBox.h"

#include "platform/core/World.h"
#include "platform/store/Store.h"

#include <climits>
#include <cstdint>

namespace tf {

TF_COMPONENT(PickupKeyBox, Component) {
    t.field("pickedItem", &PickupKeyBox::pickedItem).field("mapMarker", &PickupKeyBox::mapMarker);
}

namespace {

// The player in any of its three forms.
bool isPlayer(const Entity& e) {
    return e.compareTag("Player") || e.compareTag("PlayerCar") || e.compareTag("PlayerCarFly");
}

} // namespace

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
    if (Store* store = world().store()) {
        // Saturate rather than wrap: a wrapped sum would turn the player's money negative.
        int64_t cash = int64_t(store->getInt("Cash")) + kBoxCash;
        store->setInt("Cash", cash > INT32_MAX ? INT32_MAX : int32_t(cash));
    }
}

} // namespace tf
