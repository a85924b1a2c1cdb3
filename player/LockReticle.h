#pragma once
// The lock reticle on the HUD, the same for every form: a ring over whatever the robot's
// lock-on or a vehicle's missile launcher has locked. Also the "no lock" cue: a missile fired
// (or a lock asked for) with nothing locked shows a short text at the screen's centre with a
// low buzz. Sits on an entity under the HUD canvas.
#include "platform/core/Handle.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <string>

namespace tf {

class Image;
class Text;

class LockReticle : public Component {
  public:
    std::string noLockSound;
    float cueTime = 0.9f; // s the cue shows

    // What shows this frame.
    bool reticleShown = false;
    EntityId reticleTarget;
    std::string cueText; // empty while no cue shows

    /// Shows the cue (`text`, e.g. "NO LOCK") with its sound, when the scene has a reticle.
    static void noLock(World& world, const char* text);

    void start() override;
    void lateUpdate() override;

  private:
    Entity* lockedTarget() const;
    Ref<Image> ring_;
    Ref<Text> cue_;
    double cueUntil_ = -1;
};

} // namespace tf
