#pragma once
// A key or a box of the gameplay scene (the entity's tag, "Key" or "Box", says which). The
// player touching it in any form collects it: an effect appears where it was, its minimap
// marker goes, the entity is destroyed 0.2 s later and a box pays 1000 cash.
//
// The entity lives on for those 0.2 s and may be touched again meanwhile; it is collected
// (and pays) only once.
#include "platform/core/Reflection.h"
#include "platform/packages/minimap/MapMarker.h"

namespace tf {

class PickupKeyBox : public Component {
  public:
    static constexpr int kBoxCash = 1000;
    static constexpr float kDestroyDelay = 0.2f;

    EntityRef pickedItem; // effect template spawned where the item was collected
    Ref<MapMarker> mapMarker;

    /// Whether the item has been collected (it is then waiting for its destruction).
    bool collected() const { return collected_; }

    void onContactEnter(const Collision& collision) override;

  private:
    void collect();
    bool collected_ = false;
};

} // namespace tf
