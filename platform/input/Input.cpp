/*
 * Collects input events between frames and turns them into one state that holds for the whole
 * frame. The feed methods only queue; beginFrame ends the old edges, applies script and queued
 * events, routes device events to the handler and finally advances the axes. What a handler feeds
 * back goes to a separate list that is applied at once. The getters then read key, button and axis
 * state without changing it, apart from remembering which unknown names were already warned about.
 */
#include "platform/input/Input.h"

#include "platform/core/Log.h"

#include <cmath>

namespace tf {
namespace {

// Returned by reference for keys out of range and names never fed, so callers need no null check.
const EdgeState kNeverPressed{};

// Lands exactly on the target once it is within one step, so the value cannot overshoot and swing
// around it.
float moveTowards(float value, float target, float step) {
    if (std::fabs(target - value) <= step) return target;
    return value + (target > value ? step : -step);
}

} // namespace

Input::Input() : Input(InputBindings::defaults()) {}

Input::Input(InputBindings bindings) {
    setBindings(std::move(bindings));
}

void Input::setBindings(InputBindings bindings) {
    bindings_ = std::move(bindings);
    axisEntries_.clear();
    const auto& axes = bindings_.axes();
    // If entries 0 and 2 share a name, that name maps to {0, 2} and readAxis compares both. The
    // indices also address axisValue_ and axisRaw_, so all three must be rebuilt together.
    for (std::size_t i = 0; i < axes.size(); ++i)
        axisEntries_[axes[i].name].push_back(i);
    axisValue_.assign(axes.size(), 0.0f);
    axisRaw_.assign(axes.size(), 0.0f);
}

void Input::beginFrame(int64_t frame, double unscaledTime, float unscaledDt) {
    frame_ = frame;
    // Old edges end before new events apply; the other way round, this frame's presses would lose
    // their down flag at once. A tap inside frame 10 is held and down in 10 and gets its up here
    // in 11.
    for (auto& k : keys_)
        k.newFrame();
    for (auto& b : mouseButtons_)
        b.newFrame();
    for (auto& [name, b] : buttonFeeds_)
        b.newFrame();
    mouseDelta_ = glm::vec2(0.0f);

    applying_.clear();
    script_.takeDue(frame, unscaledTime, applying_);
    applying_.insert(applying_.end(), queue_.begin(), queue_.end());
    // Emptied before any handler runs: deviceEvent adds to this queue even while routing, so an
    // event raised by a handler waits for the next frame.
    queue_.clear();
    // Only events that changed something are recorded; the rest replay to the same state.
    for (const auto& e : applying_) {
        if (e.kind != InputEvent::Kind::Device) {
            if (apply(e)) recorder_.record(frame, e);
            continue;
        }
        // Recorded without asking whether it changed anything, since its effect comes only from
        // the handler.
        recorder_.record(frame, e);
        if (onDevice_) route([&] { onDevice_(e.device, e.screen); });
    }
    if (afterDevices_) route(afterDevices_);
    recorder_.flush();

    // Comes last because key axes need the final key states and mouse axes the summed motion. With
    // a dt of 0 the smoothed key axes do not travel, but raw values still update.
    advanceAxes(std::isfinite(unscaledDt) && unscaledDt > 0 ? unscaledDt : 0.0f);
}

void Input::route(const std::function<void()>& call) {
    // While this is set, sink() sends keys and feeds to derived_. They apply right after the call,
    // so the handler of the next device event already sees their effect.
    routing_ = true;
    call();
    routing_ = false;
    // Applied in a list of their own: a handler may feed more while these apply.
    std::vector<InputEvent> fed;
    fed.swap(derived_);
    for (const auto& d : fed)
        apply(d);
}

void Input::deviceEvent(const DeviceEvent& event, glm::vec2 screen) {
    InputEvent e;
    e.kind = InputEvent::Kind::Device;
    e.device = event;
    e.screen = screen;
    queue_.push_back(std::move(e));
}

void Input::setDeviceHandler(DeviceHandler onEvent, std::function<void()> afterEvents) {
    onDevice_ = std::move(onEvent);
    afterDevices_ = std::move(afterEvents);
}

bool Input::apply(const InputEvent& e) {
    switch (e.kind) {
    case InputEvent::Kind::Key: {
        auto i = static_cast<std::size_t>(e.key);
        // A negative key value becomes a huge unsigned number, so this one test covers both ends
        // of the array.
        if (i >= kKeyCount) return false;
        return e.down ? keys_[i].press() : keys_[i].release();
    }
    case InputEvent::Kind::MouseButton: {
        auto i = static_cast<std::size_t>(e.mouseButton);
        if (i >= kMouseButtonCount) return false;
        return e.down ? mouseButtons_[i].press() : mouseButtons_[i].release();
    }
    case InputEvent::Kind::MouseMove:
        if (e.x == 0 && e.y == 0) return false;
        mouseDelta_ += glm::vec2(e.x, e.y);
        return true;
    case InputEvent::Kind::MousePos:
        if (mousePos_ == glm::vec2(e.x, e.y)) return false;
        mousePos_ = glm::vec2(e.x, e.y);
        return true;
    case InputEvent::Kind::Axis: {
        auto [it, added] = axisFeeds_.try_emplace(e.name, e.x);
        // The first feed of a name counts as a change even when it is 0, because it makes the axis
        // known.
        if (!added && it->second == e.x) return false;
        it->second = e.x;
        return true;
    }
    case InputEvent::Kind::Button: {
        auto it = buttonFeeds_.try_emplace(e.name).first;
        return e.down ? it->second.press() : it->second.release();
    }
    case InputEvent::Kind::Device:
        return false; // routed in beginFrame
    }
    return false;
}

void Input::advanceAxes(float dt) {
    const auto& axes = bindings_.axes();
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const AxisBinding& a = axes[i];
        float sign = a.invert ? -1.0f : 1.0f;
        if (a.mouseMotion != MouseAxis::None) {
            // Motion is already a distance per frame, so dt plays no part: 8 pixels to the right
            // at sensitivity 0.1 read 0.8 however long the frame was.
            float motion = a.mouseMotion == MouseAxis::X ? mouseDelta_.x : -mouseDelta_.y;
            axisValue_[i] = axisRaw_[i] = sign * motion * a.sensitivity;
            continue;
        }
        float target = 0;
        // Opposite keys held together cancel to 0, and the value then falls back by gravity as if
        // none were held.
        if (keyHeld(a.positive) || keyHeld(a.altPositive)) target += 1;
        if (keyHeld(a.negative) || keyHeld(a.altNegative)) target -= 1;
        target *= sign;
        axisRaw_[i] = target;
        float& value = axisValue_[i];
        if (target == 0) {
            value = moveTowards(value, 0, a.gravity * dt);
            continue;
        }
        // Snap: reversing starts from 0 instead of first travelling back through it.
        if (a.snap && value * target < 0) value = 0;
        // With sensitivity 3 and dt 0.1 a step is 0.3, so a held key gives 0.3, 0.6, 0.9, 1.
        // Reversing from 0.6 gives -0.3 in the same frame with snap, and 0.3 without.
        value = moveTowards(value, target, a.sensitivity * dt);
    }
}

float Input::readAxis(std::string_view name, bool raw) const {
    bool known = false;
    float best = 0;
    const auto& axes = bindings_.axes();
    if (auto it = axisEntries_.find(name); it != axisEntries_.end()) {
        known = true;
        for (std::size_t i : it->second) {
            float v = raw ? axisRaw_[i] : axisValue_[i];
            // The dead zone belongs to each entry and does not touch feeds. Entries at 0.4 and
            // -0.7 with a feed of 0.5 read -0.7; on equal magnitude the earlier one stays, and
            // bindings come before the feed.
            if (std::fabs(v) < axes[i].deadZone) v = 0;
            if (std::fabs(v) > std::fabs(best)) best = v;
        }
    }
    if (auto it = axisFeeds_.find(name); it != axisFeeds_.end()) {
        known = true;
        if (std::fabs(it->second) > std::fabs(best)) best = it->second;
    }
    if (!known && warnedAxes_.insert(std::string(name)).second)
        log::warning("Input: unknown axis \"", name, "\" reads 0");
    return best;
}

bool Input::readButton(std::string_view name, bool EdgeState::*edge) const {
    const ButtonBinding* binding = bindings_.findButton(name);
    auto feed = buttonFeeds_.find(name);
    if (!binding && feed == buttonFeeds_.end()) {
        if (warnedButtons_.insert(std::string(name)).second)
            log::warning("Input: unknown virtual button \"", name, "\" reads not pressed");
        return false;
    }
    // edge selects held, down or up, so one search serves all three getters. A name that was only
    // ever fed is known too and simply has no keys to check.
    if (feed != buttonFeeds_.end() && feed->second.*edge) return true;
    if (!binding) return false;
    for (Key k : binding->keys)
        if (keyState(k).*edge) return true;
    for (MouseButton b : binding->mouseButtons)
        if (mouseState(b).*edge) return true;
    return false;
}

// The reference points at live state that changes with the next beginFrame; copy it to compare
// frames.
const EdgeState& Input::buttonFeed(std::string_view name) const {
    auto feed = buttonFeeds_.find(name);
    return feed == buttonFeeds_.end() ? kNeverPressed : feed->second;
}

bool Input::hasButton(std::string_view name) const {
    return bindings_.findButton(name) || buttonFeeds_.find(name) != buttonFeeds_.end();
}

bool Input::hasAxis(std::string_view name) const {
    return axisEntries_.find(name) != axisEntries_.end() || axisFeeds_.find(name) != axisFeeds_.end();
}

const EdgeState& Input::keyState(Key key) const {
    auto i = static_cast<std::size_t>(key);
    return i < kKeyCount ? keys_[i] : kNeverPressed;
}

const EdgeState& Input::mouseState(MouseButton button) const {
    auto i = static_cast<std::size_t>(button);
    return i < kMouseButtonCount ? mouseButtons_[i] : kNeverPressed;
}

void Input::keyEvent(Key key, bool down) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = key;
    e.down = down;
    sink().push_back(e);
}

void Input::mouseButtonEvent(MouseButton button, bool down) {
    InputEvent e;
    e.kind = InputEvent::Kind::MouseButton;
    e.mouseButton = button;
    e.down = down;
    sink().push_back(e);
}

void Input::mouseMotion(float dx, float dy) {
    // Refused before queueing: a NaN added to mouseDelta_ would spoil the motion of the whole
    // frame.
    if (!std::isfinite(dx) || !std::isfinite(dy)) return warnBadValue("mouse motion");
    InputEvent e;
    e.kind = InputEvent::Kind::MouseMove;
    e.x = dx;
    e.y = dy;
    sink().push_back(e);
}

void Input::mousePosition(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return warnBadValue("mouse position");
    InputEvent e;
    e.kind = InputEvent::Kind::MousePos;
    e.x = x;
    e.y = y;
    sink().push_back(e);
}

void Input::setAxisFeed(std::string_view name, float value) {
    // An infinite feed would win the magnitude comparison in readAxis and hold until changed; NaN
    // never equals itself, so apply would count each repeat as a change.
    if (!std::isfinite(value)) return warnBadValue("axis feed \"" + std::string(name) + "\"");
    InputEvent e;
    e.kind = InputEvent::Kind::Axis;
    e.name = std::string(name);
    e.x = value;
    sink().push_back(std::move(e));
}

void Input::setButtonFeed(std::string_view name, bool down) {
    InputEvent e;
    e.kind = InputEvent::Kind::Button;
    e.name = std::string(name);
    e.down = down;
    sink().push_back(std::move(e));
}

// One flag serves all sources, so after a bad mouse motion a bad axis feed is dropped without a
// message.
void Input::warnBadValue(const std::string& what) {
    // A broken device could send this every frame: say it once.
    if (!warnedBadValue_) log::warning("Input: ignored a non-finite value from ", what);
    warnedBadValue_ = true;
}

} // namespace tf
