/*
 * Switches the player between robot, car and flying car by showing one list of entities and hiding
 * the others; element 0 of RobotObjects, CarObjects and FlyingObjects is that form's body. start()
 * fills those slots from the stored robot choice, places the robot and schedules the opening
 * hints. A change of form takes two steps: a Button method places a body, plays a sound and
 * schedules a second method by name, which swaps the lists and points the minimap at the new body.
 * update() sets jets and buttons by whether the robot is grounded, and keeps the hidden robot on
 * the car.
 */
#include "player/TransformObject.h"

#include "platform/anim/ParticleSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/packages/character/ThirdPersonController.h"
#include "platform/packages/minimap/MapMarker.h"
#include "platform/packages/minimap/MiniMap.h"
#include "platform/packages/vehicle/RaycastCar.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Store.h"
#include "player/TutorialLink.h"
#include "progression/GameManager.h"
#include "rules/SavedKeys.h"

#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(TransformObject, Component) {
    using T = TransformObject;
    t.field("miniMap", &T::miniMap)
        .field("Robots", &T::Robots)
        .field("RobotObjects", &T::RobotObjects)
        .field("Cars", &T::Cars)
        .field("CarObjects", &T::CarObjects)
        .field("FlyObjects", &T::FlyObjects)
        .field("FlyingObjects", &T::FlyingObjects)
        .field("MissionPanel", &T::MissionPanel)
        .field("Map", &T::Map)
        .field("gameManager", &T::gameManager)
        .field("currentLevel", &T::currentLevel)
        .field("currentRobo", &T::currentRobo)
        .field("VFX", &T::VFX)
        .field("tutorialManager", &T::tutorialManager)
        .field("showTut", &T::showTut)
        .field("dead", &T::dead)
        .field("flydead", &T::flydead)
        .field("flying", &T::flying)
        .field("audio", &T::audio)
        .field("robotToCar", &T::robotToCar)
        .field("carToFly", &T::carToFly)
        .field("flyToCar", &T::flyToCar)
        .field("btnGround", &T::btnGround)
        .field("btnJump", &T::btnJump)
        .field("btnLock", &T::btnLock)
        .field("btnAttack", &T::btnAttack)
        .field("btnCar", &T::btnCar);
    // The names scheduled with callLater below all stand in this table. They are plain strings, so
    // renaming a method means changing both places by hand.
    for (auto [name, fn] : std::initializer_list<std::pair<const char*, void (T::*)()>>{
             {"TransformCarButton", &T::TransformCarButton},
             {"TransformRobotFromCarButton", &T::TransformRobotFromCarButton},
             {"TransformRobotFromFlyingCarButton", &T::TransformRobotFromFlyingCarButton},
             {"TransformCarFromFlyingCarButton", &T::TransformCarFromFlyingCarButton},
             {"TransformFlyingButton", &T::TransformFlyingButton},
             {"TransformFromFlyingButton", &T::TransformFromFlyingButton},
             {"TransformCarFromFlyingCarButtonAuto", &T::TransformCarFromFlyingCarButtonAuto},
             {"MissionPanelOff", &T::MissionPanelOff},
             {"MainLevel", &T::MainLevel},
             {"TransformCar", &T::TransformCar},
             {"TransformRobot", &T::TransformRobot},
             {"TransformRobotFromFlyingCar", &T::TransformRobotFromFlyingCar},
             {"TransformCarFromFlyingCar", &T::TransformCarFromFlyingCar},
             {"TransformFlying", &T::TransformFlying},
             {"TransformFromFlying", &T::TransformFromFlying},
             {"TransformCarFromFlyingCarAuto", &T::TransformCarFromFlyingCarAuto},
             {"SlowDownPlane", &T::SlowDownPlane},
             {"FirstStart", &T::FirstStart},
             {"enemyPointerOff", &T::enemyPointerOff},
             {"joyStickOff", &T::joyStickOff},
             {"TurnRaceOff", &T::TurnRaceOff},
             {"TurnOffMap", &T::TurnOffMap},
             {"TurnOffGun", &T::TurnOffGun}})
        t.op(name, fn);
}

namespace {

Entity* first(const std::vector<EntityRef>& form) {
    return form.empty() ? nullptr : form[0].get();
}

void setForm(const std::vector<EntityRef>& form, bool shown) {
    for (const EntityRef& r : form)
        if (Entity* e = r.get()) e->setActive(shown);
}

void setActive(const EntityRef& r, bool on) {
    if (Entity* e = r.get()) e->setActive(on);
}

// Passes null through, so freeze() and setKinematic() do nothing for a form that has no entity or
// no Rigidbody.
Rigidbody* bodyOf(Entity* e) {
    return e ? e->getComponent<Rigidbody>() : nullptr;
}

// Releasing sets None, which also drops any constraints the body had before it was frozen.
void freeze(Entity* e, bool frozen) {
    if (Rigidbody* rb = bodyOf(e)) rb->setConstraints(frozen ? BodyConstraints::FreezeAll : BodyConstraints::None);
}

void setKinematic(Entity* e, bool on) {
    if (Rigidbody* rb = bodyOf(e)) rb->setKinematic(on);
}

// Places a body entity (and its rigid body, at once) at a pose.
void place(Entity* e, const vec3& position, const quat& rotation) {
    if (!e) return;
    e->transform().setPositionAndRotation(position, rotation);
}

// Where the car takes over from the flying car: 10 units below it, but never under the floor
// beneath it (a flying car skimming the ground would leave the car below the world, to fall
// out of it). Over a floor nearer than that the car starts a metre above it and drops onto
// its springs.
vec3 carBelowFlyer(World& world, const Entity& car, const vec3& flyer) {
    // The ray is 11 long, so it also finds a floor just under the drop point. With the flyer at y
    // 30 and a floor at 25, the car goes to max(20, 26) = 26; a floor at 19.5 gives 20.5; with a
    // floor at 0 the ray ends at 19, finds nothing, and the car starts at 20.
    constexpr float kDrop = 10, kClearance = 1;
    vec3 at = flyer - vec3(0, kDrop, 0);
    const RaycastCar* wheels = car.getComponent<RaycastCar>();
    const LayerMask floors = wheels ? wheels->groundMask : Physics::layerMask(world, {"Default", "Ground"});
    if (auto hit = Physics::raycast(world, flyer, vec3(0, -1, 0), kDrop + kClearance, floors, false))
        at.y = std::max(at.y, hit->point.y + kClearance);
    return at;
}

// Rotation about world up only, by the heading of `of`.
quat uprightHeading(const Entity& of) {
    vec3 f = of.transform().forward();
    // A body pointing straight up or down has no heading, so yaw falls back to 0.
    float yaw = (f.x * f.x + f.z * f.z) < 1e-10f ? 0.0f : std::atan2(f.x, f.z);
    return glm::angleAxis(yaw, vec3(0, 1, 0));
}

void setMarker(Entity* e, bool on) {
    if (!e) return;
    if (auto* m = e->getComponentInChildren<MapMarker>(true)) m->setEnabled(on);
}

} // namespace

Entity* TransformObject::robotBody() const {
    return first(RobotObjects);
}
Entity* TransformObject::carBody() const {
    return first(CarObjects);
}
Entity* TransformObject::flyBody() const {
    return first(FlyingObjects);
}

// Returns the first problem found, or an empty string when there is none. Robots, Cars and
// FlyObjects run in parallel: one index picks a robot and its two vehicle forms. RobotObjects
// needs a third element because start() hides it and FirstStart() shows it.
std::string TransformObject::validate(const TransformObject& t) {
    if (t.RobotObjects.size() < 3) return "RobotObjects needs at least three elements";
    if (t.CarObjects.empty()) return "CarObjects is empty";
    if (t.FlyingObjects.empty()) return "FlyingObjects is empty";
    if (t.Robots.empty() || t.Cars.size() != t.Robots.size() || t.FlyObjects.size() != t.Robots.size())
        return "Robots, Cars and FlyObjects need one entry per robot each";
    for (size_t i = 0; i < t.Robots.size(); ++i) {
        std::string n = std::to_string(i);
        if (!t.Robots[i] || !t.Robots[i]->getComponent<ThirdPersonController>())
            return "Robots[" + n + "] has no character controller";
        if (!t.Cars[i] || !bodyOf(t.Cars[i].get())) return "Cars[" + n + "] has no rigid body";
        if (!t.FlyObjects[i] || !bodyOf(t.FlyObjects[i].get())) return "FlyObjects[" + n + "] has no rigid body";
    }
    return {};
}

// --- Set-up -----------------------------------------------------------------------------------

void TransformObject::start() {
    showTut = dead = flydead = flying = false;
    Store* store = world().store();
    currentLevel = gameManager ? gameManager.get()->runLevel() : GameManager::runLevelOf(world());
    currentRobo = readKey(store, keys::myRobot);
    log::info("Current Level TransformObject", currentLevel);
    setActive(Map, false);

    // The shortest list sets the limit, so one index is valid in all three: 4 robots, 3 cars and 4
    // flyers give 3, and a stored 3 falls back to 0.
    const int robots = int(std::min({Robots.size(), Cars.size(), FlyObjects.size()}));
    if (robots > 0 && (currentRobo < 0 || currentRobo >= robots)) {
        // A stored choice the garage never offered (an edited or older store) plays the first robot.
        log::warning("TransformObject: the stored \"myRobot\" ", currentRobo, " is not one of the ", robots,
                     " robots; playing robot 0");
        currentRobo = 0;
    }
    // After the fallback above, this holds when there are no robots or a form list has no slot 0.
    // Returning here leaves MissionPanelOff unscheduled, so the opening sequence does not start by
    // itself.
    if (currentRobo < 0 || currentRobo >= robots || RobotObjects.empty() || CarObjects.empty() ||
        FlyingObjects.empty()) {
        log::error("TransformObject: no robot ", currentRobo, " in the forms (", Robots.size(),
                   " robots); the player is not placed");
        return;
    }
    // robotBody(), carBody() and flyBody() read slot 0, so the slots must be filled before the
    // first of those calls.
    RobotObjects[0] = Robots[size_t(currentRobo)];
    CarObjects[0] = Cars[size_t(currentRobo)];
    FlyingObjects[0] = FlyObjects[size_t(currentRobo)];

    Entity* robot = robotBody();
    GameManager* gm = gameManager.get();
    if (gm && !gm->levels.empty()) {
        // The controller holds the run's level within its records.
        const int index = currentLevel - 1;
        // Levels count from 1, so level 3 starts at levels[2]. Without a playerPosition the robot
        // stays where it already stands.
        if (Entity* start = gm->levels[size_t(index)].playerPosition.get(); start && robot) {
            // Put there while still hidden, so that its body comes into play at the start
            // instead of being swept there from where the robot waited (across the world).
            robot->transform().setPosition(start->transform().position());
            robot->transform().setRotation(start->transform().rotation());
        }
    }
    if (robot) robot->setActive(true);
    if (RobotObjects.size() > 2) setActive(RobotObjects[2], false);
    setTarget(robot);
    callLater("MissionPanelOff", 5);
    // Level 1 begins with both vehicle map markers off; update() turns the car's back on once
    // gamePlayRobots is empty.
    if (currentLevel == 1 && gm) {
        if (!gm->_Cars.empty()) setMarker(gm->_Cars[0].get(), false);
        if (!gm->_FlyingCar.empty()) setMarker(gm->_FlyingCar[0].get(), false);
    }
    setPanel(0);
}

void TransformObject::MissionPanelOff() {
    setActive(MissionPanel, false);
    FirstStart();
}

void TransformObject::FirstStart() {
    // Drops calls still waiting, such as the five-second MissionPanelOff when this runs early,
    // which would otherwise start the hints a second time. It has to come before the callLater
    // below, or that call would be cancelled too.
    cancelCalls();
    if (RobotObjects.size() > 2) setActive(RobotObjects[2], true);
    setActive(Map, true);
    // Hints depend on the level. In level 1 they form a chain: the enemy pointer shows from 0 to 3
    // s, then enemyPointerOff() swaps it for the joystick pointer until 6 s.
    if (currentLevel == 1) {
        tutorial("enemyPointer", true);
        callLater("enemyPointerOff", 3);
    } else if (currentLevel == 3) {
        tutorial("carTransform", true);
        tutorial("carPointerButton", true);
    } else if (currentLevel == 5) {
        tutorial("carPointerButton", true);
    }
}

void TransformObject::enemyPointerOff() {
    tutorial("enemyPointer", false);
    tutorial("joystickPointer", true);
    callLater("joyStickOff", 3);
}

void TransformObject::joyStickOff() {
    tutorial("joystickPointer", false);
}

void TransformObject::TurnRaceOff() {
    // Middle of level 3's chain, timed from the change to car form: turn and race pointers until 3
    // s, map pointer until 6 s, gun pointer until 9 s.
    tutorial("turnPointer", false);
    tutorial("racePointer", false);
    tutorial("mapPointer", true);
    callLater("TurnOffMap", 3);
}

void TransformObject::TurnOffMap() {
    tutorial("mapPointer", false);
    tutorial("gunPointer", true);
    callLater("TurnOffGun", 3);
}

void TransformObject::TurnOffGun() {
    tutorial("gunPointer", false);
}

// --- Every frame ------------------------------------------------------------------------------

void TransformObject::update() {
    GameManager* gm = gameManager.get();
    // dead is a latch for level 1's robots being cleared, not for the player's death. It makes the
    // marker switch happen once instead of on every frame after.
    if (currentLevel == 1 && gm && gm->gamePlayRobots.empty() && !dead) {
        if (!gm->_Cars.empty()) setMarker(gm->_Cars[0].get(), true);
        dead = true;
    }
    Entity* robot = robotBody();
    if (robot && robot->activeInHierarchy()) {
        auto* body = robot->getComponent<ThirdPersonController>();
        bool grounded = body ? body->isGrounded : true;
        // The jets are looked up once per robot and kept until slot 0 holds another entity. A
        // particle system on the robot entity itself is left out, so only those on its children
        // follow the grounded state.
        if (jetsOf_ != robot->id()) {
            jets_.clear();
            for (auto* p : robot->getComponentsInChildren<ParticleSystem>())
                if (&p->entity() != robot) jets_.emplace_back(p);
            jetsOf_ = robot->id();
        }
        for (const auto& jet : jets_) {
            ParticleSystem* p = jet.get();
            if (!p) continue;
            if (grounded)
                p->stop();
            else
                p->play();
        }
        setActive(btnGround, !grounded);
        setActive(btnJump, grounded);
        setActive(btnLock, grounded);
        setActive(btnAttack, grounded);
        setActive(btnCar, grounded);
    } else if (flying && robot) {
        // The hidden robot takes the car's position but not its rotation.
        // TransformFromFlyingButton() later reads the robot's pose.
        if (Entity* car = carBody()) robot->transform().setPosition(car->transform().position());
    }
}

// --- Shared steps -----------------------------------------------------------------------------

void TransformObject::setPanel(int panel) {
    // Callers pass 0 for the robot, 1 for the car and 2 for the flying car, as soon as the button
    // is pressed and before the form changes.
    if (GameManager* gm = gameManager.get()) gm->panelNumber = panel;
}

void TransformObject::play(const std::string& clip) {
    if (AudioSource* a = audio.get()) a->playOneShot(clip);
}

void TransformObject::showEffectAt(const Entity* at) {
    Entity* fx = VFX.get();
    if (!fx) return;
    // Moved before it is activated, so that it does not appear at its last place. With a null
    // entity it shows where it already is.
    if (at) fx->transform().setPosition(at->transform().position());
    fx->setActive(true);
}

void TransformObject::hideEffect() {
    setActive(VFX, false);
}

void TransformObject::setTarget(Entity* e) {
    if (MiniMap* m = miniMap.get()) m->SetTarget(EntityRef(e));
}

void TransformObject::tutorial(std::string_view field, bool on) const {
    TutorialLink(tutorialManager).set(field, on);
}

// --- Robot to car -----------------------------------------------------------------------------

void TransformObject::TransformCarButton() {
    tutorial("carPointerButton", false);
    play(robotToCar);
    Entity* robot = robotBody();
    Entity* car = carBody();
    if (robot && car)
        place(car, robot->transform().position() + vec3(0, 10, 0), robot->transform().rotation());
    // Kinematic keeps the car hanging 10 units above the robot instead of falling during the 3.4 s
    // wait; TransformCar() lets it go.
    setKinematic(car, true);
    showEffectAt(robot);
    // Clears the FreezeAll that TransformFlyingButton() puts on the car. TransformFlying() undoes
    // only the kinematic flag, so without this a car that had once flown would stay locked.
    freeze(car, false);
    callLater("TransformCar", 3.4f);
    setPanel(1);
}

void TransformObject::TransformCar() {
    log::info("TransformObject: TransformCar completed: car form");
    setForm(RobotObjects, false);
    setForm(CarObjects, true);
    setForm(FlyingObjects, false);
    setKinematic(carBody(), false);
    setTarget(carBody());
    hideEffect();
    // Despite its name, flying is raised on entering the car form. update() reads it to carry the
    // hidden robot along with the car.
    flying = true;
    if (currentLevel == 3) {
        tutorial("turnPointer", true);
        tutorial("racePointer", true);
        callLater("TurnRaceOff", 3);
    }
}

// --- Car to robot -----------------------------------------------------------------------------

void TransformObject::TransformRobotFromCarButton() {
    play(robotToCar);
    Entity* car = carBody();
    Entity* fly = flyBody();
    // The vehicle in play gives the pose, the car before the flying car. With neither active, the
    // robot keeps its own pose.
    Entity* source = car && car->activeInHierarchy() ? car : fly && fly->activeInHierarchy() ? fly : nullptr;
    if (Entity* robot = robotBody(); robot && source)
        place(robot, source->transform().position(), uprightHeading(*source));
    showEffectAt(car);
    // Cleared at the press and not in TransformRobot(): during the 2.4 s wait update() would
    // otherwise keep moving the hidden robot to the car and undo the placement above.
    flying = false;
    callLater("TransformRobot", 2.4f);
    setPanel(0);
}

void TransformObject::TransformRobot() {
    log::info("TransformObject: TransformRobot completed: robot form");
    setForm(RobotObjects, true);
    setForm(CarObjects, false);
    setForm(FlyingObjects, false);
    setTarget(robotBody());
    hideEffect();
}

// --- Flying car to robot ----------------------------------------------------------------------

void TransformObject::TransformRobotFromFlyingCarButton() {
    flying = false;
    play(carToFly);
    Entity* fly = flyBody();
    // Holds the flying car still for the 1.4 s wait, so the robot appears where the flyer is last
    // seen.
    freeze(fly, true);
    if (Entity* robot = robotBody(); robot && fly) place(robot, fly->transform().position(), uprightHeading(*fly));
    showEffectAt(fly);
    callLater("TransformRobotFromFlyingCar", 1.4f);
    setPanel(0);
}

void TransformObject::TransformRobotFromFlyingCar() {
    log::info("TransformObject: TransformRobotFromFlyingCar completed: robot form");
    freeze(flyBody(), false);
    setForm(RobotObjects, true);
    setForm(CarObjects, false);
    setForm(FlyingObjects, false);
    setTarget(robotBody());
    hideEffect();
}

// --- Flying car to car ------------------------------------------------------------------------

void TransformObject::TransformCarFromFlyingCarButton() {
    flying = false;
    play(flyToCar);
    Entity* fly = flyBody();
    freeze(fly, true);
    if (Entity* car = carBody(); car && fly)
        place(car, carBelowFlyer(world(), *car, fly->transform().position()), fly->transform().rotation());
    showEffectAt(fly);
    callLater("TransformCarFromFlyingCar", 1.4f);
    setPanel(1);
}

void TransformObject::TransformCarFromFlyingCar() {
    log::info("TransformObject: TransformCarFromFlyingCar completed: car form");
    // Only the car is released. The flying car keeps the freeze from the button step until
    // TransformFlying() or TransformRobotFromFlyingCar() lifts it.
    freeze(carBody(), false);
    setForm(FlyingObjects, false);
    setForm(CarObjects, true);
    setForm(RobotObjects, false);
    setTarget(carBody());
    hideEffect();
}

// --- Car to flying car ------------------------------------------------------------------------

void TransformObject::TransformFlyingButton() {
    tutorial("airplanePointer", false);
    play(robotToCar);
    Entity* car = carBody();
    setKinematic(car, true);
    freeze(car, true);
    // The flyer starts 20 units above the car and keeps its full rotation: a car at y 2 gives a
    // flyer at y 22.
    if (Entity* fly = flyBody(); fly && car)
        place(fly, car->transform().position() + vec3(0, 20, 0), car->transform().rotation());
    showEffectAt(car);
    callLater("TransformFlying", 2.4f);
    setPanel(2);
}

void TransformObject::TransformFlying() {
    log::info("TransformObject: TransformFlying completed: flying car form");
    setKinematic(carBody(), false);
    // Needed on a second flight, because changing from flying car to car leaves the flyer frozen.
    freeze(flyBody(), false);
    setForm(FlyingObjects, true);
    setForm(CarObjects, false);
    setForm(RobotObjects, false);
    hideEffect();
    setTarget(flyBody());
    callLater("SlowDownPlane", 5);
}

// --- Flying car to robot, where the robot was -------------------------------------------------

void TransformObject::TransformFromFlyingButton() {
    play(robotToCar);
    // Here the flying car is brought to the robot and the robot's pose is not touched, so the
    // robot reappears where its hidden body stood. place() ignores a null flyer, so only the robot
    // is checked.
    if (Entity* robot = robotBody(); robot)
        place(flyBody(), robot->transform().position(), robot->transform().rotation());
    callLater("TransformFromFlying", 2.4f);
}

void TransformObject::TransformFromFlying() {
    log::info("TransformObject: TransformFromFlying completed: robot form");
    setForm(FlyingObjects, false);
    setForm(RobotObjects, true);
    setTarget(robotBody());
    hideEffect();
}

// --- Flying car to car, automatic -------------------------------------------------------------

void TransformObject::TransformCarFromFlyingCarButtonAuto() {
    play(flyToCar);
    Entity* fly = flyBody();
    freeze(fly, true);
    // Unlike TransformCarFromFlyingCarButton(), this gives the car the flyer's exact pose, with no
    // 10-unit drop and no floor test. It also leaves flying as it was, so while that is true
    // update() goes on moving the hidden robot with the car.
    if (Entity* car = carBody(); car && fly) place(car, fly->transform().position(), fly->transform().rotation());
    showEffectAt(fly);
    callLater("TransformCarFromFlyingCarAuto", 1.4f);
    setPanel(1);
}

void TransformObject::TransformCarFromFlyingCarAuto() {
    log::info("TransformObject: TransformCarFromFlyingCarAuto completed: car form");
    // Lifts the freeze a car carries over from TransformFlyingButton(), so that it can move once
    // shown.
    freeze(carBody(), false);
    setForm(FlyingObjects, false);
    setForm(CarObjects, true);
    setForm(RobotObjects, false);
    setTarget(carBody());
    hideEffect();
}

} // namespace tf
