#pragma once
// An interceptor launcher: missiles on its rails, a pivot that turns toward the last target
// given, one missile launched per engagement (the one loaded last), and a reload from the
// stock 2 s after the rails run empty.
#include "airdefence/InterceptMissile.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"

#include <vector>

namespace tf {

class InterceptMissileController : public Component {
  public:
    static constexpr float kReloadDelay = 2;
    static inline const vec3 kSeat{0, 8, -0.3f}; // a loaded missile's place on its rail

    EntityRef HorizontalPivot;
    bool RotationLimit = false;
    float RightRotationLimit = 0;
    float LeftRotationLimit = 0;
    float TurnSpeed = 0;
    float MissileCount = 0; // stock not yet loaded
    std::vector<EntityRef> LaunchSpot;
    Ref<InterceptMissile> missile; // the template
    EntityRef target;
    float loadedMissileCount = 0;
    std::vector<Ref<InterceptMissile>> loadedMissile; // in loading order

    /// Loads one missile from the stock on each rail.
    void SpawnMissile();
    /// Takes `t` as the target and launches the next loaded missile at it.
    void SetTargetMissile(EntityRef t);

    void start() override;
    void update() override;

  private:
    void Launch(EntityRef t);
    Routine RespawnMissile();
};

} // namespace tf
