#pragma once
// The small records the player's flying car and launchers act on, like the character's and
// the car's: a driver fills them (the player's input through PlayerInput, an AI, a test or the
// bot) and the body reads nothing else. A body asks the player's input to fill its record
// until another driver takes the record over (takeControl).
#include <string>

namespace tf {

class World;

/// What the flying car's driver asks of it in one physics step.
struct FlyingCarControl {
    /// -1 (left) .. 1 (right): turns the craft and rolls the model.
    float steer = 0;
    /// -1 .. 1: forward (1) takes engine force off and pitches the model nose down.
    float pitch = 0;
    /// Above 0 full thrust ahead, below 0 the slow setting; 0 keeps the last one.
    float thrust = 0;
};

/// What a launcher's driver asks of it in one frame.
struct LauncherControl {
    /// Held: the guns fire at their own rate.
    bool fire = false;
    /// A press: a missile goes when a target is locked. The launcher clears it once read.
    bool launch = false;
};

namespace PlayerInput {

/// The named axis, from the touch controls (virtualJoystick) or the engine's input (where a
/// held virtual button of the same name, from a game controller or the screen, reads as 1).
float axis(World& world, const std::string& name, bool virtualJoystick);
/// The flying car's record from the player's input: steering, pitch and thrust from the
/// axes of those names.
FlyingCarControl flyingCar(World& world, const std::string& steer, const std::string& pitch,
                           const std::string& thrust, bool virtualJoystick);
/// The launchers' record from the player's input: "Fire1" held, "Fire2" pressed.
LauncherControl launcher(World& world);

} // namespace PlayerInput

} // namespace tf
