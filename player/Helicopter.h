#pragma once
// A self-contained keyboard-and-mouse helicopter on the Rigidbody of its entity: an engine
// key that runs the rotors up (1 s) and down (2 s), a climb input, and pitch, yaw and roll
// driven by keys or by the mouse. Above height 100 it has no lift left.
//
// Key bindings are key names as the input names them ("e", "space", "left shift").
#include "platform/core/Reflection.h"

#include <vector>

namespace tf {

class AudioSource;

class Helicopter : public Component {
  public:
    enum ControlState { Mouse = 0, KeyBoard = 1 };

    std::string UpKey, DownKey, FrontSpin, BackWardSpin, LeftTurn, RightTurn, LeftSpin, RightSpin, EngineOnOffKey;
    std::vector<EntityRef> MainMotor, SubMotor;
    Ref<AudioSource> _AudioSource;
    float MainMotorRotateVelocity = 0, SubMotorRotateVelocity = 0;
    float UpDownVelocity = 0;
    float MainMotorRotation = 0, SubMotorRotation = 0;
    float UpDownValue = 0;
    float UpDown = 0, yUpDown = 0;
    float Pitch = 0, UpDownTurn = 0, yUpDownTrun = 0;
    float Yaw = 0, LeftRightTurn = 0, yLeftRightTurn = 0;
    float Roll = 0, LeftRightSpin = 0, yLeftRightSpin = 0;
    bool EngineTurnOnOff = false;
    float EngineValue = 0;
    ControlState ControlType = Mouse;

    /// The next value of one key-driven input: down while A is held, up while B is, else
    /// smoothed back to 0 (critically damped, from velocity yValue, which is not kept).
    /// Clamped to [-1, 1].
    float KeyValue(const std::string& A, const std::string& B, float Value, float yValue, float _float,
                   float SmoothTime) const;

    void update() override;
    void fixedUpdate() override;

  private:
    bool held(const std::string& key) const;
};

} // namespace tf

TF_ENUM_NAMES(tf::Helicopter::ControlState, "Mouse", "KeyBoard");
