/*
 * Copies the named input axes and buttons into the control record of the RaycastCar on the same
 * entity, once per frame; the car reads that record in its physics step. A frame without a car or
 * an input system changes nothing.
 */
#include "platform/packages/vehicle/CarUserControl.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/packages/vehicle/RaycastCar.h"

namespace tf {

TF_COMPONENT(CarUserControl, Component) {
    using C = CarUserControl;
    t.field("steerAxis", &C::steerAxis)
        .field("throttleAxis", &C::throttleAxis)
        .field("handbrakeButton", &C::handbrakeButton)
        .field("fireButton", &C::fireButton);
}

void CarUserControl::update() {
    RaycastCar* car = getComponent<RaycastCar>();
    Input* in = world().input();
    if (!car || !in) return;
    VehicleControl& c = car->control;
    if (!steerAxis.empty()) c.steer = in->getAxis(steerAxis);
    if (!throttleAxis.empty()) c.throttle = in->getAxis(throttleAxis);
    if (!handbrakeButton.empty()) c.handbrake = in->getButton(handbrakeButton);
    if (!fireButton.empty()) c.fire = in->getButton(fireButton);
}

void CarUserControl::onDisable() {
    // The car drives on whatever its record last held, so without this reset a held throttle would
    // outlive its driver.
    if (RaycastCar* car = getComponent<RaycastCar>()) car->control = {};
}

} // namespace tf
