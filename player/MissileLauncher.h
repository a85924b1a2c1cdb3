#pragma once
// What the vehicles' missile launchers share: every frame the cool-down runs down, one
// target is looked up by tag and locked when it lies inside a narrow cone ahead, within
// range and the launcher has cooled down; the lock indicator's animation and the tutorial
// pointer follow the lock, and a launch press of its control record ("Fire2" for the player)
// or the on-screen button launches while locked.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "player/ControlRecords.h"

#include <string>

namespace tf {

class AudioSource;
class GameManager;

class MissileLauncher : public Component {
  public:
    static constexpr float kLockAngle = 10;   // degrees off the launcher's forward axis, exclusive
    static constexpr float kCoolDown = 10;    // fireTime after a launch
    static constexpr float kReadyBelow = 1;   // fireTime below which a lock is possible

    EntityRef myMissile; // template carrying MyMissile
    Ref<AudioSource> audio;
    std::string m; // launch sound
    EntityRef point; // launch point
    int counter = 0;
    float Radius = 150;
    float fireTime = 0;
    std::string targetName;
    bool targetLocked = false;
    bool showimage = false;
    EntityRef lockImage;
    Ref<GameManager> gameManager;

    /// What the driver asks of this frame.
    LauncherControl control;
    /// Another driver fills `control` from now on; the player's input no longer does.
    void takeControl() { driven_ = true; }
    /// The player's input fills `control` again.
    void releaseControl() { driven_ = false; }

    /// The on-screen fire button: launches while locked.
    void ShootOnButton();
    /// The launch itself.
    void FireMissile();
    /// The lock test.
    void FindTargetInRadius();

    void start() override;
    void update() override;

  protected:
    /// Tag of the lock indicator entity.
    virtual const char* indicatorTag() const = 0;
    /// The level in which the tutorial pointer follows the lock, and the pointer's field name.
    virtual int tutorialLevel() const = 0;
    virtual const char* tutorialPointer() const = 0;
    /// Looked up with the candidate (the flying car's target frame).
    virtual void findFrame() {}
    /// The lock changed (or held) this frame.
    virtual void showLock(bool locked) {}
    /// After a launch by a fire input.
    virtual void launched() {}

  private:
    void launchIfLocked();
    void pointTutorial(bool locked);
    bool driven_ = false;
};

} // namespace tf
