#pragma once
// The player's transformation controller: places the chosen robot at the level's start,
// switches between its three forms (walking robot, car, flying car) when a transformation
// button is pressed, keeps the minimap on the form in play, tells the level controller which
// control panel belongs to that form, shows the robot's action buttons by its grounded flag
// and runs the transformation hints of levels 1, 3 and 5.
//
// Every switch: the button plays a sound, shows the effect where the old form stands, puts
// the new form's (still hidden) body where it will appear and maybe freezes a body; a delayed
// completion (3.4 s from the robot to the car, 2.4 s or 1.4 s otherwise) then hides the old
// form, shows the new one, releases the bodies, moves the minimap's centre and hides the
// effect. No state blocks a button while a switch is pending, and the form in play is simply
// whichever form array is shown.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <string>
#include <vector>

namespace tf {

class ParticleSystem;

class MiniMap;
class GameManager;
class AudioSource;
class Entity;

class TransformObject : public Component {
  public:
    Ref<MiniMap> miniMap;
    std::vector<EntityRef> Robots;
    std::vector<EntityRef> RobotObjects;
    std::vector<EntityRef> Cars;
    std::vector<EntityRef> CarObjects;
    std::vector<EntityRef> FlyObjects;
    std::vector<EntityRef> FlyingObjects;
    EntityRef MissionPanel;
    EntityRef Map;
    Ref<GameManager> gameManager;
    int currentLevel = 0;
    int currentRobo = 0;
    EntityRef VFX;
    EntityRef tutorialManager; // the entity carrying the tutorial component, when there is one
    bool showTut = false;
    bool dead = false;
    bool flydead = false;
    bool flying = false;
    Ref<AudioSource> audio;
    std::string robotToCar;
    std::string carToFly;
    std::string flyToCar;
    EntityRef btnGround;
    EntityRef btnJump;
    EntityRef btnLock;
    EntityRef btnAttack;
    EntityRef btnCar;

    // Buttons.
    void TransformCarButton();
    void TransformRobotFromCarButton();
    void TransformRobotFromFlyingCarButton();
    void TransformCarFromFlyingCarButton();
    void TransformFlyingButton();
    void TransformFromFlyingButton();
    void TransformCarFromFlyingCarButtonAuto();
    void MissionPanelOff();
    void MainLevel() {}

    // Completions, each run by a delayed call.
    void TransformCar();
    void TransformRobot();
    void TransformRobotFromFlyingCar();
    void TransformCarFromFlyingCar();
    void TransformFlying();
    void TransformFromFlying();
    void TransformCarFromFlyingCarAuto();
    void SlowDownPlane() {}

    // Tutorial steps.
    void FirstStart();
    void enemyPointerOff();
    void joyStickOff();
    void TurnRaceOff();
    void TurnOffMap();
    void TurnOffGun();

    /// The form bodies (element 0 of each form array); null when missing.
    Entity* robotBody() const;
    Entity* carBody() const;
    Entity* flyBody() const;

    /// The first problem in the authored data that would stop a switch; empty when none.
    static std::string validate(const TransformObject& t);

    void start() override;
    void update() override;

  private:
    void setPanel(int panel);
    void play(const std::string& clip);
    void showEffectAt(const Entity* at);
    void hideEffect();
    void setTarget(Entity* e);
    void tutorial(std::string_view field, bool on) const;

    // The robot body's jets, looked up again only when the body changes (every frame).
    std::vector<Ref<ParticleSystem>> jets_;
    EntityId jetsOf_;
};

} // namespace tf
