/*
 * Checks the reader that turns a JSON document of animator controllers into a library, on sound
 * input and on broken input. One valid controller is the base: the first test inspects what the
 * reader makes of it, and the second spoils a fresh copy per case and looks for the error text
 * that locates the fault. The result tests as true or false and carries a library or an error. The
 * last two tests cover a missing file, a document of the wrong shape and the controllers that ship
 * with the game.
 */
#include "platform/anim/AnimatorControllerFile.h"
#include "platform/core/ContentFile.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <functional>

namespace tf {
namespace {

// Parses anew on each call, so a caller may edit the result freely. The error cases rely on its
// order: state 0 is Idle and state 1 is Move, transition 0 has only conditions and transition 1
// only an exitTime. It names no defaultState, and Idle leaves out loop and speed, so optional
// fields are covered too.
Json validController() {
    return Json::parse(R"({
      "parameters": {"Run": "bool", "Speed": {"type": "float", "default": 1.5}, "Fire": "trigger"},
      "layers": [{
        "name": "Base",
        "states": [
          {"name": "Idle", "length": 1, "channels": [
            {"path": "Arm", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 90, 0, 0]]}]},
          {"name": "Move", "length": 0.5, "loop": false, "speed": 2}
        ],
        "transitions": [
          {"from": "Idle", "to": "Move", "duration": 0.2, "conditions": [{"parameter": "Run", "equals": true}]},
          {"from": "Move", "to": "Idle", "exitTime": 0.9}
        ]
      }]
    })");
}

// The reader expects an object that maps names to controllers, so the controller goes in under
// "C", the name the expected errors quote. The second argument only labels the document and
// becomes the prefix of each error.
AnimatorControllerLoad parse(const Json& controller) {
    Json doc = Json::object();
    doc["C"] = controller;
    return parseAnimatorControllers(doc, "controllers.json");
}

TEST(AnimatorControllerFile, ReadsAValidController) {
    auto load = parse(validController());
    ASSERT_TRUE(load) << load.error;
    auto c = load.library->find("C");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->parameters.size(), 3u);
    // Parameters keep the order of the document: Run is 0, Speed 1 and Fire 2. A Json type that
    // sorted its keys would put Fire first and break both index checks.
    EXPECT_EQ(c->parameters[1].defaultValue, 1.5f);
    EXPECT_EQ(c->findParameter(animatorHash("Fire")), 2);
    const AnimLayer& layer = c->layers.at(0);
    // The document names no default state, so the first one listed is taken.
    EXPECT_EQ(layer.defaultState, 0);
    EXPECT_FALSE(layer.states[1].loop);
    EXPECT_EQ(layer.states[1].speed, 2.0f);
    ASSERT_EQ(layer.transitions.size(), 2u);
    EXPECT_EQ(layer.transitions[0].conditions[0].op, AnimConditionOp::Equals);
    // A flag of its own is needed because 0 is an accepted exit time and so can't stand for
    // "none".
    EXPECT_TRUE(layer.transitions[1].hasExitTime);
    // Half way between the keys at 0 s (0 degrees) and 1 s (90 degrees), linear sampling gives 45.
    EXPECT_EQ(layer.states[0].channels[0].sample(0.5f), vec3(45, 0, 0));
}

// Each case makes one change to a valid controller, so the error found can only come from that
// change. The expected text is a fragment of the message, enough to pin down the part and the
// field.
TEST(AnimatorControllerFile, ErrorsNameTheControllerPartAndField) {
    struct Case {
        const char* name;
        std::function<void(Json&)> spoil;
        const char* expected;
    };
    // The explicit Json& return type matters here and below: without it the lambda would return a
    // copy and the edit would be lost.
    auto state = [](Json& c, int i) -> Json& { return c["layers"][0]["states"][i]; };
    auto transition = [](Json& c, int i) -> Json& { return c["layers"][0]["transitions"][i]; };
    const Case cases[] = {
        {"no layers", [](Json& c) { c.erase("layers"); }, "controller \"C\": missing field \"layers\""},
        {"misspelt field", [&](Json& c) { state(c, 0)["lenght"] = 1; },
         "controller \"C\", layer \"Base\", state \"Idle\": unknown field \"lenght\""},
        {"zero length", [&](Json& c) { state(c, 1)["length"] = 0; }, "state \"Move\", field \"length\""},
        {"two states of one name", [&](Json& c) { state(c, 1)["name"] = "Idle"; },
         "a second state named \"Idle\""},
        {"unknown default state", [](Json& c) { c["layers"][0]["defaultState"] = "Sleep"; },
         "layer \"Base\", field \"defaultState\": no state named \"Sleep\""},
        {"unknown parameter type", [](Json& c) { c["parameters"]["Run"] = "boolean"; },
         "parameter \"Run\", field \"type\""},
        {"default of the wrong type", [](Json& c) { c["parameters"]["Speed"]["default"] = true; },
         "parameter \"Speed\", field \"default\""},
        {"transition to an unknown state", [&](Json& c) { transition(c, 0)["to"] = "Nowhere"; },
         "transition 0 (Idle -> Nowhere), field \"to\""},
        {"transition from an unknown state", [&](Json& c) { transition(c, 1)["from"] = "Limbo"; },
         "transition 1 (Limbo -> Idle), field \"from\""},
        {"transition that would always fire", [&](Json& c) { transition(c, 1).erase("exitTime"); },
         "transition 1 (Move -> Idle): needs conditions or an \"exitTime\""},
        {"negative duration", [&](Json& c) { transition(c, 0)["duration"] = -1; },
         "transition 0 (Idle -> Move), field \"duration\""},
        {"condition on an unknown parameter",
         [&](Json& c) { transition(c, 0)["conditions"][0]["parameter"] = "Ghost"; },
         "condition 0, field \"parameter\": unknown parameter \"Ghost\""},
        {"float compared for equality",
         [&](Json& c) {
             // The nested pairs build a JSON object that replaces the whole condition, so the old
             // "Run" comparison does not linger in it.
             transition(c, 0)["conditions"][0] = {{"parameter", "Speed"}, {"equals", 1}};
         },
         "condition 0, field \"equals\": float \"Speed\""},
        {"bool without a comparison", [&](Json& c) { transition(c, 0)["conditions"][0].erase("equals"); },
         "parameter \"Run\" needs a comparison"},
        {"trigger with a comparison",
         [&](Json& c) {
             transition(c, 0)["conditions"][0] = {{"parameter", "Fire"}, {"equals", true}};
         },
         "trigger \"Fire\" takes no comparison"},
        {"unknown channel property", [&](Json& c) { state(c, 0)["channels"][0]["property"] = "colour"; },
         "state \"Idle\", channel 0, field \"property\""},
        {"keys going back in time", [&](Json& c) { state(c, 0)["channels"][0]["keys"][1][0] = -1; },
         "channel 0, field \"keys\", key 1: times must not go down"},
        {"short key",
         [&](Json& c) {
             // A flat list of numbers becomes an array, here with two entries where a key needs
             // four.
             state(c, 0)["channels"][0]["keys"][0] = {0, 1};
         },
         "field \"keys\", key 0: expected [time, x, y, z]"},
        // Numbers past what a float or an int holds would turn into infinities and NaN at run time.
        {"speed past the float range", [&](Json& c) { state(c, 1)["speed"] = 1e39; },
         "state \"Move\", field \"speed\""},
        {"length past the float range", [&](Json& c) { state(c, 1)["length"] = 1e39; },
         "state \"Move\", field \"length\": expected a number from 0 to 3.40282e+38, got 1e+39"},
        {"negative exit time", [&](Json& c) { transition(c, 1)["exitTime"] = -0.5; },
         "transition 1 (Move -> Idle), field \"exitTime\": expected a number from 0 to 3.40282e+38, got -0.5"},
        {"key past the float range", [&](Json& c) { state(c, 0)["channels"][0]["keys"][1][2] = -1e39; },
         "channel 0, field \"keys\", key 1: expected [time, x, y, z]"},
        {"int default past the int range",
         [](Json& c) { c["parameters"]["Count"] = {{"type", "int"}, {"default", 9223372036854775807LL}}; },
         "parameter \"Count\", field \"default\""},
    };
    for (const Case& c : cases) {
        // Built inside the loop so that the damage of one case does not carry over to the next.
        Json controller = validController();
        c.spoil(controller);
        auto load = parse(controller);
        EXPECT_FALSE(load) << c.name;
        EXPECT_NE(load.error.find(c.expected), std::string::npos) << c.name << ": " << load.error;
        // Searching backwards from position 0 can only match at the very start, so this demands
        // the document's label as a prefix, not merely somewhere in the text.
        EXPECT_EQ(load.error.rfind("controllers.json: ", 0), 0u) << c.name << ": " << load.error;
    }
}

// The error is the caller's to report (the game stops with it): reading logs nothing.
TEST(AnimatorControllerFile, UnreadableFilesAreAnErrorNamingThem) {
    LogCapture log;
    auto missing = loadAnimatorControllers("/nonexistent/controllers.json");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("/nonexistent/controllers.json: no such file"), std::string::npos);
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 0);

    // Valid JSON of the wrong shape: the top level has to be an object, as controllers are looked
    // up by name.
    auto notObject = parseAnimatorControllers(Json::array(), "list.json");
    EXPECT_FALSE(notObject);
    EXPECT_NE(notObject.error.find("list.json: expected an object of controllers"), std::string::npos);
}

TEST(AnimatorControllerFile, ShippedControllersLoad) {
    auto load = loadAnimatorControllers(std::string(TRIFORM_SOURCE_DIR) + "/content/anim/controllers.json");
    ASSERT_TRUE(load) << load.error;
    // Success alone would not show that anything was read, so the library must hold at least one
    // controller.
    EXPECT_GT(load.library->size(), 0u);
}

} // namespace
} // namespace tf
