#pragma once
// Health bars over the enemies the player has hurt: once a target's hit points fall below
// where they started, a small bar floats over it in screen space (its fill the share left),
// fading with distance; it hides again at death. Each bar follows one target, nearest first
// when there are more hurt targets in view than bars. Sits on an entity under the HUD canvas.
#include "platform/core/Handle.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <vector>

namespace tf {

class Image;
class Plane;
class Tank;

class EnemyHealthBars : public Component {
  public:
    int bars = 8;              // most bars shown at once
    float above = 3.1f;        // m over the target's origin
    float fullAlpha = 20;      // m up to which a bar is fully opaque
    float maxDistance = 70;    // m beyond which no bar shows
    vec2 size{78, 10};         // canvas units

    struct Shown {
        EntityId target;
        float fill = 1;  // share of hit points left
        float alpha = 1; // after the distance fade
    };
    /// The bars on screen this frame.
    const std::vector<Shown>& shown() const { return shown_; }

    void start() override;
    void lateUpdate() override;

  private:
    struct Bar {
        Ref<Image> back, fill;
    };
    struct Candidate {
        EntityId target;
        vec3 at;
        float fill, distance;
    };
    // What is kept of one target, in the slot of its entity: the generation it was seen
    // with, its vehicle points and the most hit points of each kind it has shown (its full bar).
    struct Watch {
        uint32_t gen = 0;
        Ref<Tank> tank;
        Ref<Plane> plane;
        float full[2] = {0, 0}; // the damage manager's, the vehicle's
    };
    void collect();
    Watch& watch(Entity& e);
    static float share(float& full, float value);

    std::vector<Bar> pool_;
    std::vector<Shown> shown_;
    std::vector<Candidate> candidates_;
    std::vector<Watch> watched_; // by entity slot index
};

} // namespace tf
