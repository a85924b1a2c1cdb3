/*
 * Loads JSON bindings over the built-in defaults and checks the outcome through an Input fed with
 * key and mouse events. load returns an empty text on success and a message on failure, and a
 * failed load leaves the bindings as they were. Events are fed first; beginFrame then makes them
 * visible to the queries, and its last argument is the step in seconds by which key axes ramp.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tf {
namespace {

using nlohmann::json;

TEST(InputBindingsTest, FileEntriesReplaceTheirNamesAndKeepTheOtherDefaults) {
    InputBindings b = InputBindings::defaults();
    // Turn is listed twice: entries of one name in the file are both kept as sources for that
    // axis. Buttons differ, as a second entry with the same name is an error (see the "defined
    // twice" case below).
    std::string err = b.load(json::parse(R"({
        "axes": [
            {"name": "Horizontal", "positive": "l", "negative": "j", "sensitivity": 10},
            {"name": "Turn", "positive": "e", "negative": "q"},
            {"name": "Turn", "mouseMotion": "x", "sensitivity": 0.5}
        ],
        "buttons": [
            {"name": "Fire1", "keys": ["f"]},
            {"name": "Boost", "keys": ["b", "Right Shift"], "mouseButtons": ["middle"]}
        ]
    })"));
    ASSERT_EQ(err, "");
    Input in(b);
    // D and left ctrl drive Horizontal and Fire1 in the defaults. They stay held for both frames,
    // so a default that survived the load would show up in the checks.
    in.keyEvent(Key::D, true);
    in.keyEvent(Key::W, true);
    in.keyEvent(Key::LeftCtrl, true);
    in.keyEvent(Key::F, true);
    in.mouseButtonEvent(MouseButton::Middle, true);
    in.mouseMotion(-4, 0);
    in.keyEvent(Key::E, true);
    in.beginFrame(1, 0.1, 0.1f);
    EXPECT_EQ(in.getAxisRaw("Horizontal"), 0) << "d no longer drives Horizontal";
    EXPECT_EQ(in.getAxisRaw("Vertical"), 1) << "untouched defaults stay";
    // The key entry reaches 0.3 after a step of 0.1 s, a rate of 3 per second. The mouse entry
    // gives -4 * 0.5 = -2. Magnitudes are compared, so the negative value wins.
    EXPECT_FLOAT_EQ(in.getAxis("Turn"), -2.0f) << "the larger of the key entry (0.3) and the mouse entry";
    EXPECT_TRUE(in.getButtonDown("Fire1")) << "by f";
    // With f released, left ctrl is the one held key that could still hold Fire1 down.
    in.keyEvent(Key::F, false);
    in.beginFrame(2, 0.2, 0.1f);
    EXPECT_FALSE(in.getButton("Fire1")) << "left ctrl was replaced";
    EXPECT_TRUE(in.getButton("Boost")) << "by the middle mouse button";
    EXPECT_TRUE(in.getButton("Fire3")) << "middle mouse still drives the default Fire3";

    InputBindings keys = InputBindings::defaults();
    ASSERT_EQ(keys.load(json::parse(R"({"axes": [{"name": "L", "positive": "l", "sensitivity": 10}]})")), "");
    Input fast(keys);
    fast.keyEvent(Key::L, true);
    // 10 per second * 0.05 s = 0.5. The short step keeps the value below 1, so a limit at full
    // deflection cannot hide a wrong rate.
    fast.beginFrame(1, 0.05, 0.05f);
    EXPECT_FLOAT_EQ(fast.getAxis("L"), 0.5f) << "sensitivity from the file";
}

TEST(InputBindingsTest, ErrorsNameTheEntryAndTheBadFieldAndChangeNothing) {
    struct Case {
        const char* input;
        // The complete message, compared for equality: the path with a zero-based index, the
        // entry's name where it has a usable one, then the problem.
        const char* error;
    } cases[] = {
        {R"([])", "input: must be an object"},
        {R"({"axis": []})", "input: unknown field \"axis\""},
        {R"({"axes": {}})", "input: field \"axes\" must be a list"},
        {R"({"axes": [7]})", "input.axes[0]: must be an object"},
        {R"({"axes": [{"positive": "d"}]})", "input.axes[0]: field \"name\" is missing"},
        {R"({"axes": [{"name": ""}]})", "input.axes[0]: field \"name\" must be a non-empty text"},
        {R"({"axes": [{"name": "Horizontal", "positive": "spacebar"}]})",
         "input.axes[0] \"Horizontal\": field \"positive\" has an unknown key name \"spacebar\""},
        {R"({"axes": [{"name": "H", "altNegative": 3}]})",
         "input.axes[0] \"H\": field \"altNegative\" must be a key name"},
        {R"({"axes": [{"name": "A"}, {"name": "H", "sensitivty": 3}]})",
         "input.axes[1] \"H\": unknown field \"sensitivty\""},
        {R"({"axes": [{"name": "H", "gravity": -1}]})",
         "input.axes[0] \"H\": field \"gravity\" must be a number >= 0"},
        {R"({"axes": [{"name": "H", "sensitivity": "fast"}]})",
         "input.axes[0] \"H\": field \"sensitivity\" must be a number >= 0"},
        {R"({"axes": [{"name": "H", "deadZone": 1}]})",
         "input.axes[0] \"H\": field \"deadZone\" must be a number from 0 up to (not including) 1"},
        {R"({"axes": [{"name": "H", "snap": "yes"}]})",
         "input.axes[0] \"H\": field \"snap\" must be true or false"},
        {R"({"axes": [{"name": "H", "invert": 1}]})",
         "input.axes[0] \"H\": field \"invert\" must be true or false"},
        {R"({"axes": [{"name": "H", "mouseMotion": "z"}]})",
         "input.axes[0] \"H\": field \"mouseMotion\" must be \"x\" or \"y\""},
        {R"({"axes": [{"name": "H", "mouseMotion": "x", "positive": "d"}]})",
         "input.axes[0] \"H\": field \"mouseMotion\" cannot be combined with keys (use a second entry of "
         "that name)"},
        {R"({"buttons": [{"name": "Fire1", "keys": ["ctrl"]}]})",
         "input.buttons[0] \"Fire1\": field \"keys\" has an unknown key name \"ctrl\""},
        {R"({"buttons": [{"name": "Fire1", "keys": "space"}]})",
         "input.buttons[0] \"Fire1\": field \"keys\" must be a list of names"},
        {R"({"buttons": [{"name": "Fire1", "mouseButtons": ["back"]}]})",
         "input.buttons[0] \"Fire1\": field \"mouseButtons\" has an unknown mouse button \"back\""},
        {R"({"buttons": [{"name": "Fire1", "mouseButtons": [1]}]})",
         "input.buttons[0] \"Fire1\": field \"mouseButtons\" has an unknown mouse button \"1\""},
        {R"({"buttons": [{"name": "Fire1", "mouse": ["left"]}]})",
         "input.buttons[0] \"Fire1\": unknown field \"mouse\""},
        {R"({"buttons": [{"name": "Go"}, {"name": "Go"}]})", "input.buttons[1] \"Go\": defined twice"},
    };
    const InputBindings defaults = InputBindings::defaults();
    for (const auto& c : cases) {
        // A fresh copy per case keeps a change that slipped through from affecting the cases after
        // it.
        InputBindings b = defaults;
        // Good entries beside the bad one must not be applied either.
        json input = json::parse(c.input);
        // Objects without axes, such as the button cases, get a valid axis A here. The hasAxis
        // check then shows that a good axis is dropped when a button entry fails. The [] case is
        // not an object and is loaded as it stands.
        if (input.is_object() && !input.contains("axes")) input["axes"] = json::parse(R"([{"name": "A"}])");
        EXPECT_EQ(b.load(input), c.error) << c.input;
        EXPECT_FALSE(b.hasAxis("A")) << c.input;
        // Several cases redefine Fire1, and applying one would change its keys. Fire1 has to exist
        // in the defaults, because the result of findButton is dereferenced directly.
        EXPECT_EQ(b.findButton("Fire1")->keys, defaults.findButton("Fire1")->keys) << c.input;
    }
}

TEST(InputBindingsTest, AbsentInputObjectKeepsDefaults) {
    InputBindings b = InputBindings::defaults();
    // json() is the null value. It counts as no entries, just like an empty object, whereas an
    // empty list is refused in the cases above.
    EXPECT_EQ(b.load(json()), "");
    EXPECT_EQ(b.load(json::object()), "");
    EXPECT_EQ(b.axes().size(), InputBindings::defaults().axes().size());
}

} // namespace
} // namespace tf
