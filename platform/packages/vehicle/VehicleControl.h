#pragma once
// The small record a driver fills and a vehicle body reads: the player's input
// (CarUserControl), an AI (CarFollowAI), a test or the bot write it; RaycastCar drives by it
// in every physics step. One body, many drivers.
namespace tf {

struct VehicleControl {
    /// -1 (full reverse) .. 1 (full ahead). Against the way the car rolls it brakes first.
    float throttle = 0;
    /// 0 .. 1 of the car's brake force, on every wheel.
    float brake = 0;
    /// -1 (full left) .. 1 (full right).
    float steer = 0;
    /// Locks the rear wheels.
    bool handbrake = false;
    /// The driver's fire button; weapons on the vehicle read it.
    bool fire = false;
};

} // namespace tf
