/*
 * Loads, changes and displays the player's settings, with the store as the only place their values
 * are kept. Each button operation reads the stored value, writes the new one and calls show(),
 * which builds the labels from the store again. The two toggles are bound once in start() and then
 * write their keys themselves. Without a store the buttons do nothing and the labels show the
 * defaults.
 */
#include "frontend/PlayerSettings.h"

#include "ads/OptimizationSettings.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "rules/PlayerSettingsKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tf {

TF_COMPONENT(PlayerSettings, Component) {
    t.field("qualityLabel", &PlayerSettings::qualityLabel)
        .field("lookSpeedLabel", &PlayerSettings::lookSpeedLabel)
        .field("invertLook", &PlayerSettings::invertLook)
        .field("minimapNorthUp", &PlayerSettings::minimapNorthUp);
    t.op("NextQuality", &PlayerSettings::NextQuality)
        .op("LookSpeedUp", &PlayerSettings::LookSpeedUp)
        .op("LookSpeedDown", &PlayerSettings::LookSpeedDown);
}

namespace {

constexpr float kLookStep = 0.25f, kLookMin = 0.25f, kLookMax = 3.0f;

// The result is either Auto or a valid index into the level names, so callers can index with it
// once Auto is ruled out. With 3 levels, a stored 3 reads as Auto.
int storedQuality(const Store* store, int levels) {
    const int q = store && store->hasKey(kGraphicsQualityKey) ? store->getInt(kGraphicsQualityKey) : kGraphicsQualityAuto;
    return q >= 0 && q < levels ? q : kGraphicsQualityAuto; // a level the table no longer has reads as Auto
}

// A zero, negative, infinite or NaN value falls back to the default. There is no upper limit here;
// stepLookSpeed() applies one when it writes.
float storedLookSpeed(const Store* store) {
    const float v = store && store->hasKey(kLookSensitivityKey) ? store->getFloat(kLookSensitivityKey) : kDefaultLookSensitivity;
    return std::isfinite(v) && v > 0 ? v : kDefaultLookSensitivity;
}

// The stored state is set without notifying, so showing it does not count as a change by the
// player. With no store the toggle starts off.
void bindToggle(World& world, Toggle* toggle, const char* key) {
    if (!toggle) return;
    const Store* store = world.store();
    toggle->setIsOnWithoutNotify(store && store->getInt(key) != 0);
    const Ref<Toggle> ref(toggle);
    World* w = &world;
    toggle->onValueChanged().add([w, key](bool on) {
        if (Store* s = w->store()) s->setInt(key, on ? 1 : 0);
    });
}

} // namespace

void PlayerSettings::start() {
    bindToggle(world(), invertLook.get(), kInvertLookKey);
    bindToggle(world(), minimapNorthUp.get(), kMinimapNorthUpKey);
    show();
}

std::string PlayerSettings::qualityWords() const {
    const auto& names = world().app().qualityNames();
    const int q = storedQuality(world().store(), int(names.size()));
    if (q != kGraphicsQualityAuto) return "Graphics: " + names[q];
    // Auto says what it picks for this device.
    const int pick = OptimizationSettings::levelForMemory(world().app().systemMemoryMb());
    // The memory pick may lie beyond the project's level names; then the label leaves the name
    // out.
    return pick < int(names.size()) ? "Graphics: Auto (" + names[pick] + ")" : std::string("Graphics: Auto");
}

void PlayerSettings::NextQuality() {
    Store* store = world().store();
    if (!store) return;
    const int levels = int(world().app().qualityNames().size());
    // Stepping from Auto reaches level 0 only if kGraphicsQualityAuto is -1. With 3 levels, 2
    // steps to 3, which is past the end and wraps to Auto.
    int q = storedQuality(store, levels) + 1;
    if (q >= levels) q = kGraphicsQualityAuto;
    store->setInt(kGraphicsQualityKey, q);
    // The choice applies at once; Auto's is the device memory's, as when a scene starts.
    world().app().setQualityLevel(q != kGraphicsQualityAuto ? q : OptimizationSettings::levelForMemory(world().app().systemMemoryMb()), true);
    show();
}

void PlayerSettings::LookSpeedUp() {
    stepLookSpeed(kLookStep);
}

void PlayerSettings::LookSpeedDown() {
    stepLookSpeed(-kLookStep);
}

void PlayerSettings::stepLookSpeed(float by) {
    Store* store = world().store();
    if (!store) return;
    // Rounding to whole steps brings an off-grid value back to multiples of 0.25: 1.1 stepped up
    // is 1.35, or 5.4 steps, which rounds to 5 and stores 1.25. The clamp then holds the ends, so
    // 3 stepped up stays 3.
    const float steps = std::round((storedLookSpeed(store) + by) / kLookStep);
    store->setFloat(kLookSensitivityKey, std::clamp(steps * kLookStep, kLookMin, kLookMax));
    show();
}

void PlayerSettings::show() {
    if (Text* q = qualityLabel.get()) q->text = qualityWords();
    if (Text* l = lookSpeedLabel.get()) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.2f", storedLookSpeed(world().store()));
        l->text = buf;
    }
}

} // namespace tf
