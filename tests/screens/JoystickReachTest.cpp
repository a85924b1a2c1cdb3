// The on-screen joystick answers a thumb at every window shape a phone or a desktop gives.
#include "ScreenHost.h"

#include "platform/input/Input.h"
#include "platform/ui/TouchControls.h"

#include <string>

namespace tf {
namespace {

// Plays one finger's press, push and release on the on-screen stick at six window sizes, in
// landscape and portrait. The touch points come from the stick's own visual at each size, so the
// test follows the layout, and the result is read both from the stick and from the Vertical axis.
class JoystickReach : public screentest::ScreenHost {};

TEST_F(JoystickReach, AThumbOnTheStickPushesItAtEveryWindowShape) {
    store->setInt("currentLevel", 1);
    loadScene(1);
    frame(360); // past the briefing
    for (vec2 screen : {vec2{844, 390}, vec2{1688, 780}, vec2{1280, 720}, vec2{2340, 1080}, vec2{800, 600},
                        vec2{390, 844}}) {
        const std::string size = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        world().app().setScreenSize(screen.x, screen.y);
        TouchControls* stick = nullptr;
        for (TouchControls* t : world().findComponents<TouchControls>()) stick = t;
        ASSERT_NE(stick, nullptr);
        const TouchVisual seen = stick->visual(screen);
        DeviceEvent e;
        e.type = DeviceEventType::TouchDown;
        e.finger = 5;
        // Touch positions are sent as fractions of the screen, hence the division.
        e.position = seen.base.centre / screen;
        host->input.deviceEvent(e, screen);
        frame();
        e.type = DeviceEventType::TouchMove;
        // Screen y grows downwards, so subtracting moves the finger up: with a radius of 100 it
        // goes 90 up, still inside the base.
        e.position = (seen.base.centre - vec2(0, seen.base.radius * 0.9f)) / screen;
        host->input.deviceEvent(e, screen);
        frame();
        EXPECT_GT(stick->stick().y, 0.5f) << size << ": the stick is pushed forward";
        EXPECT_GT(world().input()->getAxis("Vertical"), 0.5f) << size << ": and the robot is told to walk";
        // Lifts the finger before the next size, which presses again with the same finger number.
        e.type = DeviceEventType::TouchUp;
        host->input.deviceEvent(e, screen);
        frame();
    }
}

} // namespace
} // namespace tf
