#pragma once
// Passes device events (a window's, or a script's: see DeviceEvent.h) on to the game. It
// runs headless as well, inside Input's frame step once attached, so a run recorded in a
// window replays the same way without one:
//  - keys by name to Input (auto-repeats are not presses), mouse buttons, motion and position;
//  - game controllers through Input's feeds: the left stick to the axes "Horizontal" and
//    "Hori" (x) and "Vertical" and "Vert" (y, up positive), with a round dead zone; a to
//    "Jump" and "Submit", b to "Cancel", x and the right trigger to "Fire1", y and the left
//    trigger to "Fire2", start to "Submit"; the back button arrives as the Escape key; every
//    button also holds "pad <button>" ("pad x"), and the right stick feeds "Look X" and
//    "Look Y" (up positive);
//  - the left mouse button and touches to the UI's pointer (press, release, click);
//  - focus navigation: Tab / Shift+Tab and the d-pad move the focus; once the focus came
//    from them, the arrow keys move it too and Return, Keypad Enter or a activate it. (A
//    widget focused by a click is not re-clicked by Return or a: those are game keys too.)
//  - a touch on a Button or Toggle goes to the UI; other touches go to the scene's
//    TouchControls (plain images over them do not block them), whose joystick and buttons
//    are fed to Input once a frame by sync().
//  - the ad networks' overlay comes first (see AdOverlayInput.h): presses on a banner or a
//    full-screen advert are its own, and while a full-screen advert is up no key or button
//    press reaches the game (the back key presses the advert's close or skip button).
//  - scripted clicks and hovers at a point or at a widget's centre go the mouse's way (a
//    widget that is missing or hidden is logged and nothing is pressed); a scripted focus
//    focuses the widget as keyboard navigation would.
// Several sources may feed one name (two controllers, a controller and the touch joystick):
// an axis reads the strongest, a button is held while any of them holds it.
#include "platform/core/Math.h"
#include "platform/core/WorldSystem.h"
#include "platform/packages/ads/AdOverlayInput.h"
#include "platform/input/DeviceEvent.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tf {

class World;
class Input;
class TouchControls;

class DeviceRouter : public WorldSystem {
  public:
    explicit DeviceRouter(Input& input);

    /// Routes `input`'s device events into `world` from its next frame on: each event as it
    /// is applied, then sync(). The router must outlive the attachment (detach() ends it).
    void attach(World& world);
    void detach();

    /// One window event; `windowSize` is the window in window units (the UI's screen).
    void handle(World& world, const DeviceEvent& event, vec2 windowSize);
    /// Once a frame after the events: feeds the scene's touch controls to Input (releasing
    /// what they fed when they are gone).
    void sync(World& world);

    /// The focus was last moved by keys or a controller (the UI draws it then).
    bool navigating() const { return navigating_; }
    /// A touch was the last input (touch controls show).
    bool touchUsed() const { return touchUsed_; }
    /// The screen is a touch screen: the touch controls show from the start, until another
    /// device is used.
    void touchScreenFirst() { touchUsed_ = true; }

  private:
    void key(World& world, const DeviceEvent& e);
    /// A mouse or touch event: the ad networks hear of the pointer, then mouse() or touch().
    void pointer(World& world, const DeviceEvent& e, vec2 windowSize);
    void mouse(World& world, const DeviceEvent& e, vec2 windowSize);
    void touch(World& world, const DeviceEvent& e, vec2 windowSize);
    void controllerButton(World& world, const DeviceEvent& e);
    void controllerAxis(const DeviceEvent& e);
    void releaseController(int controller);
    void navigate(World& world, int step);
    /// Tells the ad networks whether a pointer is down (no full-screen advert opens under one).
    void notePointers(World& world, const DeviceEvent& e);
    void scripted(World& world, const DeviceEvent& e, vec2 windowSize);
    void otherDeviceUsed() { touchUsed_ = false; }

    // Feeds mixed from several sources ("pad3", "touch").
    void setAxis(const std::string& name, const std::string& source, float value);
    void setButton(const std::string& name, const std::string& holder, bool down);

    Input& input_;
    bool navigating_ = false;
    bool touchUsed_ = false;
    bool mouseHeld_ = false;            // the main mouse button is down
    std::vector<int64_t> fingersDown_;  // fingers on the screen
    bool hasUiFinger_ = false;
    int64_t uiFinger_ = 0;
    AdOverlayInput ads_;
    bool hasAdFinger_ = false;
    int64_t adFinger_ = 0;
    std::map<int, vec2> sticks_;           // controller -> left stick (raw, y down)
    std::map<std::string, bool> triggers_; // "pad3/righttrigger" -> held
    std::map<std::string, std::map<std::string, float>> axisSources_;
    std::map<std::string, std::set<std::string>> buttonHolders_;
    std::map<std::string, float> fedAxes_;
    std::set<int> backHeld_;             // controllers holding back (Escape)
    // What the touch controls fed last frame and this frame (kept, so nothing is allocated).
    std::vector<std::pair<std::string, float>> axesFed_, axesNow_;
    std::vector<std::pair<std::string, bool>> buttonsFed_, buttonsNow_;
    std::vector<TouchControls*> controls_;
    std::set<std::string> unknownKeys_;
};

} // namespace tf
