/*
 * Gives each finger one role when it lands, trying the stick, then the nearest button, then the
 * view drag, and keeps that role until touchUp or releaseAll. Moves update the stick's offset or
 * add to the drag, and the axis and button queries read that state. The drag adds up until
 * consumeLook, so the axes must be read before that call. Hit tests and drawing share touchPoint
 * and touchRadius, which keeps the touch areas on the drawn controls.
 */
#include "platform/ui/TouchControls.h"

#include <algorithm>
#include <cmath>

void tf::StructFields<tf::TouchButton>::describe(tf::StructBuilder<tf::TouchButton>& s) {
    s.field("name", &tf::TouchButton::name)
        .field("label", &tf::TouchButton::label)
        .field("position", &tf::TouchButton::position)
        .field("radius", &tf::TouchButton::radius);
}

namespace tf {

TF_COMPONENT(TouchControls, Component) {
    t.field("horizontalAxes", &TouchControls::horizontalAxes)
        .field("verticalAxes", &TouchControls::verticalAxes)
        .field("joystickPosition", &TouchControls::joystickPosition)
        .field("joystickRadius", &TouchControls::joystickRadius)
        .field("deadZone", &TouchControls::deadZone)
        .field("buttons", &TouchControls::buttons)
        .field("alwaysVisible", &TouchControls::alwaysVisible)
        .field("lookXAxis", &TouchControls::lookXAxis)
        .field("lookYAxis", &TouchControls::lookYAxis);
}

namespace {

// A finger a little outside the drawn ring still grabs it: thumbs are not precise.
constexpr float kStickGrab = 1.6f;
constexpr float kButtonGrab = 1.2f;

// The tallest the controls' area gets, as a share of the screen's width.
constexpr float kTallestArea = 0.75f;

// A 1280x720 screen gives 720, the full height; an upright 1080x1920 one gives 810.
float areaHeight(vec2 screen) {
    return std::min(screen.y, screen.x * kTallestArea);
}

vec2 at(vec2 fraction, vec2 screen) {
    return touchPoint(fraction, screen);
}

float radiusOf(float fraction, vec2 screen) {
    return touchRadius(fraction, screen);
}

} // namespace

// The area sits at the bottom, so y starts below the unused strip: on 1080x1920, fraction (0.5,
// 0.5) lands at (540, 1110 + 405).
vec2 touchPoint(vec2 fraction, vec2 screen) {
    const float h = areaHeight(screen);
    return {fraction.x * screen.x, (screen.y - h) + fraction.y * h};
}

float touchRadius(float fraction, vec2 screen) {
    // A negative fraction becomes 0, and touchDown ignores controls of zero radius.
    return std::max(fraction, 0.0f) * areaHeight(screen);
}

vec2 TouchControls::baseCentre(vec2 screen) const {
    return at(joystickPosition, screen);
}

float TouchControls::baseRadius(vec2 screen) const {
    return radiusOf(joystickRadius, screen);
}

// The touch is recorded before the enabled check, so even a disabled component remembers that
// touch was used last.
bool TouchControls::touchDown(int64_t finger, vec2 point, vec2 screen) {
    touchUsed_ = true;
    if (!isActiveAndEnabled()) return false;
    float r = baseRadius(screen);
    if (!stickHeld_ && r > 0 && glm::length(point - baseCentre(screen)) <= r * kStickGrab) {
        stickHeld_ = true;
        stickFinger_ = finger;
        // Needs the two stick fields set above; a finger landing off-centre then deflects the
        // stick at once.
        touchMove(finger, point, screen);
        return true;
    }
    // The nearest button under the finger, so that neighbours that overlap share fairly.
    size_t best = buttons.size();
    // An index equal to buttons.size() means none found yet. At equal distances the earlier button
    // wins.
    float bestDistance = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        float br = radiusOf(buttons[i].radius, screen);
        float d = glm::length(point - at(buttons[i].position, screen));
        if (br > 0 && d <= br * kButtonGrab && (best == buttons.size() || d < bestDistance)) {
            best = i;
            bestDistance = d;
        }
    }
    if (best < buttons.size()) {
        // Several fingers may hold one button, which stays held until the last of them lifts.
        buttonFingers_[finger] = best;
        return true;
    }
    if (lookXAxis.empty() && lookYAxis.empty()) return false;
    // One finger at a time drags the view; a second one is not taken.
    if (lookHeld_) return false;
    lookHeld_ = true;
    lookFinger_ = finger;
    lookLast_ = point;
    return true;
}

bool TouchControls::touchMove(int64_t finger, vec2 point, vec2 screen) {
    if (stickHeld_ && finger == stickFinger_) {
        float r = baseRadius(screen);
        vec2 d = r > 0 ? (point - baseCentre(screen)) / r : vec2(0);
        float len = glm::length(d);
        // Beyond the ring only the direction counts: (3, 4) becomes (0.6, 0.8).
        stickOffset_ = len > 1 ? d / len : d;
        return true;
    }
    if (lookHeld_ && finger == lookFinger_) {
        // Added rather than assigned, since several moves can arrive before the drag is consumed.
        lookDelta_ += point - lookLast_;
        lookLast_ = point;
        return true;
    }
    return buttonFingers_.count(finger) > 0; // a held button stays held until the finger lifts
}

bool TouchControls::touchUp(int64_t finger) {
    if (stickHeld_ && finger == stickFinger_) {
        stickHeld_ = false;
        stickOffset_ = vec2(0);
        return true;
    }
    if (lookHeld_ && finger == lookFinger_) {
        // The drag gathered so far is kept, so a flick's last motion still reaches the axes;
        // releaseAll drops it.
        lookHeld_ = false;
        return true;
    }
    return buttonFingers_.erase(finger) > 0;
}

void TouchControls::releaseAll() {
    stickHeld_ = false;
    stickOffset_ = vec2(0);
    buttonFingers_.clear();
    lookHeld_ = false;
    lookDelta_ = vec2(0);
}

// Rescales the travel beyond the dead zone to 0..1: with a zone of 0.12, a length of 0.56 gives
// 0.44 / 0.88 = 0.5. The 0.95 cap keeps the divisor above zero, and the length check avoids
// dividing by zero when there is no dead zone.
vec2 TouchControls::stick() const {
    float len = glm::length(stickOffset_);
    float dz = std::clamp(deadZone, 0.0f, 0.95f);
    if (len <= dz || len <= 0) return vec2(0);
    float scaled = std::min((len - dz) / (1 - dz), 1.0f);
    vec2 dir = stickOffset_ / len * scaled;
    return {dir.x, -dir.y};
}

bool TouchControls::held(std::string_view button) const {
    // The index is checked because `buttons` is public and may shrink while a finger is down.
    for (auto& [finger, index] : buttonFingers_)
        if (index < buttons.size() && buttons[index].name == button) return true;
    return false;
}

std::vector<std::pair<std::string, float>> TouchControls::axisValues() const {
    std::vector<std::pair<std::string, float>> out;
    forEachAxis([&](const std::string& name, float v) { out.emplace_back(name, v); });
    return out;
}

std::vector<std::pair<std::string, bool>> TouchControls::buttonStates() const {
    std::vector<std::pair<std::string, bool>> out;
    forEachButton([&](const std::string& name, bool held) { out.emplace_back(name, held); });
    return out;
}

TouchVisual TouchControls::visual(vec2 screen) const {
    TouchVisual v;
    float r = baseRadius(screen);
    v.base = {baseCentre(screen), r, "", stickHeld_};
    // Uses the raw offset, so the knob follows the finger inside the dead zone too. At full
    // deflection its centre is 0.6 of the radius out.
    v.knob = {baseCentre(screen) + stickOffset_ * r * 0.6f, r * 0.45f, "", stickHeld_};
    for (size_t i = 0; i < buttons.size(); ++i) {
        const TouchButton& b = buttons[i];
        bool pressed = false;
        for (auto& [finger, index] : buttonFingers_)
            pressed = pressed || index == i;
        v.buttons.push_back({at(b.position, screen), radiusOf(b.radius, screen),
                             b.label.empty() ? b.name : b.label, pressed});
    }
    return v;
}

} // namespace tf
