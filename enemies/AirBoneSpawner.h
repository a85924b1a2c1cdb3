#pragma once
// A trigger volume that releases a batch of airborne copies at random points of a box round
// itself whenever a body on the "AirboneTriggerArea" layer enters it.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

namespace tf {

class AirBoneSpawner : public Component {
  public:
    vec3 AreaSize{0.f};
    EntityRef AirbonesTemplates;
    float RespawnCount = 1;

    void onTriggerEnter(const Collision& collision) override;
};

} // namespace tf
