// Scenes drawn by the render system through the real renderer and UI, offscreen.
#include "RenderSceneSupport.h"
#include "TestWindow.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"

#include <cstdlib>

namespace tf::rendertest {
namespace {

// Loads small JSON scenes, draws them and reads single pixels back. scene() puts a camera and a
// light in front of a test's own entities, load() turns the text into a world, and draw() renders
// it, captures the picture and then swaps. One window serves the whole suite, while each test has
// its own world and render system, which SetUp attaches to that window and TearDown detaches.
// Where the window cannot be made, the tests are skipped.
constexpr int kWidth = 200, kHeight = 150;

// A camera at the origin looking along +z over a flat blue background, lit from above and
// behind (not head-on, where a highlight would wash the colours out).
const char* kCameraAndLight = R"(
  {"name": "Camera", "components": {"Camera": {"farClipPlane": 50, "clearFlags": "SolidColor",
                                               "backgroundColor": [0, 0, 1]}}},
  {"name": "Sun", "rotation": [35, 25, 0], "components": {"Light": {"shadows": false}}})";

// The entities are pasted straight after the camera and the light, so the text passed in must
// begin with a comma to keep the JSON valid. Fog is off by default, since it would tint the
// colours that the tests look for.
std::string scene(const std::string& entities,
                  const std::string& settings = R"({"fog": {"enabled": false}})") {
    return R"({"settings": )" + settings + R"(, "entities": [)" + kCameraAndLight + entities + "]}";
}

// Lighting changes the brightness, so red is judged by ratio: (200, 90, 40) passes because 90 is
// below 100, while (200, 110, 40) does not.
bool isRed(glm::ivec4 p) {
    return p.r > 120 && p.g < p.r / 2 && p.b < p.r / 2;
}
bool isGreen(glm::ivec4 p) {
    return p.g > 120 && p.r < p.g / 2 && p.b < p.g / 2;
}
// The background is a plain clear colour without lighting, so a few levels of slack are enough.
bool isBackground(glm::ivec4 p) {
    return p.r < 10 && p.g < 10 && p.b > 245;
}

class RenderPicture : public ::testing::Test, public RenderScene {
  protected:
    static void SetUpTestSuite() {
        // release() hands the window over to the raw static pointer, so TearDownTestSuite has to
        // delete it. On failure the pointer is null and whyNot_ holds the reason that SetUp
        // prints.
        window_ = openTestWindow("render system test", kWidth, kHeight, &whyNot_).release();
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }

    void SetUp() override {
        // Skipping returns from SetUp and keeps the test body from running, so nothing below uses
        // the null window.
        if (!window_) GTEST_SKIP() << "no GL context can be made here: " << whyNot_;
        // GL calls go to whichever context is current, so this has to come before attach.
        window_->makeCurrent();
        ASSERT_TRUE(render->attach(*window_));
        window_->pollEvents();
    }
    // Runs after skipped tests as well, so detach must also cope with a render system that was
    // never attached.
    void TearDown() override { render->detach(); }

    PixelImage draw() {
        render->render(world);
        glm::ivec2 px = window_->drawableSize();
        // The capture must come before the swap: after a swap the contents of the back buffer are
        // undefined.
        PixelImage image = captureFramebuffer(px.x, px.y);
        window_->swap();
        return image;
    }

    // Takes fractions of the picture measured from the top-left, so 0.5, 0.5 in a 200 x 150
    // picture is pixel (100, 75). Both must stay below 1, because 1 would index one past the last
    // column or row.
    static glm::ivec4 at(const PixelImage& image, float fx, float fy) {
        return glm::ivec4(
            image.pixel(static_cast<int>(fx * image.width), static_cast<int>(fy * image.height)));
    }

    static Window* window_;
    static std::string whyNot_;
};

Window* RenderPicture::window_ = nullptr;
std::string RenderPicture::whyNot_;

// The far plane is at 50. The box at 60 is scaled to 6 so that it would still cover the centre
// pixel if it were drawn; a blue centre then means it was cut, not that it was too small to hit.
TEST_F(RenderPicture, ARedBoxAheadIsRedAtTheCentreUnlessFarOrDisabled) {
    struct Case {
        const char* name;
        const char* box;
        bool drawn;
    } cases[] = {
        {"ahead",
         R"({"name": "Box", "position": [0, 0, 4], "components": {"MeshRenderer": {"color": [0.9, 0.1, 0.1]}}})",
         true},
        {"beyond the far plane",
         R"({"name": "Box", "position": [0, 0, 60], "scale": [6, 6, 6],
             "components": {"MeshRenderer": {"color": [0.9, 0.1, 0.1]}}})",
         false},
        {"disabled",
         R"({"name": "Box", "position": [0, 0, 4],
             "components": {"MeshRenderer": {"color": [0.9, 0.1, 0.1], "enabled": false}}})",
         false},
        {"behind the camera",
         R"({"name": "Box", "position": [0, 0, -4], "components": {"MeshRenderer": {"color": [0.9, 0.1, 0.1]}}})",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each load replaces the box of the case before, so a box left over from the first case
        // would show up as red in the later ones.
        ASSERT_EQ(load(scene(std::string(",") + c.box)), "");
        PixelImage image = draw();
        glm::ivec4 p = at(image, 0.5f, 0.5f);
        EXPECT_EQ(isRed(p), c.drawn) << p.r << " " << p.g << " " << p.b;
        EXPECT_TRUE(isBackground(at(image, 0.02f, 0.02f)));
    }
}

TEST_F(RenderPicture, WhatIsOnTheCamerasRightIsDrawnOnTheRight) {
    ASSERT_EQ(load(scene(R"(,
      {"name": "Right", "position": [1.2, 0, 4], "components": {"MeshRenderer": {"color": [0.9, 0.1, 0.1]}}},
      {"name": "Up", "position": [0, 1.2, 4], "scale": [0.5, 0.5, 0.5],
       "components": {"MeshRenderer": {"color": [0.1, 0.9, 0.1]}}})")),
              "");
    PixelImage image = draw();
    EXPECT_TRUE(isRed(at(image, 0.75f, 0.5f)));
    EXPECT_TRUE(isBackground(at(image, 0.25f, 0.5f)));
    // Rows count from the top, so about row 33 of 150 lies above the centre. Green there shows
    // that +y is up in the picture.
    glm::ivec4 up = at(image, 0.5f, 0.22f);
    EXPECT_TRUE(isGreen(up)) << up.r << " " << up.g << " " << up.b;
}

TEST_F(RenderPicture, UiTextAndWidgetsAreDrawnOverTheScene) {
    // Constant pixel size: the canvas unit is one window unit.
    ASSERT_EQ(load(scene(R"(,
      {"name": "Canvas", "components": {"Canvas": {"referenceResolution": [0, 0]}}, "children": [
        {"name": "Title", "components": {
           "RectTransform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                             "sizeDelta": [190, 40], "anchoredPosition": [5, 5]},
           "Text": {"text": "Triform", "fontSize": 30, "bold": true, "color": [1, 1, 1],
                    "alignment": "MiddleCenter"}}},
        {"name": "Play", "components": {
           "RectTransform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                             "sizeDelta": [80, 30], "anchoredPosition": [10, 60]},
           "Button": {}, "Text": {"text": "Play", "fontSize": 16, "color": [1, 1, 1], "alignment": "MiddleCenter"}}},
        {"name": "Sound", "components": {
           "RectTransform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                             "sizeDelta": [90, 30], "anchoredPosition": [100, 60]},
           "Toggle": {"isOn": true}, "Text": {"text": "Sound", "fontSize": 14, "color": [1, 1, 1]}}},
        {"name": "Bar", "components": {
           "RectTransform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                             "sizeDelta": [100, 10], "anchoredPosition": [10, 120]},
           "Image": {"color": [1, 0, 0], "fillAmount": 0.5}}},
        {"name": "Map", "components": {
           "RectTransform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                             "sizeDelta": [20, 20], "anchoredPosition": [170, 120]},
           "Image": {"sprite": "nothing by this name"}}}
      ]})")),
              "");
    glm::ivec2 size = window_->size();
    ASSERT_EQ(size, glm::ivec2(kWidth, kHeight)) << "the test's pixel positions assume one pixel per unit";
    PixelImage image = draw();

    // The loops cover the title's rectangle: 190 x 40 units from (5, 5), or 7600 pixels. Fewer
    // than 3800 of them may differ from the background, and more than 100 must be near white.
    int lit = 0, bright = 0;
    for (int y = 5; y < 45; ++y)
        for (int x = 5; x < 195; ++x) {
            glm::ivec4 p(image.pixel(x, y));
            // Adds 1 for each pixel that is not background. The softened edges of letters count
            // here but not as bright.
            lit += !isBackground(p);
            bright += p.r > 200 && p.g > 200 && p.b > 200;
        }
    EXPECT_GT(bright, 100) << "white letters in the title's rectangle";
    EXPECT_LT(lit, 190 * 40 / 2) << "letters, not a filled box";

    // The button spans (10, 60) to (90, 90), so this pixel is 4 units in from its top-left corner.
    glm::ivec4 button(image.pixel(14, 64)); // the face's corner, away from its label
    EXPECT_FALSE(isBackground(button)) << "a button without an image gets a face";
    glm::ivec4 track(image.pixel(110, 75));
    EXPECT_GT(track.g, track.r) << "a toggle that is on shows a green switch";
    // The bar runs from x = 10 to 110 and is half filled, so the fill ends at x = 60: pixel 30 is
    // in the filled part and pixel 90 in the empty part.
    EXPECT_TRUE(isRed(glm::ivec4(image.pixel(30, 125)))) << "the filled part of the bar";
    EXPECT_TRUE(isBackground(glm::ivec4(image.pixel(90, 125)))) << "the empty part of the bar";
    EXPECT_TRUE(isBackground(glm::ivec4(image.pixel(150, 140))));
}

TEST_F(RenderPicture, AMapCameraIsShownByTheImageThatNamesItsTarget) {
    // The map camera looks down on a red box that the main camera cannot see.
    ASSERT_EQ(load(scene(R"(,
      {"name": "Map Camera", "position": [30, 20, 0], "rotation": [90, 0, 0],
       "components": {"Camera": {"orthographic": true, "orthographicSize": 3, "clearFlags": "SolidColor",
                                 "backgroundColor": [0, 1, 0], "targetTexture": "minimap"}}},
      {"name": "Target", "position": [30, 0, 0], "scale": [4, 1, 4],
       "components": {"MeshRenderer": {"color": [0.9, 0.1, 0.1]}}},
      {"name": "Canvas", "components": {"Canvas": {"referenceResolution": [0, 0]}}, "children": [
        {"name": "Minimap", "components": {
           "RectTransform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                             "sizeDelta": [80, 80], "anchoredPosition": [110, 60]},
           "Image": {"sprite": "minimap"}}}]})",
                         R"({"fog": {"enabled": false}})")),
              "");
    // Set before the draw that renders the map. The target is square like the 80 x 80 image that
    // shows it, so the box is not stretched.
    render->setTargetSize(64);
    PixelImage image = draw();
    // The image spans (110, 60) to (190, 140), so its centre is (150, 100). The camera sees 3
    // units each way, which is 40 pixels; the box reaches 2 units, about 27 pixels, from the
    // centre.
    glm::ivec4 centre(image.pixel(150, 100));
    EXPECT_TRUE(isRed(centre)) << "the map's centre shows the box: " << centre.r << " " << centre.g << " "
                               << centre.b;
    // This pixel is 32 to the left of the centre: past the box at 27, but within the round map's
    // radius of 40. The corner pixel below is about 54 away and so outside the circle.
    glm::ivec4 edge(image.pixel(118, 100)); // inside the round map, beyond the box
    EXPECT_TRUE(isGreen(edge)) << edge.r << " " << edge.g << " " << edge.b;
    EXPECT_TRUE(isBackground(glm::ivec4(image.pixel(112, 62))))
        << "the map is round: its corner shows the scene";
    // Far from the map, the screen must keep the main camera's blue; the map camera's green clear
    // belongs to its own target.
    EXPECT_TRUE(isBackground(glm::ivec4(image.pixel(100, 20))));
}

} // namespace
} // namespace tf::rendertest
