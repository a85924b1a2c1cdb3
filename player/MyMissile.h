#pragma once
// The vehicles' homing missile: it seeks one entity by tag, flies straight at it at constant
// speed every physics step and, on arrival, kills it through its damage component, leaves an
// explosion and removes both a tenth of a second later. It hits once: after the hit it stands
// still until it is gone.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <string>

namespace tf {

class AudioSource;

class MyMissile : public Component {
  public:
    static constexpr float kHitDistance = 0.001f;
    static constexpr float kRemoveDelay = 0.1f;

    EntityRef target;
    EntityRef explos; // explosion template
    EntityRef deadbody;
    float speed = 10;
    Ref<AudioSource> audio;
    std::string m; // hit sound
    std::string targetName;
    bool follow = false;

    bool hasHit() const { return hit_; }

    void start() override;
    void fixedUpdate() override;

  private:
    void strike(Entity& struck);
    bool hit_ = false;
    bool warned_ = false;
};

} // namespace tf
