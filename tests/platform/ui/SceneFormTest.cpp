/*
 * Checks the form UI components take in scene content: which field names load, what values they
 * produce, and how a faulty binding is refused. The first test loads a scene with many fields set,
 * reads them back from the components, then runs the toggle's binding and writes it out again as
 * JSON. The second puts one bad binding at a time into an otherwise valid scene and checks the
 * error text that load() returns. Together they hold the content format steady, so renaming a
 * field or rewording an error shows up here.
 */
#include "UiTestSupport.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

#include <string>

namespace tf::uitest {
namespace {

// Most values here are picked to be unlike what an empty component would plausibly have, so a
// field that is silently skipped does not pass for a loaded one.
TEST_F(UiScene, WidgetFieldsLoadUnderTheirContentNames) {
    ASSERT_EQ(load(R"({"entities": [
      {"name": "Game", "components": {"UiProbe": {}}},
      {"name": "Hud", "components": {"Canvas": {"referenceResolution": [1920, 1080], "sortOrder": 3,
                                                "matchWidthOrHeight": 1}},
       "children": [
        {"name": "Timer", "components": {
          "RectTransform": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [120, 40],
                            "anchoredPosition": [-8, 8]},
          "Text": {"text": "59", "color": [1, 0, 0], "fontSize": 32, "alignment": "MiddleRight",
                   "bold": true}}},
        {"name": "Bar", "components": {"Image": {"color": "#00ff0080", "sprite": "bar", "fillAmount": 0.25,
                                                 "raycastTarget": false, "preserveAspect": true}}},
        {"name": "Mute", "components": {"Toggle": {"isOn": true, "interactable": false, "graphic": "Hud/Bar",
          "onValueChanged": [
            {"target": "Game", "component": "UiProbe", "method": "SetFlag", "bool": false}]}}}
      ]}]})"),
              "");
    auto* canvas = world.findByPath("Hud")->getComponent<Canvas>();
    EXPECT_EQ(canvas->referenceResolution, vec2(1920, 1080));
    EXPECT_EQ(canvas->sortOrder, 3);
    auto* text = world.findByPath("Hud/Timer")->getComponent<Text>();
    EXPECT_EQ(text->text, "59");
    // The content lists three components, and the alpha left out becomes 1.
    EXPECT_EQ(text->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(text->fontSize, 32);
    EXPECT_EQ(text->alignment, TextAlignment::MiddleRight);
    EXPECT_TRUE(text->bold);
    auto* rt = world.findByPath("Hud/Timer")->getComponent<RectTransform>();
    EXPECT_EQ(rt->anchoredPosition, vec2(-8, 8));
    auto* bar = world.findByPath("Hud/Bar")->getComponent<Image>();
    EXPECT_EQ(bar->sprite, "bar");
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.25f);
    EXPECT_FALSE(bar->raycastTarget);
    EXPECT_TRUE(bar->preserveAspect);
    // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502, hence the
    // tolerance.
    EXPECT_NEAR(bar->color.a, 0.5f, 0.01f);
    auto* mute = world.findByPath("Hud/Mute")->getComponent<Toggle>();
    EXPECT_TRUE(mute->isOn);
    EXPECT_FALSE(mute->interactable);
    // The graphic is written as a path from the scene root and ends up as a reference to that
    // entity, here a sibling and not a child.
    EXPECT_EQ(mute->graphic.get(), world.findByPath("Hud/Bar"));
    ASSERT_EQ(mute->onValueChangedBindings.size(), 1u);
    const UiBinding& b = mute->onValueChangedBindings[0];
    EXPECT_EQ(b.target.get(), world.findByPath("Game"));
    // The kind comes from the key the argument was written under, "bool". It must be kept apart
    // from having no argument, because a fixed false is still an argument.
    EXPECT_EQ(b.argKind, ArgKind::Bool);
    // Mute is not interactable, yet its events run: the lock holds back the user, not code that
    // sets the value.
    mute->setIsOn(false);
    EXPECT_EQ(calls("Game"), std::vector<std::string>{"SetFlag false"})
        << "a fixed argument wins over the value";
    // This is the call that tells the two sources apart. The toggle turns on, so passing its value
    // would give true, but the binding's fixed false is what arrives.
    mute->setIsOn(true);
    EXPECT_EQ(calls("Game"), (std::vector<std::string>{"SetFlag false", "SetFlag false"}));
    // Writing must give back the same form that was read: the target as a path and the argument
    // under its own key, with no entries for the kinds of argument not used.
    EXPECT_EQ(
        Codec<UiBinding>::write(b),
        Json::parse(R"({"target": "Game", "component": "UiProbe", "method": "SetFlag", "bool": false})"));
}

// The cases differ from a working binding in one way where possible, so the message can be tied to
// that mistake. The first one misspells "method" and thereby also lacks it, and the error must
// name the misspelt field, which tells the writer more. Where two arguments are given, the second
// one is named. An empty list of calls is not enough here: the mistake has to be caught at load,
// before a click.
TEST_F(UiScene, ABadBindingRefusesTheSceneNamingTheField) {
    struct Case {
        const char* binding;
        const char* expected;
    } cases[] = {
        {R"({"target": "Game", "component": "UiProbe", "methd": "onRestart"})", "unknown field \"methd\""},
        {R"({"target": "Game", "component": "UiProbe"})", "field \"method\" is missing"},
        {R"({"component": "UiProbe", "method": "onRestart"})", "field \"target\" is missing"},
        {R"({"target": "Game", "component": "UiProb", "method": "onRestart"})",
         "field \"component\": no component type 'UiProb'"},
        {R"({"target": "Game", "component": "UiProbe", "method": "onRestrat"})",
         "field \"method\": UiProbe has no operation 'onRestrat'"},
        {R"({"target": "Game", "component": "UiProbe", "method": "Play", "string": "two"})",
         "field \"string\": UiProbe.Play takes an int"},
        {R"({"target": "Game", "component": "UiProbe", "method": "Play", "int": "two"})",
         "field \"int\": expected an integer"},
        {R"({"target": "Game", "component": "UiProbe", "method": "Play", "int": 1, "float": 2})",
         "field \"float\": a binding takes one argument"},
        {R"({"target": 3, "component": "UiProbe", "method": "Play"})",
         "field \"target\": expected an entity path"},
        {R"({"target": "Gone", "component": "UiProbe", "method": "onRestart"})", "no entity at path 'Gone'"},
        {R"({"target": "Game", "component": "UiProbe", "method": "Pick", "entity": "Gone"})",
         "no entity at path 'Gone'"},
        {R"("Game.onRestart")", "expected an object with target, component and method"},
    };
    for (auto& c : cases) {
        // The binding is spliced into the onClick list of Canvas/Quit as raw JSON, which lets the
        // last case supply a bare string instead of an object. Game, with its UiProbe, is part of
        // the same document, so the correct names do resolve.
        std::string doc = R"({"entities": [{"name": "Game", "components": {"UiProbe": {}}},
          {"name": "Canvas", "components": {"Canvas": {}}, "children": [
            {"name": "Quit", "components": {"Button": {"onClick": [)" +
                          std::string(c.binding) + "]}}}]}]}";
        // Captures the log during a load that is expected to fail.
        LogCapture log;
        std::string err = load(doc.c_str());
        EXPECT_NE(err.find(c.expected), std::string::npos) << "got: " << err;
        // Whatever the mistake, the error must also lead to its place: the entity's full path, the
        // component and the field. This holds for paths that do not resolve as well as for badly
        // formed fields.
        EXPECT_NE(err.find("entity 'Canvas/Quit': component 'Button': field 'onClick'"), std::string::npos)
            << err;
        // Refusal covers the whole scene and not just the faulty button. The same world takes the
        // next case, so a Canvas left over from this one would be found there too.
        EXPECT_FALSE(world.findByPath("Canvas")) << "nothing of a refused scene stays";
    }
}

} // namespace
} // namespace tf::uitest
