/*
 * Checks that operations named in scene content run when a button is clicked or a toggle changes.
 * The fixture loads one menu, the tests drive it through UiSystem by entity path, and the UiProbe
 * components on Game and Audio record what reached them, which calls() reads back as text.
 * Refusals are checked from both sides: the reason handed back or logged, and the absence of
 * recorded calls. Recorded calls add up within a test, so later expectations include what earlier
 * clicks left behind. The last test loads its own scene to check bindings inside templates.
 */
#include "UiTestSupport.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"

namespace tf::uitest {
namespace {

using Calls = std::vector<std::string>;

// A menu as content writes it: bindings by entity path, component type and operation name.
const char* kMenu = R"({
  "entities": [
    {"name": "Game", "components": {"UiProbe": {}}},
    {"name": "Audio", "components": {"UiProbe": {}}},
    {"name": "Canvas", "components": {"Canvas": {"referenceResolution": [800, 600]}}, "children": [
      {"name": "Restart", "components": {
        "RectTransform": {"sizeDelta": [200, 60]},
        "Image": {"color": "#3050a0"},
        "Button": {"onClick": [
          {"target": "Game", "component": "UiProbe", "method": "onRestart"},
          {"target": "Audio", "component": "UiProbe", "method": "Play", "int": 2},
          {"target": "Audio", "component": "UiProbe", "method": "SetVolume", "int": 1},
          {"target": "Game", "component": "UiProbe", "method": "Say", "string": "bye"},
          {"target": "Game", "component": "UiProbe", "method": "Pick", "entity": "Canvas/Restart"}]}},
        "children": [{"name": "Label", "components": {"Text": {"text": "Restart"}}}]},
      {"name": "Locked", "components": {"Button": {"interactable": false,
        "onClick": [{"target": "Game", "component": "UiProbe", "method": "Play", "int": 7}]}}},
      {"name": "Hidden", "active": false, "components": {"Button": {
        "onClick": [{"target": "Game", "component": "UiProbe", "method": "Play", "int": 8}]}}},
      {"name": "Off", "components": {"Button": {"enabled": false,
        "onClick": [{"target": "Game", "component": "UiProbe", "method": "Play", "int": 9}]}}},
      {"name": "Music", "components": {"Toggle": {"graphic": "Canvas/Music/Check", "onValueChanged": [
          {"target": "Audio", "component": "UiProbe", "method": "SetFlag"},
          {"target": "Audio", "component": "UiProbe", "method": "Play", "int": 5}]}},
        "children": [{"name": "Check", "components": {"Image": {}}}]},
      {"name": "Sound", "components": {"Toggle": {"isOn": true, "interactable": false}}}
    ]}
  ]
})";

// Loads kMenu before each test, so changes one test makes to widgets do not reach the next. The
// load is asserted: a fatal failure in SetUp keeps the test body from running, so the bodies may
// rely on the menu being there.
class UiBindings : public UiScene {
  protected:
    void SetUp() override {
        UiScene::SetUp();
        ASSERT_EQ(load(kMenu), "");
    }
    // Gives null both when the path finds no entity and when the entity has no T, so a caller that
    // dereferences the result directly depends on the path and type matching kMenu.
    template <class T> T* widget(const char* path) {
        Entity* e = world.findByPath(path);
        return e ? e->getComponent<T>() : nullptr;
    }
};

TEST_F(UiBindings, ClickingRunsTheBindingsInOrderWithTheirArgumentsThenTheListeners) {
    auto* button = widget<Button>("Canvas/Restart");
    ASSERT_TRUE(button);
    Calls order;
    button->onClick().add([&] { order.push_back("listener"); });
    std::string why = "unset";
    EXPECT_TRUE(UiSystem::click(world, "Canvas/Restart", &why));
    EXPECT_EQ(why, "");
    EXPECT_EQ(calls("Game"), (Calls{"onRestart", "Say bye", "Pick Canvas/Restart"}));
    // The content gives SetVolume "int": 1, yet the expected text is built from 1.0f, which
    // std::to_string prints as "1.000000". An argument left as an integer would print differently
    // and fail here.
    EXPECT_EQ(calls("Audio"), (Calls{"Play 2", "SetVolume " + std::to_string(1.0f)}))
        << "int converts to float";
    EXPECT_EQ(order, Calls{"listener"});

    // A listener removed while the click runs still sees that click, not the next one.
    int id = 0;
    // The lambda needs its own id to remove itself, but add() returns the id only after the lambda
    // is built. Capturing id by reference solves this: the lambda first runs on a click, when id
    // is already assigned.
    id = button->onClick().add([&] {
        order.push_back("once");
        button->onClick().remove(id);
    });
    UiSystem::click(world, "Canvas/Restart");
    UiSystem::click(world, "Canvas/Restart");
    // The first "listener" comes from the click at the top of the test. The second click adds
    // "listener" and "once", and the third adds only "listener" because "once" has removed itself.
    EXPECT_EQ(order, (Calls{"listener", "listener", "once", "listener"}));
}

TEST_F(UiBindings, RefusedClicksRunNothingAndSayWhy) {
    // Each reason is a fragment to look for in the full message, so the wording around it may
    // change without breaking the test.
    struct Case {
        const char* path;
        const char* reason;
    } cases[] = {
        {"Canvas/Locked", "not interactable"}, {"Canvas/Hidden", "inactive"},
        {"Canvas/Off", "Button is disabled"},  {"Canvas/Nowhere", "no entity"},
        {"Game", "no Button or Toggle"},       {"Canvas/Sound", "not interactable"},
    };
    // The capture is created inside the loop so that the path found in the log belongs to this
    // round's refusal.
    for (auto& c : cases) {
        LogCapture log;
        std::string why;
        EXPECT_FALSE(UiSystem::click(world, c.path, &why)) << c.path;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.path << ": " << why;
        EXPECT_TRUE(log.contains(c.path)) << "the refusal is logged with the path";
    }
    // Locked, Hidden and Off all bind Play on Game, with 7, 8 and 9, so a click that slipped
    // through would show here along with the widget it came from.
    EXPECT_EQ(calls("Game"), Calls{});
    // Sound starts on, and a click flips a toggle. Still being on shows that the refusal came
    // before any change of state.
    EXPECT_TRUE(widget<Toggle>("Canvas/Sound")->isOn);

    // The same buttons by pointer and by focus: nothing reaches them either.
    auto* locked = widget<Button>("Canvas/Locked");
    // press() and setFocus() do not go through UiSystem::click, so the lock has to hold on these
    // ways in as well.
    EXPECT_FALSE(locked->press());
    EXPECT_FALSE(UiSystem::setFocus(world, world.findByPath("Canvas/Locked")));

    // Unlocking is a field change; the click then works.
    locked->interactable = true;
    EXPECT_TRUE(UiSystem::click(world, "Canvas/Locked"));
    // "Play 7" stands alone in the list, which also confirms that the refused press above recorded
    // nothing.
    EXPECT_EQ(calls("Game"), Calls{"Play 7"});
}

TEST_F(UiBindings, ATogglePassesItsNewValueToBindingsWithoutAFixedArgument) {
    auto* music = widget<Toggle>("Canvas/Music");
    Entity* check = world.findByPath("Canvas/Music/Check");
    ASSERT_TRUE(music && check);
    // Check is not marked inactive in the content and Music does not set isOn. The graphic is
    // therefore switched off by the toggle's state, not by its own authored flag.
    EXPECT_FALSE(check->activeFlag()) << "the graphic follows the authored state (off)";
    std::vector<bool> seen;
    music->onValueChanged().add([&](bool on) { seen.push_back(on); });

    EXPECT_TRUE(UiSystem::setToggle(world, "Canvas/Music", true));
    // SetFlag has no argument in the content, so it receives the new value. Play has a fixed 5, so
    // it gets 5 whichever way the toggle goes.
    EXPECT_EQ(calls("Audio"), (Calls{"SetFlag true", "Play 5"}));
    EXPECT_TRUE(check->activeFlag());
    EXPECT_TRUE(UiSystem::setToggle(world, "Canvas/Music", true)) << "already on: accepted";
    // The size is still the two calls of the first change: setting the value a toggle already has
    // succeeds without running its bindings again.
    EXPECT_EQ(calls("Audio").size(), 2u) << "no change, no events";

    EXPECT_TRUE(UiSystem::click(world, "Canvas/Music")) << "a click flips it";
    EXPECT_EQ(calls("Audio"), (Calls{"SetFlag true", "Play 5", "SetFlag false", "Play 5"}));
    EXPECT_FALSE(check->activeFlag());
    // Updates the state and the graphic but tells no one, so this true is absent from the list
    // below.
    music->setIsOnWithoutNotify(true);
    EXPECT_TRUE(check->activeFlag());
    music->setIsOn(false); // code may set a toggle at any time; the events run
    // The entries come from setToggle (true), the click (false) and setIsOn (false). Two false
    // values in a row show that the silent change between them was not reported.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));

    std::string why;
    EXPECT_FALSE(UiSystem::setToggle(world, "Canvas/Sound", false, &why));
    EXPECT_NE(why.find("not interactable"), std::string::npos);
    EXPECT_FALSE(UiSystem::setToggle(world, "Canvas/Restart", true, &why));
    EXPECT_NE(why.find("no Toggle"), std::string::npos);
}

TEST_F(UiBindings, ABindingThatCannotRunWarnsOncePerClickNamingTheButton) {
    // Locked is unlocked because the clicks below must succeed. Its authored binding does not
    // matter, since the loop replaces the whole list.
    auto* button = widget<Button>("Canvas/Locked");
    button->interactable = true;
    // The target is looked up when the binding is built, not when it is clicked, so the entity
    // must exist at that moment. Leaving out arg makes a binding with no argument, which the last
    // case needs.
    auto binding = [&](const char* target, const char* component, const char* method, Arg arg = {}) {
        UiBinding b;
        b.target = world.findByPath(target);
        b.component = component;
        b.method = method;
        b.setArgument(arg);
        return b;
    };
    // Doomed has to be alive while the table below is built, and gone before the first click. That
    // leaves a binding whose target was once valid, unlike a path that never resolved.
    Entity* doomed = world.createEntity("Doomed");
    doomed->addComponent<UiProbe>();
    struct Case {
        UiBinding bad;
        const char* why;
    } cases[] = {
        {binding("Doomed", "UiProbe", "Play", 1), "target entity is missing"},
        {binding("Canvas", "UiProbe", "Play", 1), "entity 'Canvas' has no UiProbe component"},
        {binding("Game", "UiProbe", "Fly"), "UiProbe has no operation 'Fly'"},
        {binding("Game", "NoSuchType", "Play"), "no component type 'NoSuchType'"},
        {binding("Game", "UiProbe", "Play", std::string("x")), "takes an int, not a string"},
        {binding("Game", "UiProbe", "Play"), "takes an int; the binding has no argument"},
    };
    world.destroy(doomed);
    // The destruction is flushed here so that it is complete before the loop starts clicking.
    world.flushDestroys();
    for (auto& c : cases) {
        // The faulty binding comes first and a working one second, so the count at the end can
        // show that a failure does not stop the rest of the list.
        button->onClickBindings = {c.bad, binding("Game", "UiProbe", "Play", 3)};
        LogCapture log;
        // The click itself still counts as accepted: a binding that cannot run is reported by a
        // warning, not by the return value.
        EXPECT_TRUE(UiSystem::click(world, "Canvas/Locked"));
        EXPECT_TRUE(UiSystem::click(world, "Canvas/Locked"));
        // Two clicks with one warning each give 2. Counting everything from Warning up also
        // catches extra messages from the good binding or a repeated report.
        EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 2) << c.why;
        EXPECT_EQ(log.count("Canvas/Locked"), 2) << c.why;
        EXPECT_EQ(log.count(c.why), 2) << c.why;
    }
    // Two clicks for each of the six cases make twelve "Play 3" entries, and any other call in the
    // list would break the equality.
    EXPECT_EQ(calls("Game"), Calls(2 * std::size(cases), "Play 3")) << "the good binding after it still runs";
}

// Uses UiScene directly, as it needs a scene with templates instead of kMenu. A and B are two
// copies of Row, and "#Row" in the binding stands for the root of the copy it ends up in. Only B
// is clicked, so a reference shared between copies would show up as a call on A or as an argument
// path under A.
TEST_F(UiScene, BindingsInATemplateCallTheirOwnCopy) {
    ASSERT_EQ(load(R"({
      "templates": {"Row": {"components": {"UiProbe": {}}, "children": [{"name": "Buy",
        "components": {"Button": {"onClick": [{"target": "#Row", "component": "UiProbe", "method": "Pick",
                                               "entity": "#Row/Buy"}]}}}]}},
      "entities": [{"name": "Canvas", "components": {"Canvas": {}}, "children": [
        {"name": "A", "template": "Row"}, {"name": "B", "template": "Row"}]}]
    })"),
              "");
    EXPECT_TRUE(UiSystem::click(world, "Canvas/B/Buy"));
    EXPECT_EQ(calls("Canvas/B"), Calls{"Pick Canvas/B/Buy"})
        << "target and argument both point into the copy";
    EXPECT_EQ(calls("Canvas/A"), Calls{});
}

} // namespace
} // namespace tf::uitest
