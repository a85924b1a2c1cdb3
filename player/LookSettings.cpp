/*
 * Reads the look settings from the store and pushes them into the cameras and minimaps. Refresh()
 * does the reading and sets the minimaps; update() calls it every half second, then writes the
 * held values to the cameras' LookControl in every frame, so a camera created between reads gets
 * them too. update() also captures the pointer while look is held, and onDisable() gives it back.
 */
#include "player/LookSettings.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/packages/character/LookControl.h"
#include "platform/packages/character/ThirdPersonCamera.h"
#include "platform/packages/minimap/MiniMap.h"
#include "platform/packages/vehicle/CarChaseCamera.h"
#include "platform/store/Store.h"
#include "player/FlyLook.h"

#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(LookSettings, Component) {
    t.field("sensitivity", &LookSettings::sensitivity)
        .field("invert", &LookSettings::invert)
        .field("northUp", &LookSettings::northUp)
       .op("Refresh", &LookSettings::Refresh);
}

void LookSettings::Refresh() {
    // Defaults go in first, so a missing store or key resets a field instead of keeping its last
    // value.
    sensitivity = kDefaultLookSensitivity;
    invert = false;
    northUp = false;
    if (Store* s = world().store()) {
        if (auto type = s->typeOf(kLookSensitivityKey)) {
            // Int and Float are both accepted; another type counts as 1. A stored 25 becomes 10
            // and 0.01 becomes 0.05, while 0, a negative or NaN gives the default.
            float v = *type == StoreType::Int ? float(s->getInt(kLookSensitivityKey))
                      : *type == StoreType::Float ? s->getFloat(kLookSensitivityKey) : 1.0f;
            // A damaged value falls back to the default rather than freezing or spinning the view.
            sensitivity = std::isfinite(v) && v > 0 ? std::clamp(v, 0.05f, 10.0f) : kDefaultLookSensitivity;
        }
        if (s->typeOf(kInvertLookKey) == StoreType::Int) invert = s->getInt(kInvertLookKey) != 0;
        northUp = s->typeOf(kMinimapNorthUpKey) == StoreType::Int && s->getInt(kMinimapNorthUpKey) != 0;
    }
    thread_local std::vector<Component*> maps; // kept from call to call: no allocation
    world().findComponents(typeInfoOf<MiniMap>(), maps);
    for (Component* m : maps) static_cast<MiniMap*>(m)->rotateWithTarget = !northUp;
}

void LookSettings::start() {
    Refresh();
}

void LookSettings::update() {
    // A change on the settings panel applies within half a second.
    const double now = world().time().unscaledTime();
    // nextRead_ starts at 0, so the first update reads at once; unscaled time keeps the reads
    // going while the game is paused.
    if (now >= nextRead_) {
        Refresh();
        nextRead_ = now + 0.5;
    }
    auto apply = [&](LookControl& l) {
        l.sensitivity = sensitivity;
        l.invertY = invert;
    };
    // Every frame: the list's memory is kept from call to call.
    thread_local std::vector<Component*> found;
    world().findComponents(typeInfoOf<ThirdPersonCamera>(), found);
    for (Component* c : found) apply(static_cast<ThirdPersonCamera*>(c)->look);
    world().findComponents(typeInfoOf<CarChaseCamera>(), found);
    for (Component* c : found) apply(static_cast<CarChaseCamera*>(c)->look);
    world().findComponents(typeInfoOf<FlyLook>(), found);
    for (Component* c : found) apply(static_cast<FlyLook*>(c)->look);
    const Input* in = world().input();
    // A time scale of 0.01 or less, as in a pause, releases the pointer even with the button held.
    world().app().setPointerCaptured(in && LookControl::held(*in) && world().time().timeScale() > 0.01f);
}

// update() no longer runs to release the pointer, so it is done here.
void LookSettings::onDisable() {
    world().app().setPointerCaptured(false);
}

} // namespace tf
