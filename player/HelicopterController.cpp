/*
 * Each physics step turns the control record into forces and torques on the model's body, then
 * overwrites the model's pitch and roll with smoothed angles. Engine force carries over between
 * steps and drives lift, rotor speed and sound pitch together, so changes go through
 * setEngineForce. The frame update reads that force to show or hide the canvas and watches the
 * craft's height, while contacts can end the level.
 */
#include "player/HelicopterController.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "player/HeliRotorController.h"
#include "progression/GameManager.h"

#include <algorithm>

namespace tf {

TF_COMPONENT(HelicopterController, Component) {
    using H = HelicopterController;
    t.field("horizontalAxis", &H::horizontalAxis)
        .field("verticalAxis", &H::verticalAxis)
        .field("jumpButton", &H::jumpButton)
        .field("isVirtualJoystick", &H::isVirtualJoystick)
        .field("HelicopterSound", &H::HelicopterSound)
        .field("HelicopterModel", &H::HelicopterModel)
        .field("MainRotorController", &H::MainRotorController)
        .field("SubRotorController", &H::SubRotorController)
        .field("DustAirController", &H::DustAirController)
        .field("GroundMaskLayer", &H::GroundMaskLayer)
        .field("TurnForce", &H::TurnForce)
        .field("ForwardForce", &H::ForwardForce)
        .field("ForwardTiltForce", &H::ForwardTiltForce)
        .field("TurnTiltForce", &H::TurnTiltForce)
        .field("EffectiveHeight", &H::EffectiveHeight)
        .field("yawInput", &H::yawInput)
        .field("pitchInput", &H::pitchInput)
        .field("turnTiltForcePercent", &H::turnTiltForcePercent)
        .field("turnForcePercent", &H::turnForcePercent)
        .field("_engineForce", &H::_engineForce)
        .field("distanceToGround", &H::distanceToGround)
        .field("pointToGround", &H::pointToGround)
        .field("hMove", &H::hMove)
        .field("hTilt", &H::hTilt)
        .field("yawTiltInput", &H::yawTiltInput)
        .field("pitchTiltInput", &H::pitchTiltInput)
        .field("hTurn", &H::hTurn)
        .field("IsOnGround", &H::IsOnGround)
        .field("show", &H::show)
        .field("canvas", &H::canvas);
}

namespace {

// a + (b - a) t with t clamped to [0, 1].
float lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.f, 1.f);
}

constexpr float kFloorHeight = -20.f;
constexpr int kObstacleLayer = 18;

} // namespace

// At 10 the rotors get 800 and 400 and the sound a pitch of 0.25. The rotors clamp their own speed
// at 3000, which the main one reaches at 37.5, but the stored force is not clamped.
void HelicopterController::setEngineForce(float value) {
    if (auto* r = MainRotorController.get()) r->setRotarSpeed(80 * value);
    if (auto* r = SubRotorController.get()) r->setRotarSpeed(40 * value);
    if (auto* s = HelicopterSound.get()) s->setPitch(std::clamp(value / 40, 0.f, 1.2f));
    _engineForce = value;
}

void HelicopterController::fixedUpdate() {
    const float dt = world().time().deltaTime();
    // 1. Inputs: the player's, unless another driver has the record.
    if (!driven_)
        control = PlayerInput::flyingCar(world(), horizontalAxis, verticalAxis, jumpButton, isVirtualJoystick);
    // Steering and engine force change only off the ground. Full forward takes 0.5 a step, and a
    // result below 9 jumps back to 10, so holding it cycles 10, 9.5, 9, 10.
    if (!IsOnGround) {
        hMove.x = control.steer;
        setEngineForce(_engineForce - 0.5f * control.pitch);
        if (_engineForce < 9) setEngineForce(10);
    }
    const float thrust = control.thrust;
    if (thrust > 0) hMove.y = 0.9f;
    else if (thrust < 0) hMove.y = 0.1f;

    // 2. Ground probe.
    const Transform& self = transform();
    // The ray runs along the craft's own down, so a tilted craft measures a slanted distance. On a
    // miss the last distance and point stay.
    if (auto hit = Physics::raycast(world(), self.position(), -self.up(), 300, GroundMaskLayer)) {
        distanceToGround = hit->distance;
        pointToGround = hit->point;
    }

    Rigidbody* model = HelicopterModel.get();
    if (model) {
        const float mass = model->mass();
        // 3. Lift, fading out towards the ceiling.
        const float h = model->entity().transform().position().y;
        // With a ceiling of 100, height 50 leaves half the lift and 100 or more leaves none.
        // Multiplying by mass keeps the acceleration the same for any mass.
        const float fade = 1 - std::clamp(h / EffectiveHeight, 0.f, 1.f);
        model->addRelativeForce(vec3(0, _engineForce * fade * mass, 0));

        // 4. Steering, and thrust on demand.
        const float turn =
            TurnForce * lerp(hMove.x, hMove.x * (turnTiltForcePercent - std::abs(hMove.y)), std::max(0.f, hMove.y));
        // With the defaults and full steering, turn is 3 * 0.64 = 1.92 at the 0.9 thrust setting
        // and 3 * 1.04 = 3.12 at 0.1, so the craft turns harder when slow. TurnForce also sets how
        // fast hTurn closes on it.
        hTurn = lerp(hTurn, turn, dt * TurnForce);
        model->addRelativeTorque(vec3(0, hTurn * mass, 0));
        model->addRelativeForce(vec3(0, 0, std::max(0.f, ForwardForce * hMove.y * mass)));

        // 5. Cruise: always pushing ahead, and the yaw torque once more.
        model->addRelativeTorque(vec3(0.1f, hTurn * mass, 0));
        // Adds to the thrust above: by default 10 + 9 = 19 per unit of mass at full and 10 + 1 =
        // 11 at slow.
        model->addRelativeForce(vec3(0, 0, std::max(0.8f, ForwardForce * mass)));
    }

    // 6. Tilt inputs.
    yawInput = 0.5f * control.pitch;
    // The names are crossed: yawInput holds the pitch control and tilts the nose, pitchInput holds
    // the steering and rolls the model.
    pitchInput = 0.5f * control.steer;
    if (!model) return;
    // 7. Pitch, then 8. roll, each applied to the model as it is reached.
    pitchTiltInput.y = lerp(pitchTiltInput.y, yawInput * ForwardTiltForce, dt);
    tiltModel(*model);
    // Full steering aims at 0.5 * 30 = 15 degrees, and each step closes a share dt of the gap.
    yawTiltInput.x = lerp(yawTiltInput.x, pitchInput * TurnTiltForce, dt);
    tiltModel(*model);
}

// Only the y angle is kept, since the yaw torque turns it; x and z are replaced, so tilt picked up
// from physics does not build up.
void HelicopterController::tiltModel(Rigidbody& model) {
    Transform& t = model.entity().transform();
    t.setLocalEulerAngles(vec3(pitchTiltInput.y, t.localEulerAngles().y, -yawTiltInput.x));
}

void HelicopterController::update() {
    show = _engineForce < 15;
    if (Entity* c = canvas.get()) c->setActive(show);
    log::debug("Heli Canvas", show ? "True" : "False");

    if (transform().position().y < kFloorHeight) {
        // The transformation controller is found by its name, as the scene's single one.
        if (const TypeInfo* type = TypeRegistry::instance().byName("TransformObject"))
            if (Component* changer = world().findComponent(*type))
                world().call(*changer, "TransformCarFromFlyingCarButtonAuto");
    }
}

void HelicopterController::onContactEnter(const Collision& c) {
    Entity* other = world().get(c.otherEntity);
    if (!other || other->layer() != kObstacleLayer) return;
    // With no game manager the craft is still destroyed.
    if (GameManager* gm = world().findComponent<GameManager>()) gm->GameLost();
    world().destroy(&entity(), 0.5f);
}

} // namespace tf
