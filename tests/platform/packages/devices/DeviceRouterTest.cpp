// Device events as the game sees them: Input state, UI presses and focus, touch controls.
#include "platform/packages/devices/DeviceRouter.h"
#include "platform/core/ContentFile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/TouchControls.h"
#include "platform/ui/UiSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tf {
namespace {

// The same size as the reference resolution of the canvases below, so widget coordinates can be
// read as pixels.
const vec2 kScreen{800, 600};

// The scan code matters when the name is not one the game knows: the case with a letter of another
// layout passes 4 and expects Key::A.
DeviceEvent keyDown(const char* name, bool repeat = false, int scanCode = 0) {
    DeviceEvent e;
    e.type = DeviceEventType::KeyDown;
    e.key = name;
    e.repeat = repeat;
    e.scanCode = scanCode;
    return e;
}
DeviceEvent keyUp(const char* name) {
    DeviceEvent e = keyDown(name);
    e.type = DeviceEventType::KeyUp;
    return e;
}
// fromTouch marks a mouse event that was made up from a finger. The router has to ignore it,
// because the finger also arrives as a touch event and would otherwise press twice.
DeviceEvent mouseButton(int button, bool down, vec2 at = {0, 0}, bool fromTouch = false) {
    DeviceEvent e;
    e.type = down ? DeviceEventType::MouseDown : DeviceEventType::MouseUp;
    e.button = button;
    e.position = at;
    e.fromTouch = fromTouch;
    return e;
}
DeviceEvent mouseMove(vec2 at, vec2 delta) {
    DeviceEvent e;
    e.type = DeviceEventType::MouseMove;
    e.position = at;
    e.delta = delta;
    return e;
}
// The value follows the event type: 1 for down and 0 for up.
DeviceEvent padButton(const char* control, bool down, int pad = 0) {
    DeviceEvent e;
    e.type = down ? DeviceEventType::ControllerButtonDown : DeviceEventType::ControllerButtonUp;
    e.controller = pad;
    e.control = control;
    e.value = down ? 1.0f : 0.0f;
    return e;
}
// Sticks report up as negative, so "lefty" at -1 is expected to read as +1 on the Vertical axis.
DeviceEvent padAxis(const char* control, float value, int pad = 0) {
    DeviceEvent e;
    e.type = DeviceEventType::ControllerAxis;
    e.controller = pad;
    e.control = control;
    e.value = value;
    return e;
}
DeviceEvent padRemoved(int pad) {
    DeviceEvent e;
    e.type = DeviceEventType::ControllerRemoved;
    e.controller = pad;
    return e;
}
/// A finger at a point given in pixels of kScreen (touch events carry fractions).
DeviceEvent finger(DeviceEventType type, int64_t id, vec2 at) {
    DeviceEvent e;
    e.type = type;
    e.finger = id;
    // Divides by the screen size part by part: (50, 120) becomes (0.0625, 0.2).
    e.position = at / kScreen;
    return e;
}

class DeviceRouterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ProjectSettings p;
        p.scenes = {{"test", "test.json"}};
        auto sm = std::make_unique<SceneManager>(world, p);
        // Taken before the move below, after which the world owns the manager and sm is empty.
        scenes = sm.get();
        world.addSystem(std::move(sm));
    }

    void load(const char* json) {
        auto f = parseJsonText(json, "test.json");
        ASSERT_TRUE(f.value) << f.error;
        // loadDocument() returns an error text, and an empty one means success.
        ASSERT_EQ(scenes->loadDocument(*f.value, "test.json", 0), "");
    }

    /// Delivers the events, feeds the touch controls and starts a frame, as the game loop does.
    void send(const std::vector<DeviceEvent>& events) {
        for (const DeviceEvent& e : events)
            devices.handle(world, e, kScreen);
        // Runs after the events, so it sees where the fingers ended up, and before beginFrame(),
        // so what the touch controls feed can be read in this same frame.
        devices.sync(world);
        ++frame;
        input.beginFrame(frame, frame / 60.0, 1 / 60.0f);
    }

    /// Counts the clicks of the Button at `path`.
    int* countClicks(const char* path) {
        auto* b = world.findByPath(path)->getComponent<Button>();
        // A deque keeps its elements in place when it grows at the end, so the pointers held by
        // earlier click handlers stay valid. A vector could move them.
        int* n = &clicks.emplace_back(0);
        b->onClick().add([n] { ++*n; });
        return n;
    }

    World world;
    SceneManager* scenes = nullptr;
    Input input;
    DeviceRouter devices{input};
    int64_t frame = 0;
    std::deque<int> clicks;
};

// Each case delivers its events, begins one frame and asks Input for the result under the game's
// own names for keys, buttons and axes.
TEST_F(DeviceRouterTest, DeviceEventsReachInputUnderTheGamesNames) {
    struct Case {
        const char* name;
        std::vector<DeviceEvent> events;
        std::function<bool(const Input&)> check;
    };
    // The stick values fit a dead zone of 0.2 with the rest stretched to full range: 0.15 reads 0
    // and 0.6 reads (0.6 - 0.2) / 0.8 = 0.5. Mouse movement adds up within a frame, (5, -2) + (2,
    // 1) = (7, -1), while the last position wins. A key pressed and released before the frame
    // begins still counts as pressed in it.
    std::vector<Case> cases = {
        {"a letter",
         {keyDown("W")},
         [](const Input& i) { return i.getKeyDown(Key::W) && i.getAxisRaw("Vertical") == 1; }},
        {"a named key", {keyDown("Left Shift")}, [](const Input& i) { return i.getKey(Key::LeftShift); }},
        {"a key the system spells its own way",
         {keyDown("PageUp")},
         [](const Input& i) { return i.getKey(Key::PageUp); }},
        {"a letter of another layout, by its place",
         {keyDown("\xd0\xa4", false, 4)},
         [](const Input& i) { return i.getKey(Key::A); }},
        {"an auto-repeat is no press",
         {keyDown("Space", true)},
         [](const Input& i) { return !i.getKey(Key::Space); }},
        {"a tap inside one frame",
         {keyDown("Space"), keyUp("Space")},
         [](const Input& i) { return i.getKeyDown(Key::Space); }},
        {"the right mouse button",
         {mouseButton(3, true)},
         [](const Input& i) { return i.getMouseButton(MouseButton::Right) && !i.getButton("Fire2"); }},
        {"the middle mouse button",
         {mouseButton(2, true)},
         [](const Input& i) { return i.getMouseButton(MouseButton::Middle); }},
        {"mouse motion",
         {mouseMove({30, 40}, {5, -2}), mouseMove({32, 41}, {2, 1})},
         [](const Input& i) { return i.mousePosition() == vec2(32, 41) && i.mouseDelta() == vec2(7, -1); }},
        {"mouse events made up from touches",
         {mouseButton(1, true, {5, 5}, true)},
         [](const Input& i) { return !i.getMouseButton(MouseButton::Left); }},
        {"the left stick right",
         {padAxis("leftx", 1.0f)},
         [](const Input& i) { return i.getAxisRaw("Horizontal") == 1 && i.getAxisRaw("Hori") == 1; }},
        {"the left stick up (reported as negative)",
         {padAxis("lefty", -1.0f)},
         [](const Input& i) { return i.getAxisRaw("Vertical") == 1 && i.getAxisRaw("Vert") == 1; }},
        {"a stick resting in its dead zone",
         {padAxis("leftx", 0.15f), padAxis("lefty", 0.1f)},
         [](const Input& i) { return i.getAxisRaw("Horizontal") == 0 && i.getAxisRaw("Vertical") == 0; }},
        {"half way past the dead zone",
         {padAxis("leftx", 0.6f)},
         [](const Input& i) { return std::abs(i.getAxisRaw("Horizontal") - 0.5f) < 1e-5f; }},
        {"a",
         {padButton("a", true)},
         [](const Input& i) { return i.getButtonDown("Jump") && i.getButton("Submit"); }},
        {"b", {padButton("b", true)}, [](const Input& i) { return i.getButton("Cancel"); }},
        {"x and y",
         {padButton("x", true), padButton("y", true)},
         [](const Input& i) { return i.getButton("Fire1") && i.getButton("Fire2"); }},
        {"the back button is Escape",
         {padButton("back", true)},
         [](const Input& i) { return i.getKey(Key::Escape) && i.backKeyDown() && i.getButton("Cancel"); }},
        {"the right trigger pulled",
         {padAxis("righttrigger", 0.9f)},
         [](const Input& i) { return i.getButton("Fire1"); }},
        {"a trigger touched lightly",
         {padAxis("lefttrigger", 0.3f)},
         [](const Input& i) { return !i.getButton("Fire2"); }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Input and router for each case, so that nothing held in one case leaks into the
        // next.
        Input fresh;
        DeviceRouter local(fresh);
        for (const DeviceEvent& e : c.events)
            local.handle(world, e, kScreen);
        fresh.beginFrame(1, 0, 1 / 60.0f);
        EXPECT_TRUE(c.check(fresh));
    }
}

// Two controllers hold the same button and push the same axis in opposite ways. The router has to
// remember who holds what, so that one letting go or leaving does not release the other.
TEST_F(DeviceRouterTest, SeveralSourcesShareAButtonAndAnAxis) {
    send({padButton("a", true, 1), padButton("a", true, 2), padAxis("leftx", 1.0f, 1),
          padAxis("leftx", -0.6f, 2)});
    EXPECT_TRUE(input.getButton("Jump"));
    // Adding the sticks would give 1 - 0.5 = 0.5; the larger push is taken instead.
    EXPECT_EQ(input.getAxisRaw("Horizontal"), 1) << "the strongest stick wins";

    send({padButton("a", false, 1)});
    EXPECT_TRUE(input.getButton("Jump")) << "the second controller still holds it";
    // Controller 1 leaves with its stick still pushed and no event to centre it. What remains is
    // controller 2 at -0.6, which reads -0.5 past the dead zone.
    send({padRemoved(1)});
    EXPECT_NEAR(input.getAxisRaw("Horizontal"), -0.5f, 1e-5f) << "a controller that leaves lets go";
    send({padButton("back", true, 2)});
    // Controller 2 leaves while holding a, back and its stick; the checks below expect all three
    // to be let go.
    send({padRemoved(2)});
    EXPECT_FALSE(input.getButton("Jump"));
    EXPECT_FALSE(input.getKey(Key::Escape));
    EXPECT_EQ(input.getAxisRaw("Horizontal"), 0);
}

// Two buttons stacked at the left of an 800 x 600 screen: Play (20,20)-(220,80) above
// Shop (20,100)-(220,160).
const char* kMenu = R"({"entities": [
  {"name": "Canvas", "components": {"Canvas": {"referenceResolution": [800, 600]}}, "children": [
    {"name": "Play", "components": {
       "RectTransform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 60],
                         "anchoredPosition": [20, 20]}, "Button": {}}},
    {"name": "Shop", "components": {
       "RectTransform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 60],
                         "anchoredPosition": [20, 100]}, "Button": {}}}]},
  {"name": "Touch", "components": {"TouchControls": {}}}
]})";

TEST_F(DeviceRouterTest, MouseAndTouchPressWidgets) {
    load(kMenu);
    int* play = countClicks("Canvas/Play");
    int* shop = countClicks("Canvas/Shop");
    // Press and release are at different points but both inside Play, which still makes a click.
    send({mouseButton(1, true, {50, 50}), mouseButton(1, false, {60, 55})});
    EXPECT_EQ(*play, 1);
    // The release at (50, 130) lies inside Shop. Neither button may count it, so the sum of clicks
    // stays at 1.
    send({mouseButton(1, true, {50, 50}), mouseButton(1, false, {50, 130})});
    EXPECT_EQ(*play + *shop, 1) << "a press dragged off the widget does not click";
    send({mouseButton(3, true, {50, 50}), mouseButton(3, false, {50, 50})});
    EXPECT_EQ(*play, 1) << "only the left button presses widgets";

    // Touching Shop does not click it yet. The click comes when the finger lifts, and a slip of
    // two pixels inside the widget does no harm.
    send({finger(DeviceEventType::TouchDown, 7, {50, 120})});
    EXPECT_EQ(*shop, 0);
    send({finger(DeviceEventType::TouchMove, 7, {52, 121}), finger(DeviceEventType::TouchUp, 7, {52, 121})});
    EXPECT_EQ(*shop, 1);
}

TEST_F(DeviceRouterTest, KeysAndTheDpadMoveAndActivateTheFocus) {
    load(kMenu);
    int* play = countClicks("Canvas/Play");
    int* shop = countClicks("Canvas/Shop");
    send({keyDown("Down"), keyDown("Return")});
    EXPECT_EQ(UiSystem::focused(world), nullptr) << "arrows and Return stay game keys until Tab";
    EXPECT_EQ(*play + *shop, 0);

    // The events take effect one after the other within a single frame: Tab starts navigation,
    // Down reaches Shop and Return clicks it.
    send({keyDown("Tab"), keyDown("Down"), keyDown("Return")});
    EXPECT_EQ(*shop, 1);
    EXPECT_TRUE(devices.navigating());

    // Navigation is still on from the Tab before, so the pad can move the focus back to Play and
    // click it without starting over.
    send({padButton("dpup", true), padButton("a", true)});
    EXPECT_EQ(*play, 1);
    EXPECT_TRUE(input.getButton("Jump")) << "a stays the game's button too";

    // A click gives the focus without keyboard navigation: Return does not click again.
    send({mouseButton(1, true, {50, 130}), mouseButton(1, false, {50, 130}), keyDown("Return")});
    // One click from the earlier Return and one from the mouse. A Return that acted on the clicked
    // button would make it three.
    EXPECT_EQ(*shop, 2);
    EXPECT_FALSE(devices.navigating());
}

// Walks the touch controls through their life: a finger on the stick, a second finger on a button,
// release, hiding by the keyboard, and removal from the scene while held.
TEST_F(DeviceRouterTest, TheTouchJoystickAndButtonsFeedAxesAndButtons) {
    load(kMenu);
    auto* touch = world.findByPath("Touch")->getComponent<TouchControls>();
    EXPECT_FALSE(touch->visible());
    // The default joystick sits at (15%, 72%) of the screen with a radius of 12% of its height.
    vec2 centre = touch->joystickPosition * kScreen;
    // On this screen the centre is (120, 432) and the radius 0.12 * 600 = 72 pixels. The first
    // drag goes 144 pixels to the right and is limited to 1.
    float radius = touch->joystickRadius * kScreen.y;

    send({finger(DeviceEventType::TouchDown, 1, centre),
          finger(DeviceEventType::TouchMove, 1, centre + vec2(radius * 2, 0))});
    EXPECT_TRUE(touch->visible());
    EXPECT_NEAR(input.getAxisRaw("Horizontal"), 1.0f, 1e-5f) << "pushed past its ring it reads full";
    EXPECT_NEAR(input.getAxisRaw("Hori"), 1.0f, 1e-5f);
    EXPECT_NEAR(input.getAxisRaw("Vertical"), 0.0f, 1e-5f);

    // The same finger moves on without a new touch down. Screen y grows downwards, so subtracting
    // the radius points up and must give +1.
    send({finger(DeviceEventType::TouchMove, 1, centre - vec2(0, radius))});
    EXPECT_NEAR(input.getAxisRaw("Vertical"), 1.0f, 1e-5f) << "up the screen is up";
    EXPECT_NEAR(input.getAxisRaw("Horizontal"), 0.0f, 1e-5f);

    vec2 jump = touch->buttons[0].position * kScreen;
    // The touches below rely on the first button being Jump, so the test stops here if the default
    // layout differs.
    ASSERT_EQ(touch->buttons[0].name, "Jump");
    // A second finger presses the button while the first still holds the stick.
    send({finger(DeviceEventType::TouchDown, 2, jump)});
    EXPECT_TRUE(input.getButtonDown("Jump"));
    // Both fingers lift in one frame: the button reports its release and the stick returns to 0.
    send({finger(DeviceEventType::TouchUp, 2, jump), finger(DeviceEventType::TouchUp, 1, centre)});
    EXPECT_TRUE(input.getButtonUp("Jump"));
    EXPECT_EQ(input.getAxisRaw("Vertical"), 0);

    send({keyDown("W")});
    EXPECT_FALSE(touch->visible()) << "the keyboard hides the touch controls";

    // Held controls that leave the scene let go of what they held.
    send({finger(DeviceEventType::TouchDown, 3, jump),
          finger(DeviceEventType::TouchDown, 4, centre + vec2(radius, 0))});
    EXPECT_TRUE(input.getButton("Jump"));
    world.destroy(&touch->entity());
    // Carries out the destruction now, so the controls are gone before the next frame.
    world.flushDestroys();
    // No event arrives in this frame. The sync() inside send() has to notice by itself that the
    // controls are gone and let go of what they held.
    send({});
    EXPECT_FALSE(input.getButton("Jump"));
    EXPECT_EQ(input.getAxisRaw("Horizontal"), 0);
}

TEST_F(DeviceRouterTest, ButtonsOverTheControlsTakeTouchesAndImagesDoNot) {
    // A full-screen HUD frame (an image) over the controls, and a button over the left half.
    load(R"({"entities": [
      {"name": "Canvas", "components": {"Canvas": {"referenceResolution": [800, 600]}}, "children": [
        {"name": "Frame", "components": {
           "RectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, "Image": {}}},
        {"name": "Over", "components": {
           "RectTransform": {"anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]}, "Button": {}}}]},
      {"name": "Touch", "components": {"TouchControls": {}}}]})");
    // The button covers x from 0 to 400, which includes the joystick's centre at x = 120.
    int* over = countClicks("Canvas/Over");
    auto* touch = world.findByPath("Touch")->getComponent<TouchControls>();
    vec2 stick = touch->joystickPosition * kScreen;
    send({finger(DeviceEventType::TouchDown, 1, stick),
          finger(DeviceEventType::TouchMove, 1, stick + vec2(100, 0))});
    // The finger went down on the button, so the joystick gets nothing, although the drag of 100
    // pixels is longer than its radius.
    EXPECT_EQ(input.getAxisRaw("Horizontal"), 0);
    // The finger lifts at the point where it went down, inside the button, which completes the
    // click.
    send({finger(DeviceEventType::TouchUp, 1, stick)});
    EXPECT_EQ(*over, 1);

    vec2 jump = touch->buttons[0].position * kScreen;
    send({finger(DeviceEventType::TouchDown, 2, jump)});
    EXPECT_TRUE(input.getButton("Jump")) << "the frame image lets the touch through";
}

// Scripts reach the UI and the touch controls through the router, as a window's events do,
// and a recording of such a run replays to the same clicks and feeds.
struct ScriptedMenu {
    // The router is built on input and so is declared after it. The click handlers hold a pointer
    // to this object, so it has to stay where it was built.
    World world;
    Input input;
    DeviceRouter devices{input};
    int play = 0, shop = 0;

    ScriptedMenu() {
        ProjectSettings p;
        p.scenes = {{"test", "test.json"}};
        auto sm = std::make_unique<SceneManager>(world, p);
        SceneManager* scenes = sm.get();
        world.addSystem(std::move(sm));
        auto f = parseJsonText(kMenu, "test.json");
        EXPECT_EQ(scenes->loadDocument(*f.value, "test.json", 0), "");
        world.findByPath("Canvas/Play")->getComponent<Button>()->onClick().add([this] { ++play; });
        world.findByPath("Canvas/Shop")->getComponent<Button>()->onClick().add([this] { ++shop; });
        // Connects the router to this world, so script events reach it while run() does nothing
        // but begin frames; no test code calls handle() here.
        devices.attach(world);
    }
    // Detaches before the members are destroyed, as a destructor's body runs ahead of them.
    ~ScriptedMenu() { devices.detach(); }

    // Plays the script over frames 1 to `frames` and, if a path is given, records the run into
    // that file.
    void run(InputScript script, int frames, const std::filesystem::path& recordTo = {}) {
        input.setScript(std::move(script));
        if (!recordTo.empty()) {
            EXPECT_TRUE(input.startRecording(recordTo));
        }
        for (int64_t frame = 1; frame <= frames; ++frame)
            input.beginFrame(frame, frame / 60.0, 1 / 60.0f);
        // Ends the recording before run() returns, so the caller can load the file straight away.
        input.stopRecording();
    }
    // Gives an empty string when nothing has the focus.
    std::string focused() {
        Entity* f = UiSystem::focused(world);
        return f ? f->name() : "";
    }
};

InputScript scriptOf(const std::string& text) {
    auto parsed = parseInputScript(text, "test");
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return parsed.script;
}

// Runs one script that mixes commands with raw device events, then plays its recording in a
// second, separate world and expects the same clicks, stick value and focus.
TEST(ScriptedDevices, ClicksByPathAndPointTouchesAndFocusTakeTheWindowsPathAndReplay) {
    // The joystick sits at (15%, 72%) of the screen; "screen" sets the size of the events.
    const std::string script = R"(frame 0 screen 800 600
frame 1 click Canvas/Play
frame 2 click 50 130          # Shop, by its point
frame 3 click Canvas/Missing  # logged, nothing pressed
frame 4 device touch down 1 0.15 0.72
frame 5 device touch move 1 0.4 0.72
frame 6 device key down 43 - Tab
frame 7 focus Canvas/Shop
)";
    testsupport::TempDir dir;
    ScriptedMenu first;
    LogCapture log;
    // Ten frames, a few more than the script's last entry at frame 7.
    first.run(scriptOf(script), 10, dir.path / "rec.txt");
    EXPECT_EQ(first.play, 1);
    EXPECT_EQ(first.shop, 1);
    // The touch starts at (120, 432), the stick's centre, and moves to x = 0.4 * 800 = 320. That
    // is 200 pixels against a radius of 72, so the axis reads full.
    EXPECT_NEAR(first.input.getAxisRaw("Horizontal"), 1.0f, 1e-5f) << "the script's touch drives the joystick";
    EXPECT_EQ(first.focused(), "Shop");
    // A click on a path that is not in the scene is logged and the script carries on, as the later
    // frames show.
    EXPECT_TRUE(log.contains("Canvas/Missing"));

    // The recording holds the raw events only (not the keys and feeds they became), so a
    // replay in a fresh world routes them again to the same end.
    auto recorded = loadInputScript(dir.path / "rec.txt");
    ASSERT_TRUE(recorded.ok()) << recorded.error;
    // If the keys and feeds were recorded too, a replay would apply them once from the file and
    // again through the router.
    for (const auto& e : recorded.script.events)
        EXPECT_EQ(e.event.kind, InputEvent::Kind::Device) << "line " << e.line;
    ScriptedMenu replay;
    replay.run(std::move(recorded.script), 10);
    EXPECT_EQ(replay.play, 1);
    EXPECT_EQ(replay.shop, 1);
    EXPECT_FLOAT_EQ(replay.input.getAxisRaw("Horizontal"), first.input.getAxisRaw("Horizontal"));
    EXPECT_EQ(replay.focused(), "Shop");
}

// Parses a line and formats the event back, expecting the identical text, so the lines have to be
// in the exact form the formatter writes. Names such as "Left Shift" and "Some Pad" come last,
// where their spaces cannot be taken for field breaks.
TEST(DeviceEventText, EveryRoutedEventSurvivesTheScriptFormat) {
    const char* lines[] = {
        "device key down 4 rs Left Shift", "device key up 30 - 1",
        "device mouse move 10.5 20 -3 4", "device mouse down 1 10 20 touch",
        "device mouse up 3 0 0",          "device touch down 7 0.25 0.5",
        "device touch move 7 0.3 0.5",    "device touch up 7 0.3 0.5",
        "device pad added 2 Some Pad",    "device pad removed 2",
        "device pad down 0 a",            "device pad axis 1 leftx -0.75",
        "device focus lost",              "click 100 200",
        "click Canvas/Panel/Play",        "hover Canvas/Shop",
        "focus Canvas/Shop",
    };
    for (const char* line : lines) {
        auto parsed = parseInputScript(std::string("frame 3 ") + line, "t");
        ASSERT_TRUE(parsed.ok()) << line << ": " << parsed.error;
        ASSERT_EQ(parsed.script.events.size(), 1u);
        EXPECT_EQ(formatInputEvent(3, parsed.script.events[0].event), std::string("frame 3 ") + line);
    }
    // Among these are a scan code that is not a number, a mouse button out of range, an unknown
    // touch action, an axis without its value, a click without a target and a screen of zero
    // width. Parsing must refuse them rather than fill in a default.
    const char* bad[] = {"device key down x - A", "device mouse down 4 0 0", "device touch sideways 1 0 0",
                         "device pad axis 0 leftx", "click", "device", "screen 0 10"};
    for (const char* line : bad)
        EXPECT_FALSE(parseInputScript(std::string("frame 3 ") + line, "t").ok()) << line;
}

} // namespace
} // namespace tf
