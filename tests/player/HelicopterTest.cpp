// The keyboard-and-mouse helicopter: KeyValue's key ramps and its smoothing back to 0, and
// the lift it keeps up to height 100 and loses above.
#include "FlyingCarScene.h"

#include "platform/physics/Rigidbody.h"
#include "player/Helicopter.h"

#include <cmath>

namespace tf::flighttest {
namespace {

// One light helicopter without gravity, so its vertical speed comes from the lift alone. Tests
// reach it through heli() and feed keys through hold().
class HelicopterTest : public FlyingCarScene {
  protected:
    void SetUp() override {
        load(R"({"name": "Heli", "position": [0, 10, 0], "components": {
            "Rigidbody": {"mass": 1, "useGravity": false}, "BoxCollider": {},
            "Helicopter": {"UpKey": "e", "DownKey": "q", "EngineOnOffKey": "r", "UpDownValue": 10,
                           "UpDownVelocity": 0.5, "ControlType": "KeyBoard"}}})");
        frames(1); // the frame step is now kDt
    }
    Helicopter& heli() const { return part<Helicopter>("Heli"); }
    // The frame after the event lets the input take in the new key state before the caller reads
    // it. Each call therefore also moves the scene on by 0.02 s.
    void hold(Key k, bool down) {
        host->input.keyEvent(k, down);
        frames(1);
    }
};

// One smoothing step towards 0, written out: w = 2 / T, x = w dt.
float smoothed(float v, float vel, float T) {
    // For v = 0.5, vel = 0 and T = 0.1, w is 20 and x is 0.4, so the result is 0.7 / 1.49184,
    // about 0.469. T must not be 0 here, which is why the "tiny smooth time" row passes 0.0001 to
    // this helper.
    const float w = 2 / T, x = w * kDt;
    return (v + (vel + w * v) * kDt) / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
}

TEST_F(HelicopterTest, KeyValueRampsWithTheKeysAndSmoothsBackToZero) {
    // a and b say whether the lowering and the raising key are held. In the "never past 0" row the
    // plain formula would give (0.5 - 0.8) / 1.49184, a negative value, so the expected result is
    // 0 and not the helper's.
    struct Case {
        const char* what;
        bool a, b;
        float value, velocity, rate, smooth, expected;
    } cases[] = {
        {"A held lowers", true, false, 0.2f, 0, 1.5f, 0.1f, 0.2f - 1.5f * kDt},
        {"B held raises", false, true, 0.2f, 0, 1.5f, 0.1f, 0.2f + 1.5f * kDt},
        {"both held act as A", true, true, 0.2f, 0, 1.5f, 0.1f, 0.2f - 1.5f * kDt},
        {"clamped at 1", false, true, 0.99f, 0, 1.5f, 0.1f, 1.f},
        {"clamped at -1", true, false, -0.99f, 0, 1.5f, 0.1f, -1.f},
        {"released: smoothed", false, false, 0.5f, 0, 1.5f, 0.1f, smoothed(0.5f, 0, 0.1f)},
        {"from a velocity", false, false, 0.5f, -20, 1.5f, 0.1f, smoothed(0.5f, -20, 0.1f)},
        {"never past 0", false, false, 0.5f, -50, 1.5f, 0.1f, 0.f},
        {"from below", false, false, -0.5f, 0, 1.5f, 0.1f, smoothed(-0.5f, 0, 0.1f)},
        {"tiny smooth time", false, false, 0.5f, 0, 1.5f, 0.f, smoothed(0.5f, 0, 0.0001f)},
    };
    // KeyValue is called directly while the row's keys are down. Both keys are let go afterwards,
    // so that a "released" row doesn't inherit a key from the row before it.
    for (const Case& c : cases) {
        hold(Key::Z, c.a);
        hold(Key::X, c.b);
        EXPECT_NEAR(heli().KeyValue("z", "x", c.value, c.velocity, c.rate, c.smooth), c.expected, 1e-5f) << c.what;
        hold(Key::Z, false);
        hold(Key::X, false);
    }
    // Checks the helper itself: one step must move towards 0 without reaching it.
    EXPECT_GT(smoothed(0.5f, 0, 0.1f), 0.f);
    EXPECT_LT(smoothed(0.5f, 0, 0.1f), 0.5f);
}

TEST_F(HelicopterTest, EngineRunsUpInOneSecondAndKeepsItsLiftUpTo100) {
    Helicopter& h = heli();
    // One press and release switches the engine on, and it has to stay on after the key is up.
    hold(Key::R, true);
    hold(Key::R, false);
    EXPECT_TRUE(h.EngineTurnOnOff);
    // 60 frames are 1.2 s, a little more than the one second of run-up, and the value must stop at
    // exactly 1.
    frames(60);
    EXPECT_EQ(h.EngineValue, 1.f);

    // Lift is UpDownValue x UpDownVelocity: 10 x 1 on the 1 kg craft.
    for (float height : {100.f, 100.5f}) {
        Rigidbody& rb = part<Rigidbody>("Heli");
        rb.setPosition(vec3(0, height, 0));
        // Starting from rest, the speed after one frame is that frame's gain alone: 10 x 0.02 =
        // 0.2 m/s with lift and 0 without, far enough apart for the 0.02 tolerance.
        rb.setVelocity(vec3(0));
        h.UpDownVelocity = 1;
        frames(1);
        const float rise = rb.velocity().y;
        if (height <= 100.f)
            EXPECT_NEAR(rise, 10 * kDt, 0.02f) << "exactly at 100 the lift stays";
        else
            EXPECT_NEAR(rise, 0.f, 0.02f) << "above 100 none is left";
    }
}

} // namespace
} // namespace tf::flighttest
