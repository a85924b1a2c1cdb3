/*
 * Reads the input once per frame, after the regular updates, and applies it in a fixed order:
 * toggles, look, move, then removal of roll. The look values live in fields because each frame
 * builds on the last one.
 */
#include "player/CameraController.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace tf {

TF_COMPONENT(CameraController, Component) {
    using C = CameraController;
    t.field("LockMouse", &C::LockMouse)
        .field("Sensitivity", &C::Sensitivity)
        .field("Speed", &C::Speed)
        .field("AdvanceSpeed", &C::AdvanceSpeed)
        .field("axisX", &C::axisX)
        .field("axisY", &C::axisY)
        .field("lastAxisX", &C::lastAxisX)
        .field("lasAxisY", &C::lasAxisY);
}

void CameraController::lateUpdate() {
    Input* in = world().input();
    if (!in) return;
    const float dt = world().time().deltaTime();
    if (in->getMouseButtonDown(MouseButton::Left)) LockMouse = !LockMouse;
    if (in->getKeyDown(Key::Escape)) world().app().quit();
    Transform& t = transform();
    if (LockMouse) {
        // One frame of input 1 gives 1, then 0.9, 0.81 and so on; held at 1 it climbs towards 10.
        // Unlocking freezes the stored value, so the drift resumes on the next lock.
        axisX = in->getAxis("Mouse X") + 0.9f * lastAxisX;
        lastAxisX = axisX;
        axisY = 0.9f * lasAxisY - in->getAxis("Mouse Y");
        lasAxisY = axisY;
        t.rotate(vec3(Sensitivity * axisY * dt, Sensitivity * axisX * dt, 0));
    }
    AdvanceSpeed = in->getKey(Key::Space) ? 2.f : 1.f;
    t.translate(vec3(AdvanceSpeed * Speed * in->getAxis("Horizontal") * dt, 0,
                     AdvanceSpeed * Speed * in->getAxis("Vertical") * dt));
    // Pitch and yaw turns together can leave some roll, so it is cleared to keep the view level.
    vec3 e = t.eulerAngles();
    e.z = 0;
    t.setEulerAngles(e);
}

} // namespace tf
