/*
 * Decides which tutorial hints are visible in each level and brings some up when the fight or race
 * reaches a certain point. start() fixes the level, sets the starting images through
 * LevelCondition(), hides the buttons, slows the enemy car and finds the player's robot. update()
 * then watches the enemy's state in level 1 and the list of AI cars in level 5. The bool fields
 * make each of those hints appear once per start, and delayed calls by operation name take the
 * timed ones down.
 */
#include "frontend/TutorialManager.h"

#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/packages/melee_ai/MeleeAI.h"
#include "platform/packages/vehicle/CarFollowAI.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "progression/GameManager.h"

#include <array>

namespace tf {

TF_COMPONENT(TutorialManager, Component) {
    using T = TutorialManager;
    t.field("tutorialEnemyAI", &T::tutorialEnemyAI)
        .field("playerCharacter", &T::playerCharacter)
        .field("currentLevel", &T::currentLevel)
        .field("UIButtons", &T::UIButtons)
        .field("TutorialButton", &T::TutorialButton)
        .field("TutorialPanels", &T::TutorialPanels)
        .field("EnemyRobot", &T::EnemyRobot)
        .field("EnemyFlying", &T::EnemyFlying)
        .field("EnemyCar", &T::EnemyCar)
        .field("First", &T::First)
        .field("Second", &T::Second)
        .field("Third", &T::Third)
        .field("notFlying", &T::notFlying)
        .field("startTimer", &T::startTimer)
        .field("level5", &T::level5)
        .field("timer", &T::timer)
        .field("gameManager", &T::gameManager)
        .field("transformObject", &T::transformObject)
        .field("carTransform", &T::carTransform)
        .field("planeTransform", &T::planeTransform)
        .field("enemyPointer", &T::enemyPointer)
        .field("joystickPointer", &T::joystickPointer)
        .field("lockPointer", &T::lockPointer)
        .field("punchPoiter", &T::punchPoiter)
        .field("mapPointer", &T::mapPointer)
        .field("racePointer", &T::racePointer)
        .field("turnPointer", &T::turnPointer)
        .field("gunPointer", &T::gunPointer)
        .field("missilePointer", &T::missilePointer)
        .field("RobotImage", &T::RobotImage)
        .field("PlaneImage", &T::PlaneImage)
        .field("airplanePointer", &T::airplanePointer)
        .field("flyMissilePOinter", &T::flyMissilePOinter)
        .field("carPointerButton", &T::carPointerButton);
    // callLater() below is given "LockPointerOff", "PunchPointerOff" and "carPointerOff" as
    // strings, so renaming one of these operations means changing its string there too.
    t.op("LevelCondition", &T::LevelCondition)
        .op("LockPointerOff", &T::LockPointerOff)
        .op("PunchPointerOff", &T::PunchPointerOff)
        .op("carPointer", &T::carPointer)
        .op("carPointerOff", &T::carPointerOff)
        .op("FirstPanel", &T::FirstPanel)
        .op("SecondPanel", &T::SecondPanel)
        .op("ThirdPanel", &T::ThirdPanel);
}

namespace {

constexpr float kHintSeconds = 3;
constexpr float kCarPointerSeconds = 5;
constexpr float kTutorialCarSpeed = 0.3f;

void show(const Ref<Image>& ref, bool on) {
    if (Image* image = ref.get()) image->setEnabled(on);
}

void setActive(const EntityRef& ref, bool on) {
    if (Entity* e = ref.get()) e->setActive(on);
}

// Which images each level switches: on, off, or left as it is.
enum Set : char { On, Off, Keep };
// Columns: levels 1 and 2, 3, 4, 5, 6, and every other number.
using Row = std::array<Set, 6>;

// The result indexes a Row. Numbers without a case of their own, such as 0, 7 or a negative one,
// share column 5, so the index is always valid.
int columnOf(int level) {
    switch (level) {
    case 1:
    case 2:
        return 0;
    case 3:
        return 1;
    case 4:
        return 2;
    case 5:
        return 3;
    case 6:
        return 4;
    default:
        return 5;
    }
}

// Every entity a reflected reference list of a component points to, in order.
class EntityList : public RefVisitor {
  public:
    // Only entity references are collected. Component references are skipped, so positions in ids
    // count entities alone.
    std::vector<EntityId> ids;
    void entity(EntityId& id) override { ids.push_back(id); }
    void component(ComponentId&) override {}
};

} // namespace

void TutorialManager::LevelCondition(int level) {
    struct Entry {
        Ref<Image> TutorialManager::*image;
        Row row;
    };
    // Each row pairs an image field with its setting per column. Level 5 is column 3: carTransform
    // and PlaneImage go on, planeTransform stays as it is and the other images listed go off. A
    // new column needs a wider Row and a case in columnOf().
    static const Entry table[] = {
        {&TutorialManager::carTransform, {Off, Off, On, On, On, On}},
        {&TutorialManager::planeTransform, {Off, Off, Off, Keep, On, On}},
        {&TutorialManager::enemyPointer, {Off, Off, Off, Off, Off, Off}},
        {&TutorialManager::joystickPointer, {Off, Off, Off, Off, Off, Off}},
        {&TutorialManager::lockPointer, {Off, Off, Off, Off, Off, Off}},
        {&TutorialManager::punchPoiter, {Off, Off, Off, Off, Off, Off}},
        {&TutorialManager::airplanePointer, {Off, Off, Off, Off, Off, Keep}},
        {&TutorialManager::RobotImage, {Keep, Off, Off, Off, On, On}},
        {&TutorialManager::PlaneImage, {Keep, Off, Off, On, On, On}},
        {&TutorialManager::missilePointer, {Keep, Off, Off, Off, Off, Off}},
        {&TutorialManager::gunPointer, {Keep, Off, Off, Off, Off, Off}},
    };
    int column = columnOf(level);
    for (const Entry& e : table)
        if (Set s = e.row[column]; s != Keep) show(this->*e.image, s == On);
}

void TutorialManager::start() {
    // The level comes from the linked GameManager when there is one, otherwise from the world. It
    // has to be set before LevelCondition() here, and update() keeps using the same value.
    currentLevel = gameManager ? gameManager.get()->runLevel() : GameManager::runLevelOf(world());
    LevelCondition(currentLevel);
    startTimer = level5 = First = Second = Third = notFlying = false;
    // For level 0 or below the buttons keep their authored state.
    if (currentLevel >= 1) {
        for (auto& b : UIButtons) setActive(b, false);
        for (auto& b : TutorialButton) setActive(b, false);
    }
    if (Entity* car = EnemyCar.get()) {
        if (auto* ai = car->getComponent<CarFollowAI>())
            ai->setSpeed(kTutorialCarSpeed);
        else
            log::warning("TutorialManager: EnemyCar ", car->path(), " has no CarFollowAI to slow down");
    }

    // The player's robot, from the transformation controller (reached by its fields).
    Entity* holder = transformObject.get();
    // The robot lookup comes last, so leaving here without a holder skips nothing else.
    if (!holder) return;
    // The controller is recognised by having both a "Robots" list and a "currentRobo" field, not
    // by its type, so renaming either reflected field breaks the lookup. Only the first component
    // that matches is used, even if its robot cannot be found.
    for (Component* c : holder->components()) {
        const FieldInfo* robots = c->type().findField("Robots");
        const FieldInfo* current = c->type().findField("currentRobo");
        if (!robots || !robots->visit || !current) continue;
        EntityList list;
        robots->visit(c, list);
        // The index is read through the field's JSON form. A value that is not an integer becomes
        // -1 and, like an index past the end of the list, leads to the warning with
        // playerCharacter unchanged.
        Json index = current->write(c);
        int i = index.is_number_integer() ? index.get<int>() : -1;
        Entity* robot = i >= 0 && i < int(list.ids.size()) ? EntityRef(list.ids[i]).get() : nullptr;
        if (!robot) {
            log::warning("TutorialManager: the transformation controller has no robot ", i);
            return;
        }
        log::info(robot->name());
        playerCharacter = robot;
        return;
    }
}

// A disabled or inactive enemy counts as none, so it cannot set off the level 1 hints.
MeleeAI* TutorialManager::enemyAI() const {
    MeleeAI* ai = tutorialEnemyAI.get();
    return ai && ai->isActiveAndEnabled() ? ai : nullptr;
}

void TutorialManager::update() {
    // The first chase brings up the lock hint and the first attack the punch hint, each for
    // kHintSeconds. The two checks are independent, so both hints can be up together. Setting the
    // flag first keeps later frames from showing the hint and scheduling its removal again.
    if (currentLevel == 1) {
        MeleeAI* ai = enemyAI();
        if (ai && ai->state() == MeleeAI::chaseState() && !First) {
            First = true;
            show(lockPointer, true);
            callLater("LockPointerOff", kHintSeconds);
        }
        if (ai && ai->isAttacking && !Second) {
            Second = true;
            show(punchPoiter, true);
            callLater("PunchPointerOff", kHintSeconds);
        }
    }
    if (currentLevel == 5) {
        GameManager* gm = gameManager.get();
        // LevelCondition() turned this image off for level 5; it comes on once the GameManager's
        // list of AI cars is empty. Without a GameManager it does not appear.
        if (gm && gm->gamePlayAiCars.empty() && !level5) {
            level5 = true;
            show(airplanePointer, true); // until the flying transformation is pressed
        }
    }
}

void TutorialManager::LockPointerOff() {
    show(lockPointer, false);
}

void TutorialManager::PunchPointerOff() {
    show(punchPoiter, false);
}

// Shows the first of UIButtons, which start() hid, and schedules hiding it after
// kCarPointerSeconds. With an empty list both this and carPointerOff() change nothing on screen.
void TutorialManager::carPointer() {
    if (!UIButtons.empty()) setActive(UIButtons[0], true);
    callLater("carPointerOff", kCarPointerSeconds);
}

void TutorialManager::carPointerOff() {
    if (!UIButtons.empty()) setActive(UIButtons[0], false);
}

} // namespace tf
