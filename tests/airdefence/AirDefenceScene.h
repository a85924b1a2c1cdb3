#pragma once
// A game host with the shipped project settings (its physics layers) and a scene written in
// a few lines of JSON, run at 60 frames per second. Helpers make rounds and count effects.
#include "support/SceneHarness.h"

#include <string>

namespace tf::adtest {

constexpr float kFrame = 1.0f / 60.0f;

class AirDefenceScene : public testsupport::SceneHarness {
  protected:
    AirDefenceScene() { step = kFrame; }
    void SetUp() override { makeHost(); }

    /// Live root entities with the name (effect copies are roots).
    int count(const std::string& name) {
        int n = 0;
        for (Entity* r : world().roots())
            if (r->name() == name && !r->destroying()) ++n;
        return n;
    }
};

/// A round template: no gravity, frozen (it moves by translation only), swept, a small ball
/// on the "Projectile" layer. `kind` is the projectile component, `extra` more of its fields.
inline std::string roundTemplate(const std::string& name, const std::string& kind, float lifetime,
                                 const std::string& extra = "") {
    return "\"" + name + "\": {\"layer\": \"Projectile\", \"components\": {" +
           "\"Rigidbody\": {\"useGravity\": false, \"constraints\": [\"FreezeAll\"], \"mass\": 0.01, "
           "\"collisionDetection\": \"Continuous\"}, \"SphereCollider\": {\"radius\": 0.05}, \"" +
           kind + "\": {\"TimeTodestroy\": " + std::to_string(lifetime) +
           (extra.empty() ? "" : ", " + extra) + "}}}";
}

} // namespace tf::adtest
