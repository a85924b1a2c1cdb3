/*
 * Checks the arithmetic that turns anchors, pivots, sizes and offsets into pixel rectangles, and
 * the scale a canvas applies for a given screen size. The first test runs a table of single
 * rectangles at two screen sizes, the second follows nested entities, and the third calls the
 * canvas scale directly. Screen sizes are passed in as arguments, so no window is needed. Expected
 * values are worked out by hand in pixels with y growing downwards.
 */
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tf {
namespace {

// Compares within a thousandth of a pixel, since scaling and anchor fractions are float
// arithmetic. The label tells the table cases apart when one fails.
void expectRect(const UiRect& got, const UiRect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

// One rectangle's layout inputs with the result expected on both screens. The inputs are in canvas
// units and the results in pixels, so the same numbers agree directly only on the reference
// screen.
struct LayoutCase {
    const char* name;
    vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    UiRect onReference; // 800x600: one pixel per canvas unit
    UiRect onWide;      // 1600x900: two pixels per unit, the canvas 800x450 units
};

// Scaled by width: the wide screen keeps the canvas 800 units across but only 450 high,
// so bottom and middle anchors move while sizes double.
// clang-format off
const LayoutCase kCases[] = {
    // name               anchorMin     anchorMax     pivot         sizeDelta   anchoredPosition
    //                    at 800x600               at 1600x900
    {"centred",           {.5f, .5f},   {.5f, .5f},   {.5f, .5f},   {100, 50},  {0, 0},
                          {350, 275, 100, 50},     {700, 400, 200, 100}},
    {"top-left, offset",  {0, 0},       {0, 0},       {0, 0},       {100, 50},  {10, 20},
                          {10, 20, 100, 50},       {20, 40, 200, 100}},
    {"bottom-right",      {1, 1},       {1, 1},       {1, 1},       {100, 50},  {-10, -10},
                          {690, 540, 100, 50},     {1380, 780, 200, 100}},
    {"stretched, margins", {0, 0},      {1, 1},       {.5f, .5f},   {-20, -40}, {0, 0},
                          {10, 20, 780, 560},      {20, 40, 1560, 820}},
    {"top bar",           {0, 0},       {1, 0},       {.5f, 0},     {0, 40},    {0, 5},
                          {0, 5, 800, 40},         {0, 10, 1600, 80}},
    {"off-centre anchor", {.25f, .75f}, {.25f, .75f}, {0, 1},       {100, 50},  {0, 0},
                          {200, 400, 100, 50},     {400, 575, 200, 100}},
    {"tall, pivot left",  {.5f, 0},     {.5f, 1},     {.25f, .5f},  {80, 0},    {4, 0},
                          {384, 0, 80, 600},       {768, 0, 160, 900}},
};
// clang-format on

TEST(UiLayout, AnchoredRectsAtTwoScreenSizes) {
    World world;
    Entity* root = world.createEntity("Canvas");
    auto* canvas = root->addComponent<Canvas>();
    canvas->referenceResolution = {800, 600};
    // Zero matches the width alone, which gives the wide screen a scale of 1600 / 800 = 2. The
    // onWide column depends on this.
    canvas->matchWidthOrHeight = 0;
    // Take "bottom-right" on the wide screen. The anchor is at (800, 450) units, the offset moves
    // the pivot to (790, 440), and the pivot of (1, 1) puts the top-left corner at (690, 390).
    // Doubled, that is (1380, 780). Where anchors are apart, sizeDelta is added to the distance
    // between them: the stretched case is 800 - 20 = 780 units wide.
    for (auto& c : kCases) {
        // The cases share one canvas as siblings, and a rectangle does not depend on the siblings
        // created before it.
        Entity* e = world.createEntity(c.name, root);
        auto* rt = e->addComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->sizeDelta = c.sizeDelta;
        rt->anchoredPosition = c.anchoredPosition;
        expectRect(rt->screenRect({800, 600}), c.onReference, std::string(c.name) + " at 800x600");
        expectRect(rt->screenRect({1600, 900}), c.onWide, std::string(c.name) + " at 1600x900");
    }
}

TEST(UiLayout, ChildrenLayOutInsideTheirParentAndPlainEntitiesCoverIt) {
    World world;
    Entity* root = world.createEntity("Canvas");
    root->addComponent<Canvas>()->referenceResolution = {800, 600};
    Entity* panel = world.createEntity("Panel", root);
    auto* prt = panel->addComponent<RectTransform>();
    // The panel sets only its size, so this also relies on the default anchors and pivot being at
    // the centre.
    prt->sizeDelta = {400, 300};                        // centred: (200, 150) to (600, 450)
    Entity* group = world.createEntity("Group", panel); // no RectTransform: the panel's rect
    Entity* badge = world.createEntity("Badge", group);
    auto* brt = badge->addComponent<RectTransform>();
    // Anchor and pivot in the same corner make the badge's bottom-right meet the panel's, at (600,
    // 450). Taking off its size of 50 by 40 gives (550, 410). The anchor is measured in the
    // group's rectangle, which is the panel's.
    brt->anchorMin = brt->anchorMax = brt->pivot = {1, 1};
    brt->sizeDelta = {50, 40};
    expectRect(UiSystem::screenRect(*group, {800, 600}), {200, 150, 400, 300}, "plain entity");
    expectRect(brt->screenRect({800, 600}), {550, 410, 50, 40}, "badge in the panel's corner");
    // Moving the panel moves what is inside it.
    prt->anchoredPosition = {-100, 50};
    // The panel's offset of (-100, 50) carries straight through the plain group: 550 - 100 = 450
    // and 410 + 50 = 460. The rectangle is worked out from the current fields, with no separate
    // refresh call.
    expectRect(brt->screenRect({800, 600}), {450, 460, 50, 40}, "badge after the panel moved");
    expectRect(UiSystem::screenRect(*root, {1024, 768}), {0, 0, 1024, 768}, "the canvas covers the screen");
}

// At 1600x600 the width ratio is 2 and the height ratio 1. Halfway between them is the geometric
// mean, sqrt(2 * 1), about 1.414, and not the plain average of 1.5. At 400x300 both ratios are
// 0.5, so the blend changes nothing.
TEST(UiLayout, CanvasScaleBlendsWidthAndHeight) {
    Canvas c;
    c.referenceResolution = {800, 600};
    struct Case {
        float match;
        vec2 screen;
        float scale;
    } cases[] = {
        {0, {1600, 600}, 2},
        {1, {1600, 600}, 1},
        {0.5f, {1600, 600}, std::sqrt(2.0f)},
        {0.5f, {400, 300}, 0.5f},
    };
    for (auto& k : cases) {
        c.matchWidthOrHeight = k.match;
        EXPECT_NEAR(c.scaleFor(k.screen), k.scale, 1e-4) << "match " << k.match;
    }
    // The ratios would divide by this size, so a zero reference has to be caught and gives a scale
    // of 1.
    c.referenceResolution = {0, 0};
    EXPECT_EQ(c.scaleFor({1600, 600}), 1) << "no reference resolution: pixels";
    // A valid reference is put back so that the zero screen size is the only unusual input in the
    // last check.
    c.referenceResolution = {800, 600};
    EXPECT_EQ(c.scaleFor({0, 0}), 1) << "a minimised window does not divide by zero";
}

} // namespace
} // namespace tf
