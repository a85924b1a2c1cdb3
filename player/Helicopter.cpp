/*
 * Flies a craft from state shared between two callbacks. The frame update runs the sound, rotors,
 * lift factor and engine value; the physics step reads the keys or mouse, applies the lift and
 * turns the craft. UpDown is written in the physics step and read by the frame update, which turns
 * it into UpDownVelocity, the share of full lift that the next physics step applies.
 * EngineTurnOnOff gates all flight, while EngineValue only follows it gradually for the sound and
 * rotors.
 */
#include "player/Helicopter.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(Helicopter, Component) {
    using H = Helicopter;
    t.field("UpKey", &H::UpKey)
        .field("DownKey", &H::DownKey)
        .field("FrontSpin", &H::FrontSpin)
        .field("BackWardSpin", &H::BackWardSpin)
        .field("LeftTurn", &H::LeftTurn)
        .field("RightTurn", &H::RightTurn)
        .field("LeftSpin", &H::LeftSpin)
        .field("RightSpin", &H::RightSpin)
        .field("EngineOnOffKey", &H::EngineOnOffKey)
        .field("MainMotor", &H::MainMotor)
        .field("SubMotor", &H::SubMotor)
        .field("_AudioSource", &H::_AudioSource)
        .field("MainMotorRotateVelocity", &H::MainMotorRotateVelocity)
        .field("SubMotorRotateVelocity", &H::SubMotorRotateVelocity)
        .field("UpDownVelocity", &H::UpDownVelocity)
        .field("MainMotorRotation", &H::MainMotorRotation)
        .field("SubMotorRotation", &H::SubMotorRotation)
        .field("UpDownValue", &H::UpDownValue)
        .field("UpDown", &H::UpDown)
        .field("yUpDown", &H::yUpDown)
        .field("Pitch", &H::Pitch)
        .field("UpDownTurn", &H::UpDownTurn)
        .field("yUpDownTrun", &H::yUpDownTrun)
        .field("Yaw", &H::Yaw)
        .field("LeftRightTurn", &H::LeftRightTurn)
        .field("yLeftRightTurn", &H::yLeftRightTurn)
        .field("Roll", &H::Roll)
        .field("LeftRightSpin", &H::LeftRightSpin)
        .field("yLeftRightSpin", &H::yLeftRightSpin)
        .field("EngineTurnOnOff", &H::EngineTurnOnOff)
        .field("EngineValue", &H::EngineValue)
        .field("ControlType", &H::ControlType);
}

namespace {

// The clamp on t keeps a long frame from carrying the result past b.
float lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.f, 1.f);
}

constexpr float kCeiling = 100.f;
constexpr float kDegPerRad = 180.f / 3.14159265f;

} // namespace

// A name that parseKey can't resolve counts as a key that is not held, so a binding can be left
// unset.
bool Helicopter::held(const std::string& key) const {
    Input* in = world().input();
    auto k = parseKey(key);
    return in && k && in->getKey(*k);
}

float Helicopter::KeyValue(const std::string& A, const std::string& B, float Value, float yValue, float _float,
                           float SmoothTime) const {
    const float dt = world().time().deltaTime();
    // A is tested first, so it wins when both keys are held.
    if (held(A)) {
        Value -= dt * _float;
    } else if (held(B)) {
        Value += dt * _float;
    } else if (dt > 0) {
        // Critically damped step towards 0; it never carries the value past 0.
        const float omega = 2.f / std::max(0.0001f, SmoothTime);
        const float x = omega * dt;
        // Approximates exp(-x) without calling it. With SmoothTime 0.1, dt 0.02 and yValue 0,
        // omega is 20, x is 0.4 and e about 0.67, so a value of 1 drops to 1.4 * 0.67, about 0.94,
        // in one step.
        const float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
        const float next = (Value + (yValue + omega * Value) * dt) * e;
        Value = (-Value > 0) == (next > 0) ? 0.f : next;
    }
    return std::clamp(Value, -1.f, 1.f);
}

void Helicopter::update() {
    const float dt = world().time().deltaTime();
    // 1. Sound.
    if (AudioSource* a = _AudioSource.get()) {
        if (EngineValue > 0) {
            a->setMute(false);
            a->setPitch(EngineValue);
        } else {
            // Muted rather than stopped, so the sound returns by itself when the engine value
            // rises again, with no call to play.
            a->setMute(true);
        }
    }
    // 2. Rotors, by last frame's step.
    for (const EntityRef& m : MainMotor)
        if (Entity* e = m.get()) e->transform().rotate(vec3(0, 1, 0), MainMotorRotation);
    for (const EntityRef& m : SubMotor)
        if (Entity* e = m.get()) e->transform().rotate(vec3(0, 0, 1), SubMotorRotation);
    MainMotorRotation = MainMotorRotateVelocity * EngineValue * dt;
    SubMotorRotation = SubMotorRotateVelocity * EngineValue * dt;
    // 3. Lift factor: climbs with the input, else settles where it holds the craft.
    if (EngineTurnOnOff) {
        if (UpDown != 0) {
            // Added per frame, not per second: at full input the factor goes from 0.1 to 1 in nine
            // frames.
            UpDownVelocity += 0.1f * UpDown;
        } else if (Rigidbody* rb = getComponent<Rigidbody>()) {
            // The share of full lift that equals the weight. With mass 10, gravity 9.81 and
            // UpDownValue 200 it is 98.1 / 200, about 0.49; a level craft then neither climbs nor
            // sinks from these two forces.
            const float hold = std::abs(rb->mass() * Physics::gravity(world()).y) / UpDownValue;
            UpDownVelocity = lerp(UpDownVelocity, hold, dt);
        }
    }
    if (UpDownVelocity > 1) UpDownVelocity = 1;
    // Both limits apply with the engine off too, so a factor of 0 is raised to 0.1 in the first
    // frame.
    if (UpDownVelocity < 0.1f) UpDownVelocity = 0.1f;
    // 4. Engine: 1 s to run up, 2 s to run down.
    Input* in = world().input();
    auto key = parseKey(EngineOnOffKey);
    if (in && key && in->getKeyDown(*key)) EngineTurnOnOff = !EngineTurnOnOff;
    if (EngineTurnOnOff) {
        if (EngineValue < 1) {
            EngineValue += dt;
            if (EngineValue >= 1) EngineValue = 1;
        }
    } else if (EngineValue > 0) {
        EngineValue -= 0.5f * dt;
        if (EngineValue <= 0) EngineValue = 0;
    }
}

void Helicopter::fixedUpdate() {
    // With the engine off the craft gets no lift and no steering, and the inputs and target angles
    // keep their last values until it is switched on again.
    if (!EngineTurnOnOff) return;
    const float dt = world().time().deltaTime();
    Rigidbody* rb = getComponent<Rigidbody>();
    // 1. Lift; none left above the ceiling.
    if (rb) {
        const vec3 lift(0, UpDownValue * UpDownVelocity, 0);
        // The force is relative to the body, so a tilted craft is also pulled towards the side it
        // leans to.
        rb->addRelativeForce(lift);
        // Cancels the lift just added, leaving gravity to bring the craft back down.
        if (transform().position().y > kCeiling) rb->addRelativeForce(-lift);
    }
    // 2. Climb input.
    UpDown = KeyValue(DownKey, UpKey, UpDown, yUpDown, 1.5f, 0.01f);
    // 3. Attitude inputs.
    Input* in = world().input();
    if (ControlType == Mouse) {
        UpDownTurn = in ? in->getAxis("Mouse Y") : 0.f;
        Pitch = std::clamp(Pitch + UpDownTurn * dt * -0.01f, -1.2f, 1.2f);
        LeftRightTurn = in ? in->getAxis("Mouse X") : 0.f;
        Yaw += LeftRightTurn * dt * 0.01f;
        // Roll comes from the spin keys in both control modes; the mouse has only two axes to
        // give.
        LeftRightSpin = KeyValue(LeftSpin, RightSpin, LeftRightSpin, yLeftRightSpin, 1, 0.1f);
    } else if (ControlType == KeyBoard) {
        UpDownTurn = KeyValue(BackWardSpin, FrontSpin, UpDownTurn, yUpDownTrun, 1.5f, 0.1f);
        LeftRightTurn = KeyValue(LeftTurn, RightTurn, LeftRightTurn, yLeftRightTurn, 1.5f, 0.1f);
        LeftRightSpin = KeyValue(LeftSpin, RightSpin, LeftRightSpin, yLeftRightSpin, 1, 0.1f);
    }
    // 4. Attitude.
    Pitch = std::clamp(Pitch + UpDownTurn * dt, -1.2f, 1.2f);
    // Yaw may grow without limit, since the craft can turn full circles, while pitch and roll stop
    // at 1.2 radians, about 69 degrees. All three are running sums, so releasing the keys holds
    // the attitude instead of levelling it.
    Yaw += LeftRightTurn * dt;
    Roll = std::clamp(Roll - LeftRightSpin * dt, -1.2f, 1.2f);
    // 5. Turn towards it.
    const quat goal = quatFromEuler(vec3(Pitch, Yaw, Roll) * kDegPerRad);
    // A 0.02 s step covers 3% of the remaining turn. The rotation is written directly, so a knock
    // from a collision is also drawn back to the target angles.
    const float f = std::clamp(dt * 1.5f, 0.f, 1.f);
    transform().setRotation(glm::normalize(glm::slerp(transform().rotation(), goal, f)));
}

} // namespace tf
