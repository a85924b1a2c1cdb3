#pragma once
// The input state the game reads: keys, mouse, named axes and virtual buttons.
//
// Devices (and on-screen touch controls, through the feeds) report events at any time; they
// are queued and take effect at the next beginFrame, together with the events an input
// script has due in that frame (script first, then devices). So every reader sees the same
// state for the whole frame, whatever order components run in, and a run with the same
// script is the same run. Nothing here reads a clock: time comes in through beginFrame.
//
// Virtual buttons are held while any of their keys, mouse buttons or feed is held; they went
// down (or up) in a frame when any of those did. An axis reads the largest-magnitude value
// of its binding entries and its feed. Mouse motion is in window pixels with y growing
// downwards; the mouse axes turn it so that "Mouse Y" is positive for upward motion.
#include "platform/input/EdgeState.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptPlayer.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tf {

class Input {
  public:
    /// Starts with the built-in bindings.
    Input();
    explicit Input(InputBindings bindings);

    /// Replaces the bindings; smoothed axis values start again from 0.
    void setBindings(InputBindings bindings);
    const InputBindings& bindings() const { return bindings_; }

    /// Applies this frame's scripted and queued events, computes the edges and advances the
    /// smoothed axes by `unscaledDt` (so input responds the same at any time scale).
    void beginFrame(int64_t frame, double unscaledTime, float unscaledDt);
    int64_t frame() const { return frame_; }

    // Device feed: queued until the next beginFrame.
    void keyEvent(Key key, bool down);
    void mouseButtonEvent(MouseButton button, bool down);
    void mouseMotion(float dx, float dy);
    void mousePosition(float x, float y);
    /// A named axis value from other code (touch controls); it holds until changed.
    void setAxisFeed(std::string_view name, float value);
    /// A virtual button state from other code (touch controls).
    void setButtonFeed(std::string_view name, bool down);
    /// A raw device event (window, controller, touch) made on a screen of `screen` size. It
    /// is recorded as it is and handed to the device handler at the next beginFrame; what the
    /// handler feeds back (keys, feeds) applies in that same frame and is not recorded, so a
    /// replay routes the raw events again and ends in the same state.
    void deviceEvent(const DeviceEvent& event, glm::vec2 screen);
    using DeviceHandler = std::function<void(const DeviceEvent&, glm::vec2 screen)>;
    /// Routes device events (`onEvent`), then once per frame after them `afterEvents` (touch
    /// controls feeding their axes). Without a handler device events are dropped.
    void setDeviceHandler(DeviceHandler onEvent, std::function<void()> afterEvents);

    bool getKey(Key key) const { return keyState(key).held; }
    bool getKeyDown(Key key) const { return keyState(key).down; }
    bool getKeyUp(Key key) const { return keyState(key).up; }
    bool getMouseButton(MouseButton b) const { return mouseState(b).held; }
    bool getMouseButtonDown(MouseButton b) const { return mouseState(b).down; }
    bool getMouseButtonUp(MouseButton b) const { return mouseState(b).up; }
    glm::vec2 mousePosition() const { return mousePos_; }
    /// Mouse motion of this frame.
    glm::vec2 mouseDelta() const { return mouseDelta_; }
    /// Smoothed axis value; an unknown name reads 0 and logs one warning (once per name).
    float getAxis(std::string_view name) const { return readAxis(name, false); }
    /// Unsmoothed: -1, 0 or 1 for key axes; mouse axes and feeds read as they are.
    float getAxisRaw(std::string_view name) const { return readAxis(name, true); }
    /// Virtual buttons; an unknown name reads false and logs one warning (once per name).
    bool getButton(std::string_view name) const { return readButton(name, &EdgeState::held); }
    bool getButtonDown(std::string_view name) const { return readButton(name, &EdgeState::down); }
    bool getButtonUp(std::string_view name) const { return readButton(name, &EdgeState::up); }
    /// A virtual button as other code feeds it (touch controls, game controller buttons),
    /// without its key bindings; never fed reads not pressed, without a warning.
    const EdgeState& buttonFeed(std::string_view name) const;
    /// True when the bindings define the virtual button, or something fed it.
    bool hasButton(std::string_view name) const;
    /// True when the bindings define the axis, or something fed it.
    bool hasAxis(std::string_view name) const;
    /// The device's back key went down in this frame (it arrives as the Escape key).
    bool backKeyDown() const { return getKeyDown(Key::Escape); }

    /// Plays this script from the next frame on (replacing any previous one).
    void setScript(InputScript script) { script_.setScript(std::move(script)); }
    bool scriptDone() const { return script_.done(); }
    /// Records every event applied from now on (device, feed and scripted) as a script that
    /// replays this run. False, with one error line, when the file cannot be written.
    bool startRecording(const std::filesystem::path& path, const std::vector<std::string>& header = {}) {
        return recorder_.start(path, header);
    }
    void stopRecording() { recorder_.stop(); }
    /// Ends the recording with the frames the run took, so that it replays to its end alone.
    void finishRecording(int64_t frames) { recorder_.finish(frames); }

  private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class V> using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;
    using NameSet = std::unordered_set<std::string, NameHash, std::equal_to<>>;

    const EdgeState& keyState(Key key) const;
    const EdgeState& mouseState(MouseButton button) const;
    float readAxis(std::string_view name, bool raw) const;
    bool readButton(std::string_view name, bool EdgeState::*edge) const;
    bool apply(const InputEvent& event);
    void advanceAxes(float dt);
    void warnBadValue(const std::string& what);
    bool keyHeld(const std::optional<Key>& key) const { return key && keyState(*key).held; }

    InputBindings bindings_;
    std::array<EdgeState, kKeyCount> keys_{};
    std::array<EdgeState, kMouseButtonCount> mouseButtons_{};
    glm::vec2 mousePos_{0.0f}, mouseDelta_{0.0f};
    std::vector<float> axisValue_, axisRaw_; // per binding entry
    NameMap<std::vector<std::size_t>> axisEntries_;
    NameMap<float> axisFeeds_;
    NameMap<EdgeState> buttonFeeds_;
    mutable NameSet warnedAxes_, warnedButtons_;
    bool warnedBadValue_ = false;

    int64_t frame_ = 0;
    std::vector<InputEvent> queue_, applying_;
    std::vector<InputEvent>& sink() { return routing_ ? derived_ : queue_; }
    void route(const std::function<void()>& call);
    // Events a device handler fed back while routing: applied at once, never recorded.
    std::vector<InputEvent> derived_;
    bool routing_ = false;
    DeviceHandler onDevice_;
    std::function<void()> afterDevices_;
    InputScriptPlayer script_;
    InputRecorder recorder_;
};

} // namespace tf
