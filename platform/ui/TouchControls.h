#pragma once
// On-screen touch controls: a joystick that feeds named axes and round buttons that hold
// virtual buttons. A scene that wants them carries one enabled TouchControls component; they
// show once a finger touches the screen (or always, with alwaysVisible) and hide again when
// keys, the mouse or a game controller are used.
//
// Positions are fractions of the controls' area (x of its width, y of its height, from its
// top-left corner); radii are fractions of its height, so the controls stay round on any
// screen. The area is the whole screen while the screen is no taller than 4:3; on a taller
// one (a phone held upright) it is a 4:3 band across the bottom, so the controls keep the
// spacing they have on a 4:3 screen instead of growing into one another. The joystick's axes read -1..1 with y positive upwards, the way "Vertical" does
// for the W key. This component only keeps the state: the input devices pass the touches in
// (screen points in pixels, origin top-left) and feed the values to Input; the renderer
// draws visual().
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tf {

struct TouchButton {
    std::string name;  // the virtual button it holds ("Jump", "Fire1")
    std::string label; // drawn on it; the name when empty
    vec2 position{0.9f, 0.8f};
    float radius = 0.07f;
};

/// What to draw, in screen pixels.
struct TouchVisual {
    struct Round {
        vec2 centre{0};
        float radius = 0;
        std::string label;
        bool pressed = false;
    };
    Round base; // the joystick's ring
    Round knob; // where the stick is pushed to; `pressed` while a finger holds it
    std::vector<Round> buttons;
};

/// Where a control at `fraction` of the controls' area sits on `screen`, in pixels.
vec2 touchPoint(vec2 fraction, vec2 screen);
/// A control's radius in pixels on `screen`, from its fraction of the area's height.
float touchRadius(float fraction, vec2 screen);

class TouchControls : public Component {
  public:
    std::vector<std::string> horizontalAxes{"Horizontal", "Hori"};
    std::vector<std::string> verticalAxes{"Vertical", "Vert"};
    vec2 joystickPosition{0.15f, 0.72f};
    float joystickRadius = 0.12f;
    float deadZone = 0.12f; // of the stick's travel; beyond it the axis starts from 0
    // An arc under the right thumb.
    std::vector<TouchButton> buttons{{"Jump", "Jump", {0.91f, 0.77f}, 0.08f},
                                     {"Fire1", "Fire", {0.8f, 0.87f}, 0.065f},
                                     {"Fire2", "Fire 2", {0.89f, 0.56f}, 0.055f}};
    bool alwaysVisible = false;
    // A finger that lands on no control drags the view: its motion in pixels since the last
    // frame feeds these axes (y positive upwards). Empty names turn the drag off.
    std::string lookXAxis = "Touch Look X";
    std::string lookYAxis = "Touch Look Y";

    /// A finger went down: the joystick or a button takes it when it lands on one (also
    /// while hidden: the first touch shows and works). True when taken.
    bool touchDown(int64_t finger, vec2 point, vec2 screen);
    /// A held finger moved; true when it is one of ours.
    bool touchMove(int64_t finger, vec2 point, vec2 screen);
    /// A finger lifted; true when it was one of ours.
    bool touchUp(int64_t finger);
    /// Lets go of every finger (the component was disabled, the window lost focus).
    void releaseAll();

    /// Touch was (true) or another device was (false) used last.
    void setTouchUsed(bool used) { touchUsed_ = used; }
    bool visible() const { return alwaysVisible || touchUsed_; }

    /// The stick's deflection (-1..1 each, y up), after the dead zone.
    vec2 stick() const;
    bool held(std::string_view button) const;
    /// Every axis this component feeds with its value, and every button with its state.
    std::vector<std::pair<std::string, float>> axisValues() const;
    /// Starts the next frame's view drag from nothing (after axisValues was fed).
    void consumeLook() { lookDelta_ = vec2(0); }
    std::vector<std::pair<std::string, bool>> buttonStates() const;
    /// The same without building lists (called every frame): f(name, value) per axis fed,
    /// g(name, held) per named button.
    template <class F> void forEachAxis(F&& f) const;
    template <class G> void forEachButton(G&& g) const;

    TouchVisual visual(vec2 screen) const;

    void onDisable() override { releaseAll(); }

  private:
    vec2 baseCentre(vec2 screen) const;
    float baseRadius(vec2 screen) const;

    bool touchUsed_ = false;
    int64_t stickFinger_ = -1;
    bool stickHeld_ = false;
    vec2 stickOffset_{0};                     // raw deflection, length <= 1, screen y (down positive)
    std::map<int64_t, size_t> buttonFingers_; // finger -> button index
    int64_t lookFinger_ = -1;
    bool lookHeld_ = false;
    vec2 lookLast_{0}, lookDelta_{0};
};

template <class F> void TouchControls::forEachAxis(F&& f) const {
    vec2 s = stick();
    if (!lookXAxis.empty()) f(lookXAxis, lookDelta_.x);
    if (!lookYAxis.empty()) f(lookYAxis, -lookDelta_.y);
    for (auto& name : horizontalAxes)
        f(name, s.x);
    for (auto& name : verticalAxes)
        f(name, s.y);
}

template <class G> void TouchControls::forEachButton(G&& g) const {
    for (auto& b : buttons)
        if (!b.name.empty()) g(b.name, held(b.name));
}

} // namespace tf

TF_STRUCT(tf::TouchButton);
