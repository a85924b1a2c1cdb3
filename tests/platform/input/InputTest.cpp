/*
 * Checks how device events become the state that is read during a frame. Tests send keys, mouse
 * input and feeds to an Input, call beginFrame through the Frames helper, and then read held, down
 * and up flags or axis values. That order matters, because what is sent shows only once the next
 * frame begins. Tables run the same press patterns over several kinds of source and follow axis
 * smoothing row by row; the last tests count the warnings for bad names and values.
 */
#include "platform/input/Input.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tf {
namespace {

// The expected axis values are worked out from this step: at a sensitivity of 3 an axis moves 3 *
// 0.1 = 0.3 in a frame.
constexpr float kDt = 0.1f;

// Runs frames 1, 2, ... with a fixed step.
struct Frames {
    Input input;
    int64_t frame = 0;
    // The counter goes up first, so the first frame is 1. The time is computed from the frame
    // number rather than summed, so rounding does not build up.
    void next() {
        ++frame;
        input.beginFrame(frame, frame * double(kDt), kDt);
    }
};

struct Held {
    bool held, down, up;
    // Lets a test compare the three flags at once, so a mismatch shows the whole state.
    bool operator==(const Held&) const = default;
};

// GoogleTest finds this through the argument's namespace and uses it to print a failed comparison
// in words.
std::ostream& operator<<(std::ostream& os, const Held& h) {
    return os << "{held " << h.held << ", down " << h.down << ", up " << h.up << "}";
}

// One source of presses (a key, a mouse button, a button feed) and how to read it back.
struct Source {
    const char* name;
    // True sends a press, false a release.
    std::function<void(Input&, bool)> send;
    std::function<Held(const Input&)> read;
};

// The default bindings drive Fire1 from left ctrl and the left mouse button, and the feed below
// names it directly, so the three sources can be checked against one button.
Held fire1(const Input& in) {
    return {in.getButton("Fire1"), in.getButtonDown("Fire1"), in.getButtonUp("Fire1")};
}

const Source kSources[] = {
    {"key", [](Input& in, bool d) { in.keyEvent(Key::LeftCtrl, d); },
     [](const Input& in) {
         Held k{in.getKey(Key::LeftCtrl), in.getKeyDown(Key::LeftCtrl), in.getKeyUp(Key::LeftCtrl)};
         // Checked inside the reader, so the key and its virtual button are compared in each frame
         // of each edge case.
         EXPECT_EQ(k, fire1(in)) << "the virtual button follows its key";
         return k;
     }},
    {"mouse button", [](Input& in, bool d) { in.mouseButtonEvent(MouseButton::Left, d); },
     [](const Input& in) {
         Held m{in.getMouseButton(MouseButton::Left), in.getMouseButtonDown(MouseButton::Left),
                in.getMouseButtonUp(MouseButton::Left)};
         EXPECT_EQ(m, fire1(in)) << "the virtual button follows its mouse button";
         return m;
     }},
    {"button feed", [](Input& in, bool d) { in.setButtonFeed("Fire1", d); }, fire1},
};

struct EdgeFrame {
    // An empty list is a frame in which nothing was sent.
    std::vector<bool> events; // true: down, false: up, in order within the frame
    Held expected;
};

struct EdgeCase {
    const char* name;
    std::vector<EdgeFrame> frames;
};

// Flags are in the order held, down, up. A tap inside one frame must not be lost: it reads 1 1 0,
// and its release is put off to the next frame, 0 0 1. If a new press arrives in that next frame,
// all three are set. Down, up, down in one frame reads as a single press with no release.
const EdgeCase kEdgeCases[] = {
    {"press, hold, release", {{{true}, {1, 1, 0}}, {{}, {1, 0, 0}}, {{false}, {0, 0, 1}}, {{}, {0, 0, 0}}}},
    {"tap inside one frame shows down, then up next frame",
     {{{true, false}, {1, 1, 0}}, {{}, {0, 0, 1}}, {{}, {0, 0, 0}}}},
    {"tap, then pressed again in the next frame",
     {{{true, false}, {1, 1, 0}}, {{true}, {1, 1, 1}}, {{}, {1, 0, 0}}}},
    {"released and pressed again inside one frame",
     {{{true}, {1, 1, 0}}, {{false, true}, {1, 1, 1}}, {{}, {1, 0, 0}}}},
    {"down, up, down inside one frame stays held", {{{true, false, true}, {1, 1, 0}}, {{}, {1, 0, 0}}}},
    {"repeated downs while held are no new press", {{{true}, {1, 1, 0}}, {{true, true}, {1, 0, 0}}}},
    {"up without a press does nothing", {{{false}, {0, 0, 0}}, {{}, {0, 0, 0}}}},
};

TEST(InputTest, EdgesAndHoldsOverFrames) {
    for (const auto& source : kSources) {
        for (const auto& c : kEdgeCases) {
            // Some cases end with the button still held, so each one needs a new Input.
            Frames f;
            for (std::size_t i = 0; i < c.frames.size(); ++i) {
                for (bool down : c.frames[i].events)
                    source.send(f.input, down);
                // The frame's events are sent before this call, which is what makes them visible
                // to the read below.
                f.next();
                EXPECT_EQ(source.read(f.input), c.frames[i].expected)
                    << source.name << ", " << c.name << ", frame " << i + 1;
            }
        }
    }
}

TEST(InputTest, EventsTakeEffectAtTheNextFrameOnly) {
    Frames f;
    f.next();
    // Frame 1 has already begun, so these three arrive in the middle of it and have to wait for
    // frame 2.
    f.input.keyEvent(Key::Space, true);
    f.input.setAxisFeed("Hori", 0.5f);
    f.input.mouseMotion(4, 0);
    EXPECT_FALSE(f.input.getKey(Key::Space)) << "a reader later in the frame sees the frame's state";
    EXPECT_EQ(f.input.getAxis("Hori"), 0.0f);
    f.next();
    EXPECT_TRUE(f.input.getKeyDown(Key::Space));
    EXPECT_TRUE(f.input.getButtonDown("Jump"));
    // The feed shows its full value in its first frame, without the ramp a key goes through.
    EXPECT_EQ(f.input.getAxis("Hori"), 0.5f);
    EXPECT_EQ(f.input.mouseDelta(), glm::vec2(4, 0));
}

TEST(InputTest, BackKeyIsEscapeGoingDown) {
    Frames f;
    f.input.keyEvent(Key::Escape, true);
    f.next();
    EXPECT_TRUE(f.input.backKeyDown());
    EXPECT_TRUE(f.input.getButtonDown("Cancel"));
    f.next();
    EXPECT_FALSE(f.input.backKeyDown()) << "only in the frame it went down";
}

// Horizontal with its defaults: sensitivity 3, gravity 3, snap on. Each row is one frame of
// 0.1 s: which of d (+) and a (-) are held, then the smoothed and raw values.
struct AxisFrame {
    // These are held states, not events; the test sends an event only where a row differs from the
    // one before.
    bool pos, neg;
    float value, raw;
};

struct AxisCase {
    const char* name;
    bool snap;
    float deadZone;
    std::vector<AxisFrame> frames;
};

// The axis moves 0.3 a frame: 0.9 is capped at 1 on the next step, and on the way down 0.1 stops
// at 0 instead of passing it. Reversing from 0.6 gives -0.3 with snap, as it restarts at 0, and
// 0.3 without. The dead zone hides a value but does not reset it: 0.3 reads as 0 under a zone of
// 0.5, yet the next frame reads 0.6. Raw values ignore both smoothing and dead zone.
const AxisCase kAxisCases[] = {
    {"ramps up, caps at 1, falls back by gravity",
     true,
     0.001f,
     {{1, 0, 0.3f, 1},
      {1, 0, 0.6f, 1},
      {1, 0, 0.9f, 1},
      {1, 0, 1, 1},
      {0, 0, 0.7f, 0},
      {0, 0, 0.4f, 0},
      {0, 0, 0.1f, 0},
      {0, 0, 0, 0}}},
    {"snap: reversing starts from 0", true, 0.001f, {{1, 0, 0.3f, 1}, {1, 0, 0.6f, 1}, {0, 1, -0.3f, -1}}},
    {"no snap: reversing travels back", false, 0.001f, {{1, 0, 0.3f, 1}, {1, 0, 0.6f, 1}, {0, 1, 0.3f, -1}}},
    {"both held cancel out and gravity applies", true, 0.001f, {{1, 0, 0.3f, 1}, {1, 1, 0, 0}}},
    {"dead zone hides small values", true, 0.5f, {{1, 0, 0, 1}, {1, 0, 0.6f, 1}, {0, 0, 0, 0}}},
};

TEST(InputTest, KeyAxisSmoothingRawAndSnap) {
    for (const auto& c : kAxisCases) {
        InputBindings bindings = InputBindings::defaults();
        // A copy of the default Horizontal axis, which has to exist for the dereference. Only the
        // two settings a case varies are changed, and the copy must be put back with setAxis to
        // count.
        AxisBinding axis = *std::find_if(bindings.axes().begin(), bindings.axes().end(),
                                         [](auto& a) { return a.name == "Horizontal"; });
        axis.snap = c.snap;
        axis.deadZone = c.deadZone;
        bindings.setAxis(axis);
        Frames f;
        f.input.setBindings(bindings);
        bool pos = false, neg = false;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            const auto& row = c.frames[i];
            if (row.pos != pos) f.input.keyEvent(Key::D, row.pos);
            if (row.neg != neg) f.input.keyEvent(Key::A, row.neg);
            pos = row.pos;
            neg = row.neg;
            f.next();
            // Smoothed values come from repeated float steps and need a tolerance; raw ones are
            // exactly -1, 0 or 1.
            EXPECT_NEAR(f.input.getAxis("Horizontal"), row.value, 1e-5f) << c.name << ", frame " << i + 1;
            EXPECT_EQ(f.input.getAxisRaw("Horizontal"), row.raw) << c.name << ", frame " << i + 1;
        }
    }
}

TEST(InputTest, DefaultBindingsDriveTheNamesTheGameReads) {
    struct Case {
        const char* axis;
        Key key;
        float raw;
    } axes[] = {
        {"Horizontal", Key::D, 1},   {"Horizontal", Key::Left, -1}, {"Vertical", Key::W, 1},
        {"Vertical", Key::Down, -1}, {"Hori", Key::A, -1},          {"Hori", Key::Right, 1},
        {"Vert", Key::S, -1},        {"Vert", Key::Up, 1},          {"Jump", Key::Space, 1},
    };
    for (const auto& c : axes) {
        Frames f;
        f.input.keyEvent(c.key, true);
        f.next();
        // Raw values reach their full size in the first frame, so one frame is enough to see which
        // way a key drives the axis.
        EXPECT_EQ(f.input.getAxisRaw(c.axis), c.raw) << c.axis << " by " << keyName(c.key);
    }
    // Each row fills in either the key or the mouse button and leaves the other empty.
    struct ButtonCase {
        const char* button;
        std::optional<Key> key;
        std::optional<MouseButton> mouse;
    } buttons[] = {
        {"Fire1", Key::LeftCtrl, {}},  {"Fire1", {}, MouseButton::Left},
        {"Fire2", Key::LeftAlt, {}},   {"Fire2", Key::Q, {}},
        {"Fire3", Key::LeftShift, {}}, {"Fire3", {}, MouseButton::Middle},
        {"Jump", Key::Space, {}},      {"Submit", Key::Return, {}},
        {"Cancel", Key::Escape, {}},
    };
    for (const auto& c : buttons) {
        Frames f;
        if (c.key) f.input.keyEvent(*c.key, true);
        if (c.mouse) f.input.mouseButtonEvent(*c.mouse, true);
        f.next();
        EXPECT_TRUE(f.input.getButtonDown(c.button)) << c.button;
    }
}

TEST(InputTest, MouseAxesReadThisFramesMotion) {
    Frames f;
    f.input.mouseMotion(3, -1);
    f.input.mouseMotion(2, -2); // two device events in one frame add up
    f.input.mousePosition(100, 200);
    f.next();
    // The motions add up to 5 and -3, which read as 0.5 and 0.3: a tenth of the sum, with y turned
    // round.
    EXPECT_NEAR(f.input.getAxis("Mouse X"), 0.5f, 1e-6f);
    EXPECT_NEAR(f.input.getAxis("Mouse Y"), 0.3f, 1e-6f) << "moving up (y shrinking) is positive";
    EXPECT_EQ(f.input.mousePosition(), glm::vec2(100, 200));
    f.next();
    EXPECT_EQ(f.input.getAxis("Mouse X"), 0.0f) << "no motion, no axis";
    EXPECT_EQ(f.input.mousePosition(), glm::vec2(100, 200)) << "the position stays";
}

TEST(InputTest, AxisFeedsHoldAndCombineWithKeysByMagnitude) {
    Frames f;
    f.input.setAxisFeed("Hori", -0.8f);
    f.input.setAxisFeed("Stick", 0.25f); // a name with no binding is known once fed
    f.input.keyEvent(Key::D, true);
    f.next();
    // The larger magnitude wins and keeps its sign. Smoothed, the key has reached 0.3, so -0.8
    // wins; raw, the key is at 1 and beats 0.8.
    EXPECT_FLOAT_EQ(f.input.getAxis("Hori"), -0.8f) << "keys at 0.3 lose to the feed";
    EXPECT_FLOAT_EQ(f.input.getAxisRaw("Hori"), 1.0f) << "raw keys at 1 win";
    EXPECT_FLOAT_EQ(f.input.getAxisRaw("Stick"), 0.25f);
    for (int i = 0; i < 5; ++i)
        f.next();
    EXPECT_FLOAT_EQ(f.input.getAxis("Hori"), 1.0f) << "the feed held, the keys caught up";
    // A feed keeps its last value from frame to frame, so it has to be set to 0 to let go.
    f.input.setAxisFeed("Stick", 0);
    f.next();
    EXPECT_EQ(f.input.getAxis("Stick"), 0.0f);
}

TEST(InputTest, UnknownNamesReadNothingAndWarnOncePerName) {
    LogCapture log;
    Frames f;
    for (int i = 0; i < 3; ++i) {
        f.next();
        EXPECT_EQ(f.input.getAxis("Nope"), 0.0f);
        EXPECT_EQ(f.input.getAxisRaw("Nope"), 0.0f);
        EXPECT_EQ(f.input.getAxis("Other"), 0.0f);
        EXPECT_FALSE(f.input.getButtonDown("Fire9"));
    }
    // "Nope" was read six times, smoothed and raw in three frames, and still gives one message.
    EXPECT_EQ(log.count("unknown axis \"Nope\""), 1);
    EXPECT_EQ(log.count("unknown axis \"Other\""), 1);
    EXPECT_EQ(log.count("unknown virtual button \"Fire9\""), 1);
    EXPECT_EQ(log.count("Horizontal"), 0);
}

TEST(InputTest, NonFiniteDeviceValuesAreIgnoredWithOneWarning) {
    LogCapture log;
    Frames f;
    for (int i = 0; i < 3; ++i) {
        f.input.mouseMotion(NAN, 1);
        f.input.setAxisFeed("Hori", INFINITY);
        f.next();
    }
    // One bad coordinate drops the whole motion: the valid y of 1 is not taken either.
    EXPECT_EQ(f.input.mouseDelta(), glm::vec2(0));
    EXPECT_EQ(f.input.getAxis("Hori"), 0.0f);
    // Six bad values from two kinds of source share a single warning.
    EXPECT_EQ(log.count("non-finite"), 1);
}

} // namespace
} // namespace tf
