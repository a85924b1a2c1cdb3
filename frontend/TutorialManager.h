#pragma once
// The in-level tutorial: owns the hint images, sets them up for the level, shows only the
// controls a level needs, and shows three hints itself: in level 1 the lock hint when the
// tutorial's enemy first chases the player and the punch hint when it first attacks, in
// level 5 the flying hint once no enemy vehicle is left. The transformation controller and
// the missile locks switch further hints through these same fields.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <vector>

namespace tf {

class Image;
class GameManager;
class MeleeAI;

class TutorialManager : public Component {
  public:
    Ref<MeleeAI> tutorialEnemyAI; // the tutorial enemy robot's AI: its chase state and attack flag
    EntityRef playerCharacter; // the player's robot (its character controller), set at set-up
    int currentLevel = 0;
    std::vector<EntityRef> UIButtons;      // hidden at set-up; element 0 is shown by carPointer
    std::vector<EntityRef> TutorialButton; // hidden at set-up
    std::vector<EntityRef> TutorialPanels; // not used
    EntityRef EnemyRobot;                  // not used
    EntityRef EnemyFlying;                 // not used
    EntityRef EnemyCar;                    // the tutorial's enemy vehicle, slowed at set-up
    bool First = false;  // the level 1 lock hint has been shown
    bool Second = false; // the level 1 punch hint has been shown
    bool Third = false;  // not read
    bool notFlying = false;
    bool startTimer = false;
    bool level5 = false; // the level 5 flying hint has been shown
    float timer = 0;     // not used
    Ref<GameManager> gameManager;
    EntityRef transformObject; // the entity carrying the transformation controller
    Ref<Image> carTransform, planeTransform, enemyPointer, joystickPointer, lockPointer, punchPoiter, mapPointer,
        racePointer, turnPointer, gunPointer, missilePointer, RobotImage, PlaneImage, airplanePointer,
        flyMissilePOinter;
    EntityRef carPointerButton;

    /// Sets the hint and control images for a level.
    void LevelCondition(int level);
    void LockPointerOff();
    void PunchPointerOff();
    /// Shows element 0 of UIButtons for 5 s.
    void carPointer();
    void carPointerOff();
    void FirstPanel() { First = true; }
    void SecondPanel() { Second = true; }
    void ThirdPanel() { Third = true; }

    void start() override;
    void update() override;

  private:
    /// The tutorial enemy's AI while it runs (not once its robot is down or switched off).
    MeleeAI* enemyAI() const;
};

} // namespace tf
