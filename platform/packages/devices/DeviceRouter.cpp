#include "platform/packages/devices/DeviceRouter.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/packages/ads/AdNetworks.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TouchControls.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tf {
namespace {

constexpr float kStickDeadZone = 0.2f;
constexpr float kTriggerDown = 0.5f,
                kTriggerUp = 0.4f; // apart, so a trigger at rest near 0.5 does not chatter
const std::string kTouch = "touch";

// The window names keys as the system does; most of those names are the game's too.
std::optional<Key> keyOf(const DeviceEvent& e) {
    if (auto k = parseKey(e.key)) return k;
    static const std::pair<std::string_view, Key> aliases[] = {{"PageUp", Key::PageUp},
                                                               {"PageDown", Key::PageDown},
                                                               {"CapsLock", Key::CapsLock},
                                                               {"Enter", Key::Return}};
    for (auto& [name, key] : aliases)
        if (e.key == name) return key;
    // Letters and digits of other layouts (names like "Й") by their place on the keyboard:
    // USB scan codes 4..29 are A..Z, 30..38 are 1..9 and 39 is 0.
    if (e.scanCode >= 4 && e.scanCode <= 29)
        return static_cast<Key>(static_cast<int>(Key::A) + e.scanCode - 4);
    if (e.scanCode >= 30 && e.scanCode <= 38)
        return static_cast<Key>(static_cast<int>(Key::Num1) + e.scanCode - 30);
    if (e.scanCode == 39) return Key::Num0;
    return std::nullopt;
}

std::optional<MouseButton> mouseButtonOf(int button) {
    switch (button) {
    case 1:
        return MouseButton::Left;
    case 2:
        return MouseButton::Middle;
    case 3:
        return MouseButton::Right;
    default:
        return std::nullopt;
    }
}

struct PadButton {
    std::string_view control;
    std::vector<std::string> buttons;
};
const std::vector<PadButton>& padButtons() {
    static const std::vector<PadButton> table = {{"a", {"Jump", "Submit"}},
                                                 {"b", {"Cancel"}},
                                                 {"x", {"Fire1"}},
                                                 {"y", {"Fire2"}},
                                                 {"start", {"Submit"}}};
    return table;
}

std::string padSource(int controller) {
    return "pad" + std::to_string(controller);
}

/// A widget (a Button or Toggle, on the entity hit or above it) is under the point.
bool widgetAt(World& world, vec2 point, vec2 screen) {
    for (Entity* e = UiSystem::hitTest(world, point, screen); e; e = e->transform().parent())
        for (auto* s : e->getComponents<Selectable>())
            if (s->enabled()) return true;
    return false;
}

/// Where a press that began on the game's UI is let go: off the screen while a full-screen
/// advert is up, so that the widget under it is released without a click through the advert.
vec2 releasePoint(World& world, vec2 point) {
    return AdOverlayInput::covering(world) ? vec2(-1e6f) : point;
}

/// The enabled touch controls of the scene, in a list the caller keeps.
std::vector<TouchControls*>& touchControls(World& world, std::vector<TouchControls*>& out) {
    world.findComponents(out);
    std::erase_if(out, [](TouchControls* t) { return !t->enabled(); });
    return out;
}

} // namespace

// Room in the kept lists for the names of every control set a scene shows at once, so
// switching sets in play (robot, car and flyer buttons) allocates nothing.
constexpr size_t kFedNames = 16;

DeviceRouter::DeviceRouter(Input& input) : input_(input) {
    axesFed_.reserve(kFedNames);
    axesNow_.reserve(kFedNames);
    buttonsFed_.reserve(kFedNames);
    buttonsNow_.reserve(kFedNames);
}

void DeviceRouter::attach(World& world) {
    input_.setDeviceHandler([this, &world](const DeviceEvent& e, vec2 screen) { handle(world, e, screen); },
                            [this, &world] { sync(world); });
}

void DeviceRouter::detach() {
    input_.setDeviceHandler(nullptr, nullptr);
}

void DeviceRouter::scripted(World& world, const DeviceEvent& e, vec2 windowSize) {
    vec2 point = e.position;
    if (!e.text.empty()) {
        Entity* target = world.findByPath(e.text);
        if (!target || !target->activeInHierarchy()) {
            log::warning("input: script names the widget \"", e.text, "\", which is missing or hidden");
            return;
        }
        if (e.type == DeviceEventType::ScriptFocus) {
            navigating_ = true;
            if (!UiSystem::setFocus(world, target))
                log::warning("input: script focuses \"", e.text, "\", which has no clickable widget");
            return;
        }
        UiRect r = UiSystem::screenRect(*target, windowSize);
        point = vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    }
    DeviceEvent m;
    m.position = point;
    m.type = DeviceEventType::MouseMove;
    pointer(world, m, windowSize);
    if (e.type != DeviceEventType::ScriptClick) return;
    m.button = 1;
    m.type = DeviceEventType::MouseDown;
    pointer(world, m, windowSize);
    m.type = DeviceEventType::MouseUp;
    pointer(world, m, windowSize);
}

void DeviceRouter::handle(World& world, const DeviceEvent& e, vec2 windowSize) {
    // A full-screen advert has the keys and buttons: the back key is its close button, and
    // nothing else pressed reaches the game (releases do, so that nothing stays held).
    if ((e.type == DeviceEventType::KeyDown || e.type == DeviceEventType::ControllerButtonDown) &&
        AdOverlayInput::covering(world)) {
        if (!e.repeat && (e.key == "Escape" || e.control == "back")) AdOverlayInput::back(world);
        return;
    }
    switch (e.type) {
    case DeviceEventType::KeyDown:
    case DeviceEventType::KeyUp:
        key(world, e);
        break;
    case DeviceEventType::MouseMove:
    case DeviceEventType::MouseDown:
    case DeviceEventType::MouseUp:
    case DeviceEventType::TouchDown:
    case DeviceEventType::TouchMove:
    case DeviceEventType::TouchUp:
        pointer(world, e, windowSize);
        break;
    case DeviceEventType::ScriptClick:
    case DeviceEventType::ScriptHover:
    case DeviceEventType::ScriptFocus:
        scripted(world, e, windowSize);
        break;
    case DeviceEventType::ControllerAdded:
        log::info("input: game controller connected: ", e.text);
        break;
    case DeviceEventType::ControllerRemoved:
        log::info("input: game controller disconnected");
        releaseController(e.controller);
        break;
    case DeviceEventType::ControllerButtonDown:
    case DeviceEventType::ControllerButtonUp:
        controllerButton(world, e);
        break;
    case DeviceEventType::ControllerAxis:
        controllerAxis(e);
        if (std::fabs(e.value) > kTriggerDown) otherDeviceUsed();
        break;
    case DeviceEventType::FocusLost:
        // Fingers lifted elsewhere never come back as lifts here.
        for (auto* t : touchControls(world, controls_))
            t->releaseAll();
        hasUiFinger_ = false;
        hasAdFinger_ = false;
        ads_.release();
        mouseHeld_ = false;
        fingersDown_.clear();
        if (auto* ads = world.system<AdNetworks>()) ads->setPointerHeld(false);
        break;
    default:
        break;
    }
}

void DeviceRouter::key(World& world, const DeviceEvent& e) {
    bool down = e.type == DeviceEventType::KeyDown;
    std::optional<Key> k = keyOf(e);
    if (!k) {
        if (down && unknownKeys_.insert(e.key).second)
            log::debug("input: the key \"", e.key, "\" is not one the game knows; ignored");
        return;
    }
    if (!e.repeat) input_.keyEvent(*k, down);
    if (!down) return;
    otherDeviceUsed();
    switch (*k) {
    case Key::Tab:
        navigate(world, e.shift ? -1 : 1);
        break;
    case Key::Up:
    case Key::Left:
        if (navigating_) navigate(world, -1);
        break;
    case Key::Down:
    case Key::Right:
        if (navigating_) navigate(world, 1);
        break;
    case Key::Return:
    case Key::KeypadEnter:
        if (navigating_ && !e.repeat) UiSystem::activateFocused(world);
        break;
    default:
        break;
    }
}

void DeviceRouter::mouse(World& world, const DeviceEvent& e, vec2 windowSize) {
    // The system makes mouse events up from touches; the touches themselves are handled.
    if (e.fromTouch) return;
    input_.mousePosition(e.position.x, e.position.y);
    if (e.type == DeviceEventType::MouseMove) {
        input_.mouseMotion(e.delta.x, e.delta.y);
        return;
    }
    bool down = e.type == DeviceEventType::MouseDown;
    // The adverts' overlay first: its presses (and every press under a full-screen advert)
    // are its own, and so are their releases.
    if (e.button == 1 && (down ? ads_.pointerDown(world, e.position, windowSize)
                               : ads_.pointerUp(world, e.position, windowSize)))
        return;
    if (down && e.button != 1 && AdOverlayInput::covering(world)) return;
    if (auto b = mouseButtonOf(e.button)) input_.mouseButtonEvent(*b, down);
    if (e.button != 1) return;
    if (down) {
        otherDeviceUsed();
        navigating_ = false;
        UiSystem::pointerDown(world, e.position, windowSize);
    } else {
        UiSystem::pointerUp(world, releasePoint(world, e.position), windowSize);
    }
}

void DeviceRouter::pointer(World& world, const DeviceEvent& e, vec2 windowSize) {
    // The ad networks hear of the pointer first: an advert that waited for a release shows at
    // it, and the release then clicks nothing behind it.
    if (!e.fromTouch) notePointers(world, e);
    if (e.type == DeviceEventType::TouchDown || e.type == DeviceEventType::TouchUp ||
        e.type == DeviceEventType::TouchMove)
        touch(world, e, windowSize);
    else
        mouse(world, e, windowSize);
}

void DeviceRouter::notePointers(World& world, const DeviceEvent& e) {
    switch (e.type) {
    case DeviceEventType::MouseDown:
    case DeviceEventType::MouseUp:
        if (e.button == 1) mouseHeld_ = e.type == DeviceEventType::MouseDown;
        break;
    case DeviceEventType::TouchDown:
        if (std::find(fingersDown_.begin(), fingersDown_.end(), e.finger) == fingersDown_.end())
            fingersDown_.push_back(e.finger);
        break;
    case DeviceEventType::TouchUp:
        std::erase(fingersDown_, e.finger);
        break;
    default:
        return;
    }
    if (auto* ads = world.system<AdNetworks>()) ads->setPointerHeld(mouseHeld_ || !fingersDown_.empty());
}

void DeviceRouter::touch(World& world, const DeviceEvent& e, vec2 windowSize) {
    vec2 point = e.position * windowSize;
    if (hasAdFinger_ && e.finger == adFinger_) {
        if (e.type == DeviceEventType::TouchUp) {
            hasAdFinger_ = false;
            ads_.pointerUp(world, point, windowSize);
        }
        return;
    }
    if (e.type == DeviceEventType::TouchDown) {
        touchUsed_ = true;
        navigating_ = false;
        if (ads_.pointerDown(world, point, windowSize)) {
            if (!hasAdFinger_) {
                hasAdFinger_ = true;
                adFinger_ = e.finger;
            }
            return;
        }
        // Widgets first: a button over the controls takes the touch. A plain image (a HUD
        // frame) does not: it would leave the joystick dead under it.
        if (!hasUiFinger_ && widgetAt(world, point, windowSize)) {
            hasUiFinger_ = true;
            uiFinger_ = e.finger;
            UiSystem::pointerDown(world, point, windowSize);
            return;
        }
        for (auto* t : touchControls(world, controls_)) {
            t->setTouchUsed(true);
            if (t->touchDown(e.finger, point, windowSize)) break;
        }
        return;
    }
    if (hasUiFinger_ && e.finger == uiFinger_) {
        if (e.type == DeviceEventType::TouchUp) {
            hasUiFinger_ = false;
            UiSystem::pointerUp(world, releasePoint(world, point), windowSize);
        }
        return;
    }
    for (auto* t : touchControls(world, controls_)) {
        bool ours = e.type == DeviceEventType::TouchUp ? t->touchUp(e.finger)
                                                       : t->touchMove(e.finger, point, windowSize);
        if (ours) break;
    }
}

void DeviceRouter::controllerButton(World& world, const DeviceEvent& e) {
    bool down = e.type == DeviceEventType::ControllerButtonDown;
    const std::string& c = e.control;
    std::string holder = padSource(e.controller) + "/" + c;
    if (down) otherDeviceUsed();
    if (c == "back") {
        // The device's back key: the game reads it as Escape.
        if (down)
            backHeld_.insert(e.controller);
        else
            backHeld_.erase(e.controller);
        input_.keyEvent(Key::Escape, down);
        return;
    }
    if (c == "dpup" || c == "dpleft" || c == "dpdown" || c == "dpright") {
        if (down) navigate(world, c == "dpup" || c == "dpleft" ? -1 : 1);
        return;
    }
    if (c == "a" && down && navigating_) UiSystem::activateFocused(world);
    // Every button also holds "pad <name>", for controls bound to a gamepad button by name.
    setButton("pad " + c, holder, down);
    for (const PadButton& b : padButtons())
        if (b.control == c)
            for (const std::string& name : b.buttons)
                setButton(name, holder, down);
}

void DeviceRouter::controllerAxis(const DeviceEvent& e) {
    std::string source = padSource(e.controller);
    const std::string& c = e.control;
    if (c == "lefttrigger" || c == "righttrigger") {
        bool& held = triggers_[source + "/" + c];
        bool now = held ? e.value > kTriggerUp : e.value > kTriggerDown;
        if (now == held) return;
        held = now;
        setButton(c == "righttrigger" ? "Fire1" : "Fire2", source + "/" + c, now);
        return;
    }
    if (c == "rightx" || c == "righty") {
        // The right stick looks around, as the mouse does ("Look Y" positive is up).
        float v = std::fabs(e.value) <= kStickDeadZone ? 0.0f : e.value;
        setAxis(c == "rightx" ? "Look X" : "Look Y", source, c == "rightx" ? v : -v);
        return;
    }
    if (c != "leftx" && c != "lefty") return;
    vec2& raw = sticks_[e.controller];
    (c == "leftx" ? raw.x : raw.y) = e.value;
    // A round dead zone keeps diagonals smooth; beyond it the value starts again from 0.
    float len = glm::length(raw);
    vec2 s = len <= kStickDeadZone
                 ? vec2(0)
                 : raw / len * std::min((len - kStickDeadZone) / (1 - kStickDeadZone), 1.0f);
    for (const char* name : {"Horizontal", "Hori"})
        setAxis(name, source, s.x);
    for (const char* name : {"Vertical", "Vert"})
        setAxis(name, source, -s.y); // sticks report down as positive
}

void DeviceRouter::releaseController(int controller) {
    std::string source = padSource(controller);
    sticks_.erase(controller);
    for (const char* name : {"Horizontal", "Hori", "Vertical", "Vert", "Look X", "Look Y"})
        setAxis(name, source, 0);
    std::string prefix = source + "/";
    for (auto& [name, holders] : buttonHolders_) {
        std::vector<std::string> mine;
        for (const std::string& h : holders)
            if (h.rfind(prefix, 0) == 0) mine.push_back(h);
        for (const std::string& h : mine)
            setButton(name, h, false);
    }
    for (auto it = triggers_.begin(); it != triggers_.end();)
        it = it->first.rfind(prefix, 0) == 0 ? triggers_.erase(it) : std::next(it);
    if (backHeld_.erase(controller)) input_.keyEvent(Key::Escape, false);
}

void DeviceRouter::navigate(World& world, int step) {
    navigating_ = true;
    if (step > 0)
        UiSystem::focusNext(world);
    else
        UiSystem::focusPrevious(world);
}

void DeviceRouter::sync(World& world) {
    // Every frame: built from kept lists (names fit the strings' own storage), so a steady
    // frame allocates nothing.
    auto strongest = [](std::vector<std::pair<std::string, float>>& list, const std::string& name, float v) {
        for (auto& [n, a] : list)
            if (n == name) {
                if (std::fabs(v) > std::fabs(a)) a = v;
                return;
            }
        list.emplace_back(name, v);
    };
    auto anyHeld = [](std::vector<std::pair<std::string, bool>>& list, const std::string& name, bool held) {
        for (auto& [n, h] : list)
            if (n == name) {
                h = h || held;
                return;
            }
        list.emplace_back(name, held);
    };
    axesNow_.clear();
    buttonsNow_.clear();
    for (auto* t : touchControls(world, controls_)) {
        t->setTouchUsed(touchUsed_);
        t->forEachAxis([&](const std::string& name, float v) { strongest(axesNow_, name, v); });
        t->forEachButton([&](const std::string& name, bool held) { anyHeld(buttonsNow_, name, held); });
        t->consumeLook();
    }
    auto fedNow = [](const auto& list, const std::string& name) {
        for (auto& entry : list)
            if (entry.first == name) return true;
        return false;
    };
    // What the controls fed last frame and no longer feed is let go.
    for (const auto& [name, v] : axesFed_)
        if (!fedNow(axesNow_, name)) setAxis(name, kTouch, 0);
    for (const auto& [name, held] : buttonsFed_)
        if (!fedNow(buttonsNow_, name)) setButton(name, kTouch, false);
    for (auto& [name, v] : axesNow_)
        setAxis(name, kTouch, v);
    for (auto& [name, held] : buttonsNow_)
        setButton(name, kTouch, held);
    axesFed_.swap(axesNow_);
    buttonsFed_.swap(buttonsNow_);
}

void DeviceRouter::setAxis(const std::string& name, const std::string& source, float value) {
    auto& sources = axisSources_[name];
    if (value == 0)
        sources.erase(source);
    else
        sources[source] = value;
    float strongest = 0;
    for (auto& [s, v] : sources)
        if (std::fabs(v) > std::fabs(strongest)) strongest = v;
    auto fed = fedAxes_.find(name);
    if (fed != fedAxes_.end() && fed->second == strongest) return;
    if (fed == fedAxes_.end() && strongest == 0) return; // never fed, still nothing to say
    fedAxes_[name] = strongest;
    input_.setAxisFeed(name, strongest);
}

void DeviceRouter::setButton(const std::string& name, const std::string& holder, bool down) {
    auto& holders = buttonHolders_[name];
    bool wasHeld = !holders.empty();
    if (down)
        holders.insert(holder);
    else
        holders.erase(holder);
    bool held = !holders.empty();
    if (held != wasHeld) input_.setButtonFeed(name, held);
}

} // namespace tf
