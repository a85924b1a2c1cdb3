/*
 * Checks which widget a pointer meets, which button a click sets off and what is drawn, all on one
 * scene of two overlapping canvases. The fixture loads that scene anew for each test, and the
 * tests hand the world, a point and a screen size to UiSystem. A click that lands runs the
 * button's onClick entry, which calls the probe on "Game"; the probe's record shows what arrived
 * and in what order. Hit testing and the draw list follow the same stacking: what is drawn later
 * is met first.
 */
#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace tf::uitest {
namespace {

using Calls = std::vector<std::string>;

// Two canvases: the popup comes first in the scene but sorts above the HUD. Rectangles at
// 800x600 (one pixel per unit): Panel (250,200)-(550,400); Play (100,100)-(300,200) with its
// Badge (260,100)-(300,140); Shop (500,450)-(700,550), partly under Over (600,500)-(800,600).
const char* kScreen = R"({"entities": [
  {"name": "Game", "components": {"UiProbe": {}}},
  {"name": "Popup", "components": {"Canvas": {"referenceResolution": [800, 600], "sortOrder": 5}},
   "children": [
    {"name": "Panel", "components": {"RectTransform": {"sizeDelta": [300, 200]}, "Image": {}}},
    {"name": "Veil", "components": {
       "RectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       "Image": {"color": [0, 0, 0, 0.3], "raycastTarget": false}}}]},
  {"name": "Hud", "components": {"Canvas": {"referenceResolution": [800, 600]}}, "children": [
    {"name": "Background", "components": {
       "RectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       "Image": {}}},
    {"name": "Play", "components": {
       "RectTransform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100],
                         "anchoredPosition": [100, 100]},
       "Image": {"color": "#2060c0"},
       "Button": {"onClick": [{"target": "Game", "component": "UiProbe", "method": "Play", "int": 1}]}},
     "children": [
       {"name": "Label", "components": {
          "Text": {"text": "Play", "fontSize": 20, "alignment": "MiddleCenter"}}},
       {"name": "Badge", "components": {
          "RectTransform": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [40, 40]},
          "Image": {}}},
       {"name": "Unused", "components": {"Image": {"enabled": false}, "Text": {}}}]},
    {"name": "Shop", "components": {
       "RectTransform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100],
                         "anchoredPosition": [500, 450]},
       "Button": {"onClick": [{"target": "Game", "component": "UiProbe", "method": "Play", "int": 2}]}}},
    {"name": "Over", "components": {
       "RectTransform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100],
                         "anchoredPosition": [600, 500]},
       "Image": {}}}]}
]})";

class UiPointer : public UiScene {
  protected:
    void SetUp() override {
        // The base fixture is set up before the scene is loaded through it. A load error ends the
        // setup, and the test body is then skipped.
        UiScene::SetUp();
        ASSERT_EQ(load(kScreen), "");
    }
    // Gives the path instead of the pointer, so a failed check names the widget that was hit. The
    // default screen matches the canvases' reference size, so points can be read straight off the
    // rectangles listed above.
    std::string hitAt(vec2 p, vec2 screen = {800, 600}) {
        Entity* e = UiSystem::hitTest(world, p, screen);
        return e ? e->path() : "(nothing)";
    }
};

TEST_F(UiPointer, HitTestingPicksTheTopmostTarget) {
    // The points are chosen where widgets overlap: (280, 120), for example, is inside Play, Badge
    // and the full-screen Background at once, and (650, 525) is inside both Shop and Over.
    struct Case {
        vec2 point;
        const char* expected;
        const char* why;
    } cases[] = {
        {{400, 300}, "Popup/Panel", "a higher sort order wins over scene order"},
        {{150, 150}, "Hud/Play", "the label and the veil let the pointer through"},
        {{280, 120}, "Hud/Play/Badge", "a child is above its parent"},
        {{50, 50}, "Hud/Background", "only the background there"},
        {{550, 475}, "Hud/Shop", "a button without an image is a target itself"},
        {{650, 525}, "Hud/Over", "a later sibling is above an earlier one"},
        {{900, 50}, "(nothing)", "outside every rectangle"},
    };
    for (auto& c : cases)
        EXPECT_EQ(hitAt(c.point), c.expected) << c.why;
    // At twice the reference size Play covers (200,200)-(600,400) and Panel starts at (500,400),
    // so the point is on Play. Without scaling, the same point would be on Panel.
    EXPECT_EQ(hitAt({300, 300}, {1600, 1200}), "Hud/Play") << "rectangles scale with the screen";
    world.setActive(*world.findByPath("Popup/Panel"), false);
    EXPECT_EQ(hitAt({400, 300}), "Hud/Background") << "inactive widgets take no part";
    // Both have to be switched off: a button is a target even without an image, as Shop shows, and
    // Play's image would catch the pointer by itself.
    world.findByPath("Hud/Play")->getComponent<Button>()->setEnabled(false);
    world.findByPath("Hud/Play")->getComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(hitAt({150, 150}), "Hud/Background") << "nor disabled components";
}

TEST_F(UiPointer, APointerClickReachesTheButtonUnderItsLabelOrBadge) {
    EXPECT_TRUE(UiSystem::pointerClick(world, {150, 150}, {800, 600}));
    // The point is on Badge, which has no button of its own, so the click goes up to its parent
    // Play.
    EXPECT_TRUE(UiSystem::pointerClick(world, {290, 110}, {800, 600}));
    EXPECT_FALSE(UiSystem::pointerClick(world, {400, 300}, {800, 600}))
        << "the popup covers the screen's middle";
    // A click goes up to parents but not through to a sibling underneath, so Shop gets nothing
    // although the point is inside it.
    EXPECT_FALSE(UiSystem::pointerClick(world, {650, 525}, {800, 600})) << "Over hides that part of Shop";
    EXPECT_TRUE(UiSystem::pointerClick(world, {550, 475}, {800, 600}));
    // The number is the "int" of each button's onClick entry. Three of the five clicks landed, and
    // the two that returned false left no call.
    EXPECT_EQ(calls("Game"), (Calls{"Play 1", "Play 1", "Play 2"}));

    // Pressing on one button and releasing on another clicks neither.
    UiSystem::pointerDown(world, {150, 150}, {800, 600});
    // The press is remembered between pointerDown and pointerUp, and the draw list is where it can
    // be seen before the release.
    auto items = UiSystem::collectDrawList(world, {800, 600});
    auto play = world.findByPath("Hud/Play")->id();
    EXPECT_TRUE(
        std::any_of(items.begin(), items.end(), [&](auto& d) { return d.entity == play && d.pressed; }));
    EXPECT_FALSE(UiSystem::pointerUp(world, {550, 475}, {800, 600}));
    EXPECT_EQ(calls("Game").size(), 3u);
    // The focus stays on the button that was pressed, even though the release was over Shop.
    EXPECT_EQ(UiSystem::focused(world), world.findByPath("Hud/Play")) << "a press takes the focus";

    // The button is still enabled here and still under the pointer; it just refuses the click, so
    // the count stays at 3.
    world.findByPath("Hud/Play")->getComponent<Button>()->interactable = false;
    EXPECT_FALSE(UiSystem::pointerClick(world, {150, 150}, {800, 600}));
    EXPECT_EQ(calls("Game").size(), 3u);
}

TEST_F(UiPointer, TheDrawListHoldsEveryVisibleWidgetInDrawOrder) {
    // Content may only give 0 to 1; code may set any fill, and the drawing limits it.
    world.findByPath("Hud/Background")->getComponent<Image>()->fillAmount = 1.5f;
    auto items = UiSystem::collectDrawList(world, {1600, 1200});
    std::vector<std::string> seen;
    // Indexed by the numeric value of the item's kind, so the names must stand in the order of
    // that enum.
    const char* kinds[] = {"Image", "Text", "Button", "Toggle"};
    for (auto& d : items)
        seen.push_back(std::string(kinds[int(d.kind)]) + " " + world.get(d.entity)->path());
    // The list runs from back to front: the HUD before the popup with its sort order of 5, parents
    // before children, and a widget's image before its button. Veil is listed although the pointer
    // passes through it, while "Unused" is left out, as its image is disabled and its text empty.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Image Hud/Background", "Image Hud/Play", "Button Hud/Play",
                                        "Text Hud/Play/Label", "Image Hud/Play/Badge", "Button Hud/Shop",
                                        "Image Hud/Over", "Image Popup/Panel", "Image Popup/Veil"}));
    ASSERT_EQ(items.size(), seen.size());
    EXPECT_EQ(items[0].fillAmount, 1) << "fill is limited to 0..1";
    // Position and size are both scaled: (100,100) with 200 by 100 units becomes (200,200) with
    // 400 by 200 pixels.
    EXPECT_EQ(items[1].rect, (UiRect{200, 200, 400, 200})) << "pixels at twice the reference size";
    EXPECT_TRUE(items[2].hasImage);
    EXPECT_EQ(items[2].color, items[1].color) << "the button item carries its face's colour";
    EXPECT_EQ(items[3].text, "Play");
    // The scene asks for 20 units, and the screen is twice the reference size.
    EXPECT_FLOAT_EQ(items[3].fontSize, 40) << "font size in pixels";
    EXPECT_EQ(items[3].alignment, TextAlignment::MiddleCenter);
    // Item 5 is Shop, which has a button but no image, so there is no face to take a colour from.
    EXPECT_FALSE(items[5].hasImage);
}

} // namespace
} // namespace tf::uitest
