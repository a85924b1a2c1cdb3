#pragma once
// The flying car's flight model: lift that fades out towards EffectiveHeight, a constant
// forward push with more thrust on demand, yaw from the steering axis and a visual pitch
// and roll of the model that follow the inputs. It flies by its control record alone: the
// player's input fills it (the named axes, from the engine's input or, with
// isVirtualJoystick, from the scene's on-screen touch controls) until another driver, an AI,
// a test or the bot, takes it over.
//
// It ends the level when the craft touches anything on layer 18 (the craft goes 0.5 s
// later), and while the craft is below height -20 it asks the transformation controller,
// every frame, to turn it back into the car.
#include "platform/core/Reflection.h"
#include "player/ControlRecords.h"

namespace tf {

class AudioSource;
class Rigidbody;
class HeliRotorController;

class HelicopterController : public Component {
  public:
    std::string horizontalAxis = "Hori";
    std::string verticalAxis = "Vert";
    std::string jumpButton = "Jump";
    bool isVirtualJoystick = false;
    Ref<AudioSource> HelicopterSound;
    Ref<Rigidbody> HelicopterModel;
    Ref<HeliRotorController> MainRotorController, SubRotorController;
    EntityRef DustAirController;
    LayerMask GroundMaskLayer{1u};
    float TurnForce = 3;
    float ForwardForce = 10;
    float ForwardTiltForce = 20;
    float TurnTiltForce = 30;
    float EffectiveHeight = 100;
    float yawInput = 0, pitchInput = 0;
    float turnTiltForcePercent = 1.5f;
    float turnForcePercent = 1.3f;
    float _engineForce = 0;
    float distanceToGround = 0;
    vec3 pointToGround{0.f};
    vec2 hMove{0.f};
    vec2 hTilt{0.f};
    vec2 yawTiltInput{0.f}, pitchTiltInput{0.f};
    float hTurn = 0;
    bool IsOnGround = true;
    bool show = false;
    EntityRef canvas;

    /// What the driver asks of this physics step.
    FlyingCarControl control;
    /// Another driver fills `control` from now on; the player's input no longer does.
    void takeControl() { driven_ = true; }
    /// The player's input fills `control` again.
    void releaseControl() { driven_ = false; }

    float EngineForce() const { return _engineForce; }
    /// Spins the rotors at 80 and 40 times the value, pitches the engine sound to value / 40
    /// (at most 1.2) and stores it.
    void setEngineForce(float value);
    float DistanceToGround() const { return distanceToGround; }
    vec3 PointToGround() const { return pointToGround; }

    void fixedUpdate() override;
    void update() override;
    void onContactEnter(const Collision& c) override;

  private:
    void tiltModel(Rigidbody& model);
    bool driven_ = false;
};

} // namespace tf
