/*
 * Checks the text form of scripted input: lines go through parseInputScript, and the parsed events
 * or the error text are compared with tables of expected values. The builders keyEv, ev and
 * mouseEv make the InputEvent values the good lines are held against. Two tests go through
 * loadInputScript instead, which takes a path and has failures of its own. The playback test then
 * hands a parsed script to an Input and steps it frame by frame, so it covers when events fire and
 * in what order.
 */
#include "platform/input/InputScript.h"

#include "platform/input/Input.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tf {
namespace {

// Fields not set here keep InputEvent's defaults, and the parser's event is compared with the
// result.
InputEvent keyEv(Key k, bool down) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = k;
    e.down = down;
    return e;
}

// The defaults let a row name only what its event carries. An axis puts its value in x and leaves
// y at 0; the two mouse events pass {} for the name and use both numbers. A button going down has
// to spell out 0, 0 to reach the last argument, while a button going up needs just its name.
InputEvent ev(InputEvent::Kind kind, std::string name = {}, float x = 0, float y = 0, bool down = false) {
    InputEvent e;
    e.kind = kind;
    e.name = std::move(name);
    e.x = x;
    e.y = y;
    e.down = down;
    return e;
}

// Builds on ev, which has no parameter for the mouse button, and fills that in afterwards.
InputEvent mouseEv(MouseButton b, bool down) {
    InputEvent e = ev(InputEvent::Kind::MouseButton, {}, 0, 0, down);
    e.mouseButton = b;
    return e;
}

TEST(InputScriptTest, GoodLines) {
    using K = InputEvent::Kind;
    // atTime tells which trigger the line used; the other trigger's field is expected to stay 0.
    // So "time 1.5" gives frame 0 and time 1.5, and "frame 10" gives frame 10 and time 0.
    struct Case {
        const char* line;
        bool atTime;
        int64_t frame;
        double time;
        InputEvent event;
    } cases[] = {
        {"frame 10 key space down", false, 10, 0, keyEv(Key::Space, true)},
        {"frame 0 key left shift up", false, 0, 0, keyEv(Key::LeftShift, false)},
        {"\tframe  12   key Space up  # spaces, tabs and a comment", false, 12, 0, keyEv(Key::Space, false)},
        {"time 1.5 key a down", true, 0, 1.5, keyEv(Key::A, true)},
        {"time 0 key keypad 7 down", true, 0, 0, keyEv(Key::Keypad7, true)},
        {"frame 20 mouse button left down", false, 20, 0, mouseEv(MouseButton::Left, true)},
        {"frame 20 mouse button middle up", false, 20, 0, mouseEv(MouseButton::Middle, false)},
        {"frame 21 mouse move 5 -3", false, 21, 0, ev(K::MouseMove, {}, 5, -3)},
        {"frame 22 mouse pos 100.5 2e2", false, 22, 0, ev(K::MousePos, {}, 100.5f, 200)},
        {"frame 30 axis Hori 0.5", false, 30, 0, ev(K::Axis, "Hori", 0.5f)},
        {"frame 30 axis Mouse   X -0.25", false, 30, 0, ev(K::Axis, "Mouse X", -0.25f)},
        {"frame 31 button Fire2 down", false, 31, 0, ev(K::Button, "Fire2", 0, 0, true)},
        {"frame 9000000000 button Fire2 up\r", false, 9000000000, 0, ev(K::Button, "Fire2")},
    };
    // The rows also pin down how a line is split: runs of spaces and tabs separate words, # starts
    // a comment, a trailing \r is dropped, and "Mouse   X" is joined with single spaces. Numbers
    // may have an exponent (2e2 is 200), and frame 9000000000 does not fit in 32 bits.
    for (const auto& c : cases) {
        auto r = parseInputScript(c.line, "t.txt");
        ASSERT_TRUE(r.ok()) << c.line << ": " << r.error;
        // Has to stop the test on failure, because the next line indexes the first event.
        ASSERT_EQ(r.script.events.size(), 1u) << c.line;
        const auto& e = r.script.events[0];
        EXPECT_EQ(e.atTime, c.atTime) << c.line;
        EXPECT_EQ(e.frame, c.frame) << c.line;
        EXPECT_EQ(e.time, c.time) << c.line;
        EXPECT_EQ(e.event, c.event) << c.line;
    }
}

TEST(InputScriptTest, CommentsAndBlankLinesKeepLineNumbers) {
    auto r =
        parseInputScript("# a recorded run\n\n   \nframe 1 key a down\r\n# done\nframe 2 key a up", "t.txt");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.script.events.size(), 2u);
    EXPECT_EQ(r.script.events[0].line, 4);
    EXPECT_EQ(r.script.events[1].line, 6);
    // Empty text is a valid script without events, not an error.
    EXPECT_TRUE(parseInputScript("", "empty").ok());
}

TEST(InputScriptTest, BadLinesNameFileLineAndProblem) {
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"jump 10 key a down", "expected \"frame\" or \"time\" at the start, got \"jump\""},
        {"frame", "\"frame\" needs a whole number >= 0"},
        {"frame -1 key a down", "\"frame\" needs a whole number >= 0, got \"-1\""},
        {"frame 1.5 key a down", "\"frame\" needs a whole number >= 0, got \"1.5\""},
        {"time soon key a down", "\"time\" needs a number of seconds >= 0, got \"soon\""},
        {"time -0.5 key a down", "\"time\" needs a number of seconds >= 0, got \"-0.5\""},
        {"time inf key a down", "\"time\" needs a number of seconds >= 0, got \"inf\""},
        {"frame 10", "missing the event after the trigger"},
        {"frame 10 press a", "unknown event \"press\": expected key, mouse, axis, button, device, click, hover, focus or screen"},
        {"frame 10 key spacebar down", "unknown key name \"spacebar\""},
        {"frame 10 key space dwn", "expected down or up at the end, got \"dwn\""},
        {"frame 10 key down", "\"key\" needs a name and down or up"},
        {"frame 10 mouse button lft down", "unknown mouse button \"lft\""},
        {"frame 10 mouse button left", "\"mouse button\" needs left, right or middle and down or up"},
        {"frame 10 mouse button left pressed", "expected down or up at the end, got \"pressed\""},
        {"frame 10 mouse move 5", "\"mouse move\" needs two numbers"},
        {"frame 10 mouse move 5 x", "\"mouse move\" needs two numbers, got \"x\""},
        {"frame 10 mouse pos 1 2 3", "\"mouse pos\" needs two numbers"},
        {"frame 10 mouse wheel 1", "\"mouse\" must be followed by button, move or pos"},
        {"frame 10 axis Hori", "\"axis\" needs a name and a value"},
        {"frame 10 axis Hori fast", "axis value must be a number, got \"fast\""},
        {"frame 10 axis Hori nan", "axis value must be a number, got \"nan\""},
        {"frame 10 button Fire2 pressed", "expected down or up at the end, got \"pressed\""},
    };
    // Words like inf and nan are refused although many number parsers accept them. In "key down"
    // the only word after key is taken as the state, so the complaint is about a missing name.
    for (const auto& c : cases) {
        std::string text = std::string("# header\nframe 1 key a down\n") + c.line + "\nframe 2 key a up\n";
        auto r = parseInputScript(text, "runs/bad.txt");
        EXPECT_EQ(r.error, std::string("runs/bad.txt:3: ") + c.error) << c.line;
        EXPECT_TRUE(r.script.events.empty()) << c.line;
    }
}

// A script past its limits is refused by naming the limit, before it fills the memory: a
// file too large is not even read.
TEST(InputScriptTest, ScriptsPastTheirLimitsAreRefusedNamingTheLimit) {
    testsupport::TempDir dir("triform-script");
    const auto big = dir.path / "big.input";
    std::ofstream(big) << "frame 1 key a down\n";
    // 64 * 1024 * 1024 is 67108864, so this is one byte over, the smallest size that has to be
    // refused.
    std::filesystem::resize_file(big, kMaxInputScriptBytes + 1); // sparse: nothing is written
    auto r = loadInputScript(big);
    EXPECT_EQ(r.error, big.string() + ": the input script is 67108865 bytes, more than the limit of 67108864 "
                                      "bytes (64 MB)");

    std::string text;
    // The longest line appended in the loop is 19 bytes with its newline, so 20 bytes an event is
    // room enough and the text does not have to be moved as it grows.
    text.reserve(20 * (kMaxInputScriptEvents + 1));
    for (size_t i = 0; i < kMaxInputScriptEvents; ++i) text += i % 2 ? "frame 9 key a up\n" : "frame 9 key a down\n";
    text += "# a comment is no event\n";
    text += "frame 9 key b down\n";
    r = parseInputScript(text, "many");
    // Refused at the event past the limit: the million before it were taken.
    EXPECT_EQ(r.error, "many:1000002: more than 1000000 events, the limit of an input script");
    EXPECT_TRUE(r.script.events.empty());
}

// However long the bad word, the error quotes its first 40 bytes.
TEST(InputScriptTest, AnErrorQuotesAtMostFortyBytesOfTheBadWord) {
    const std::string huge(100000, 'k');
    const std::string shown = "\"" + std::string(40, 'k') + "...\"";
    // The long word takes a different place in each line: key name, event kind, trigger, axis
    // value, frame number and mouse button, since each place reports its own error.
    const std::string lines[] = {"frame 1 key " + huge + " down", "frame 1 " + huge + " a down", huge + " 1 key a down",
                                 "frame " + huge + " key a down", "frame 1 axis Hori " + huge,
                                 "frame 1 mouse button " + huge + " down"};
    for (const std::string& line : lines) {
        auto r = parseInputScript(line, "s");
        // Bounds the whole message, so quoting the word a second time uncut would fail even though
        // the short form is found.
        EXPECT_LT(r.error.size(), 200u) << r.error.substr(0, 200);
        EXPECT_NE(r.error.find(shown), std::string::npos) << r.error.substr(0, 200);
    }
    // A cut never splits a character: 39 letters and a two-byte one are cut before it.
    auto r = parseInputScript("frame 1 key " + std::string(39, 'k') + "\xC3\xA9xyz down", "s");
    // Byte 40 is the first half of the two-byte character, so just the 39 letters before it are
    // shown.
    EXPECT_NE(r.error.find("\"" + std::string(39, 'k') + "...\""), std::string::npos) << r.error;
}

// A comment may stand before the replay line. The value of content-dir contains a space and must
// come back whole.
TEST(InputScriptTest, AReplayHeaderIsReadAndItsLinesKeepTheirPlaces) {
    auto r = parseInputScript("# recorded\nreplay version 0.1.0 seed 5 ads - content-dir /a b/c\n"
                              "saved Cash int 500\nsaved PlayerData text dHJ1ZSxmYWxzZQ==\n"
                              "frame 3 key a down\nend frame 90\n",
                              "rec.txt");
    ASSERT_TRUE(r.ok()) << r.error;
    const ReplayHeader& h = r.script.replay;
    EXPECT_TRUE(h.present);
    EXPECT_EQ(h.option("seed"), "5");
    EXPECT_EQ(h.option("ads"), ""); // "-": not given
    EXPECT_EQ(h.option("content-dir"), "/a b/c");
    ASSERT_EQ(h.saved.size(), 2u);
    // Saved text is written in base64 and kept decoded.
    EXPECT_EQ(h.saved[1].value, "true,false");
    EXPECT_EQ(h.endFrame, 90);
    // The replay, saved and end lines fill the header and add no events.
    EXPECT_EQ(r.script.events.size(), 1u);

    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"frame 1 key a down\nreplay seed 5\n", "rec.txt:2: \"replay\" must be the first line, and only once"},
        {"replay seed\n", "rec.txt:1: \"replay\" needs option names and values in pairs"},
        {"saved Cash int 5\n", "rec.txt:1: \"saved\" belongs after a \"replay\" line"},
        {"replay seed 5\nsaved Cash number 5\n", "rec.txt:2: \"saved\" needs a key, int, float or text, and a value"},
        {"replay seed 5\nsaved Name text !!\n", "rec.txt:2: \"saved Name text\" needs base64"},
        {"replay seed 5\nend frame soon\n", "rec.txt:2: \"end\" needs \"frame\" and a whole number >= 0"},
        {"replay seed 5\nend frame 9\nframe 10 key a up\n", "rec.txt:3: nothing may follow \"end frame\""},
    };
    // Header lines out of place or incomplete are refused at their own line: a saved line needs a
    // replay line before it, and even a good event after "end frame" is an error.
    for (const auto& c : cases) EXPECT_EQ(parseInputScript(c.text, "rec.txt").error, c.error) << c.text;
}

// No line was read, so the error has the path but no line number.
TEST(InputScriptTest, MissingFileIsAnErrorNamingIt) {
    auto r = loadInputScript("/nonexistent/dir/run.txt");
    EXPECT_EQ(r.error, "/nonexistent/dir/run.txt: cannot read the input script");
}

TEST(InputScriptTest, TimeEventsFireAtTheFirstFrameAtOrPastTheirTime) {
    // Both b lines are due in frame 2. Played in line order, the up finds nothing pressed and does
    // nothing, then the down holds b. The other way round they would make a tap, and b would no
    // longer be held in frame 3.
    auto r = parseInputScript("time 0.5 key b up\n" // due with the next line; line order puts it first
                              "frame 2 key b down\n"
                              "time 0.3 key a down\n" // t = 0.5 is the first frame at or past 0.3
                              "time 0.5 key a up\n"   // same frame: a tap
                              "time 0.75 key c down\n",
                              "t.txt");
    ASSERT_TRUE(r.ok()) << r.error;
    Input in;
    in.setScript(r.script);
    struct Expect {
        bool aDown, aHeld, aUp, bHeld, cHeld;
    };
    const Expect frames[] = {
        {0, 0, 0, 0, 0}, // frame 0, t 0
        {0, 0, 0, 0, 0}, // frame 1, t 0.25
        {1, 1, 0, 1, 0}, // frame 2, t 0.5
        {0, 0, 1, 1, 1}, // frame 3, t 0.75
    };
    for (int f = 0; f < 4; ++f) {
        // Asked before the frame begins: the c event is not due until frame 3, so the script is
        // unfinished all four times.
        EXPECT_FALSE(in.scriptDone()) << f;
        // Multiples of 0.25 are exact in binary, so frames 2 and 3 land exactly on 0.5 and 0.75,
        // and "at or past" is tested at equality.
        in.beginFrame(f, f * 0.25, 0.25f);
        const auto& x = frames[f];
        EXPECT_EQ(in.getKeyDown(Key::A), x.aDown) << "frame " << f;
        EXPECT_EQ(in.getKey(Key::A), x.aHeld) << "frame " << f;
        EXPECT_EQ(in.getKeyUp(Key::A), x.aUp) << "frame " << f;
        EXPECT_EQ(in.getKey(Key::B), x.bHeld) << "frame " << f;
        EXPECT_EQ(in.getKey(Key::C), x.cHeld) << "frame " << f;
    }
    EXPECT_TRUE(in.scriptDone());

    // A script set late plays its past events at the next frame.
    in.setScript(parseInputScript("frame 1 key d down", "late").script);
    in.beginFrame(4, 1.0, 0.25f);
    EXPECT_TRUE(in.getKeyDown(Key::D));
}

} // namespace
} // namespace tf
