/*
 * Checks that input can be recorded to a text file and replayed from it with the same results. One
 * Input receives random device events and a script while recording, and a second one gets the file
 * as its script; their snapshots are compared frame by frame. Events sent before a beginFrame call
 * belong to that frame, so both runs must use the same frame numbers and times.
 */
#include "platform/input/Input.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace tf {
namespace {

constexpr float kDt = 1.0f / 60.0f;
// At kDt per frame this covers four seconds, so the script entry at time 1.0, around frame 60, is
// well inside the run.
constexpr int kFrames = 240;

// The index is drawn with range(0, 8), whose upper end is excluded; changing the number of keys
// means changing that call too.
const Key kKeys[] = {Key::A, Key::D, Key::W, Key::S, Key::Space, Key::Escape, Key::LeftCtrl, Key::Left};
const MouseButton kButtons[] = {MouseButton::Left, MouseButton::Right, MouseButton::Middle};
const char* const kAxes[] = {"Horizontal", "Vertical", "Hori", "Vert", "Jump", "Mouse X", "Mouse Y", "Stick"};
const char* const kVirtual[] = {"Fire1", "Fire2", "Fire3", "Jump", "Submit", "Cancel"};

// Everything a reader can ask, as text, so that two runs compare line by line.
std::string snapshot(const Input& in) {
    std::ostringstream s;
    // Nine significant digits tell any two different floats apart, so a small drift in replay
    // shows up in the text.
    s.precision(9);
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        Key k = static_cast<Key>(i);
        // Keys released in this frame are listed too, although they are no longer held.
        if (in.getKey(k) || in.getKeyUp(k))
            s << keyName(k) << in.getKey(k) << in.getKeyDown(k) << in.getKeyUp(k) << ' ';
    }
    for (auto b : kButtons)
        s << in.getMouseButton(b) << in.getMouseButtonDown(b) << in.getMouseButtonUp(b);
    s << " pos " << in.mousePosition().x << ',' << in.mousePosition().y;
    s << " delta " << in.mouseDelta().x << ',' << in.mouseDelta().y;
    for (auto a : kAxes)
        s << ' ' << a << '=' << in.getAxis(a) << '/' << in.getAxisRaw(a);
    for (auto b : kVirtual)
        s << ' ' << b << in.getButton(b) << in.getButtonDown(b) << in.getButtonUp(b);
    return s.str();
}

// A busy, seeded stream of device events between frames: presses, taps inside a frame,
// fractional mouse motion, touch feeds.
void deviceEvents(Input& in, Random& rnd) {
    int n = rnd.range(0, 4);
    for (int i = 0; i < n; ++i) {
        // Two of the seven values lead to a key event, making these the most frequent.
        switch (rnd.range(0, 7)) {
        case 0:
        case 1:
            in.keyEvent(kKeys[rnd.range(0, 8)], rnd.range(0, 2) == 0);
            break;
        case 2: {
            Key k = kKeys[rnd.range(0, 8)];
            // Press and release both arrive before the next beginFrame, so the recording must keep
            // a tap that starts and ends within one frame.
            in.keyEvent(k, true);
            in.keyEvent(k, false);
            break;
        }
        case 3:
            in.mouseButtonEvent(kButtons[rnd.range(0, 3)], rnd.range(0, 2) == 0);
            break;
        case 4:
            in.mouseMotion(rnd.range(-20.0f, 20.0f), rnd.range(-20.0f, 20.0f));
            in.mousePosition(rnd.range(0.0f, 1280.0f), rnd.range(0.0f, 720.0f));
            break;
        case 5:
            in.setAxisFeed(rnd.range(0, 2) ? "Hori" : "Stick", rnd.range(-1.0f, 1.0f));
            break;
        case 6:
            in.setButtonFeed("Fire2", rnd.range(0, 2) == 0);
            break;
        }
    }
}

TEST(InputRecordingTest, ReplayingARecordingReproducesEveryQueryFrameByFrame) {
    testsupport::TempDir tmp{"triform-recording"};
    const auto path = tmp.path / "recording.txt";
    // The recorded run also plays a script: the recording must carry both.
    auto script = parseInputScript("frame 5 key w down\ntime 1.0 key w up\nframe 7 axis Vert -0.5\n", "mix");
    ASSERT_TRUE(script.ok()) << script.error;

    std::vector<std::string> recorded;
    {
        Input live;
        live.setScript(script.script);
        ASSERT_TRUE(live.startRecording(path));
        Random rnd(42);
        for (int f = 1; f <= kFrames; ++f) {
            deviceEvents(live, rnd);
            live.beginFrame(f, f * double(kDt), kDt);
            recorded.push_back(snapshot(live));
        }
        // Ends the recording before the file is loaded below.
        live.stopRecording();
    }

    auto replay = loadInputScript(path);
    ASSERT_TRUE(replay.ok()) << replay.error;
    Input played;
    played.setScript(replay.script);
    // No device events or original script are given here, so whatever the snapshot shows must come
    // from the recording.
    for (int f = 1; f <= kFrames; ++f) {
        played.beginFrame(f, f * double(kDt), kDt);
        // Frames count from 1 and the vector from 0. The test stops at the first difference, since
        // later frames would probably differ as well.
        ASSERT_EQ(snapshot(played), recorded[f - 1]) << "frame " << f;
    }
    EXPECT_TRUE(played.scriptDone());
}

TEST(InputRecordingTest, RecordsOnlyEventsThatChangeSomething) {
    testsupport::TempDir tmp{"triform-recording"};
    const auto path = tmp.path / "changes.txt";
    {
        // Nothing calls stopRecording here; the file is read only after the Input has gone out of
        // scope.
        LogCapture log;
        Input in;
        ASSERT_TRUE(in.startRecording(path));
        in.setButtonFeed("Fire#2", true); // would read back as a comment: skipped, said once
        in.setButtonFeed("Fire#2", false);
        in.keyEvent(Key::Space, true);
        in.keyEvent(Key::Space, true); // auto-repeat
        in.setAxisFeed("Hori", 0.5f);
        // The first frame is number 3, so the events sent above are expected on lines starting
        // with "frame 3".
        in.beginFrame(3, 0.05, kDt);
        in.setAxisFeed("Hori", 0.5f); // a touch control re-sending its value each frame
        in.mouseMotion(0, 0);
        in.keyEvent(Key::LeftShift, true);
        in.beginFrame(4, 0.07, kDt);
        EXPECT_EQ(log.count("Fire#2"), 1);
    }
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    // Compares the whole file, so an extra line for the repeated key, the resent axis value or the
    // zero motion would fail.
    EXPECT_EQ(text.str(), "# Recorded input: one event per line, replay with --input\n"
                          "frame 3 key space down\n"
                          "frame 3 axis Hori 0.5\n"
                          "frame 4 key left shift down\n");
}

TEST(InputRecordingTest, UnwritableRecordingIsRefusedWithOneLine) {
    LogCapture log;
    Input in;
    // The parent folder does not exist, so the file cannot be created.
    EXPECT_FALSE(in.startRecording("/nonexistent/dir/rec.txt"));
    EXPECT_EQ(log.count("/nonexistent/dir/rec.txt"), 1);
    in.keyEvent(Key::A, true);
    in.beginFrame(1, 0.0, kDt);
    EXPECT_TRUE(in.getKey(Key::A)) << "input works without the recording";
}

} // namespace
} // namespace tf
