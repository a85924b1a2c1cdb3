#pragma once
// Hit points and death of a destructible enemy (or of the player's robot). Hits lower `hp`;
// the frame after `hp` reaches 0 the entity is replaced by a wreck posed like it, the struck
// part of the wreck flies off with the hit's impulse, live effects move onto the wreck, the
// minimap marker goes, and the entity is switched off at once and destroyed a second later.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/packages/minimap/MapMarker.h"

#include <vector>

namespace tf {

class DamageManager : public Component {
  public:
    std::vector<EntityRef> deadbody; // wreck templates; one is copied at death
    float DeadBodyLifeTime = 60;
    int hp = 100;
    float distancedamage = 0; // distance passed with the last detailed hit
    bool IsPlayer = false;    // the player's robot: no AfterDead hook
    int deadsuffix = 0;       // death variant of the last detailed hit
    vec3 hitvelocity{0.f};    // impulse of the last detailed hit
    EntityRef hitobject;      // body part struck by the last detailed hit
    Ref<MapMarker> mapMarker;

    /// Called at the end of Dead for non-player components; does nothing here.
    virtual void AfterDead(int suffix) {}
    /// Takes `damage`; true when the component is dead afterwards (or already was).
    virtual bool ApplyDamage(int damage);
    /// Takes `damage` and records the hit's impulse, struck part, distance and death variant.
    virtual bool ApplyDamage(int damage, const vec3& velocity, EntityRef hitObject, float distance, int suffix);

    /// The death sequence.
    void Dead(int suffix);
    /// The direct kill of the player's homing missile: the first wreck, whatever `hp` says.
    void MyDead();
    /// Poses `dst` (a wreck copy) like the live hierarchy under `src`.
    void CopyTransformsRecurse(Transform& src, Entity& dst);

    void update() override;

  private:
    void die(Entity* wreckTemplate, bool afterDead, int suffix);
};

} // namespace tf
