/*
 * Checks keyboard-style focus: which widgets can hold it, in what order it moves, and when it is
 * lost. The fixture loads three canvases whose scene order differs from their sort order, and the
 * test compares entity names as focus moves through them. It is one continuous sequence in which
 * each step starts from the focus the previous one left, so steps cannot be reordered freely.
 * Activation is observed through the calls recorded on Game and the state of the toggle, and the
 * draw list is checked to agree with the focus.
 */
#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"

namespace tf::uitest {
namespace {

using Calls = std::vector<std::string>;

// Focus order is draw order: Low (sort 0), Menu (1), Top (2), whatever their scene order.
const char* kMenus = R"({"entities": [
  {"name": "Game", "components": {"UiProbe": {}}},
  {"name": "Top", "components": {"Canvas": {"sortOrder": 2}}, "children": [
    {"name": "E", "components": {"Button": {"onClick": [{"target": "Game", "component": "UiProbe",
                                                          "method": "Say", "string": "E"}]}}}]},
  {"name": "Menu", "components": {"Canvas": {"sortOrder": 1}}, "children": [
    {"name": "A", "components": {"Button": {}}},
    {"name": "B", "components": {"Button": {"interactable": false}}},
    {"name": "Group", "children": [
      {"name": "C", "components": {"Toggle": {"graphic": "Menu/Group/C/Mark"}},
       "children": [{"name": "Mark", "components": {"Image": {}}}]}]},
    {"name": "D", "active": false, "components": {"Button": {}}}]},
  {"name": "Low", "components": {"Canvas": {}}, "children": [{"name": "F", "components": {"Button": {}}}]}
]})";

class UiFocus : public UiScene {
  protected:
    void SetUp() override {
        UiScene::SetUp();
        ASSERT_EQ(load(kMenus), "");
    }
    // Turns a null entity into "(none)", so having no focus can be compared and printed like any
    // other result.
    std::string name(Entity* e) { return e ? e->name() : "(none)"; }
};

TEST_F(UiFocus, FocusMovesOverClickableWidgetsInDrawOrderAndWraps) {
    std::vector<std::string> order;
    // Low holds F, Menu holds A and C, and Top holds E, although Top is written first in the
    // scene. C sits under the plain entity Group and is still found.
    for (auto* e : UiSystem::focusOrder(world))
        order.push_back(e->name());
    EXPECT_EQ(order, (std::vector<std::string>{"F", "A", "C", "E"})) << "B is locked, D inactive";

    EXPECT_EQ(name(UiSystem::focused(world)), "(none)");
    std::vector<std::string> walk;
    // Five moves over four widgets: the fifth must wrap round to F. The first move starts with
    // nothing focused and lands on the first widget.
    for (int i = 0; i < 5; ++i)
        walk.push_back(name(UiSystem::focusNext(world)));
    EXPECT_EQ(walk, (std::vector<std::string>{"F", "A", "C", "E", "F"}));
    // Focus is on F after the walk, so going back one wraps the other way, to E.
    EXPECT_EQ(name(UiSystem::focusPrevious(world)), "E");
    EXPECT_TRUE(UiSystem::activateFocused(world));
    EXPECT_EQ(calls("Game"), Calls{"Say E"});

    // The draw list marks the focused widget only.
    Entity* e = world.findByPath("Top/E");
    // Compares the flag in both directions: E's item must be marked, and an item of another entity
    // must not be.
    for (auto& d : UiSystem::collectDrawList(world, {800, 600}))
        EXPECT_EQ(d.focused, d.entity == e->id());

    // A focused toggle flips on activation; its item shows the state and its own mark.
    ASSERT_TRUE(UiSystem::setFocus(world, world.findByPath("Menu/Group/C")));
    EXPECT_TRUE(UiSystem::activateFocused(world));
    auto* c = world.findByPath("Menu/Group/C")->getComponent<Toggle>();
    // C does not set isOn in the content, so this activation turns it from off to on.
    EXPECT_TRUE(c->isOn);
    // Without this flag the loop would pass if the list held no toggle item at all.
    bool sawToggle = false;
    for (auto& d : UiSystem::collectDrawList(world, {800, 600}))
        if (d.kind == UiDrawKind::Toggle) {
            sawToggle = true;
            EXPECT_TRUE(d.isOn && d.hasGraphic && d.focused);
        }
    EXPECT_TRUE(sawToggle);

    // Hiding the focused widget drops the focus; the next move starts again from the first.
    world.setActive(*world.findByPath("Menu/Group"), false);
    EXPECT_EQ(name(UiSystem::focused(world)), "(none)");
    EXPECT_FALSE(UiSystem::activateFocused(world));
    world.setActive(*world.findByPath("Menu/Group"), true);
    EXPECT_EQ(name(UiSystem::focused(world)), "(none)") << "coming back does not bring the focus back";
    EXPECT_EQ(name(UiSystem::focusNext(world)), "F");

    // Locking the focused widget drops the focus too.
    world.findByPath("Low/F")->getComponent<Button>()->interactable = false;
    EXPECT_EQ(name(UiSystem::focused(world)), "(none)");
    // With nothing focused, moving back starts from the end of the order, just as moving forward
    // starts from its beginning.
    EXPECT_EQ(name(UiSystem::focusPrevious(world)), "E");
}

} // namespace
} // namespace tf::uitest
