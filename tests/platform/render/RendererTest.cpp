// Renders small frames offscreen and checks the pixels and the per-frame counts.
#include "platform/render/Renderer.h"
#include "TestWindow.h"
#include "platform/core/Log.h"
#include "platform/render/DemoScene.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"

#include <SDL.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <memory>

namespace tf {
namespace {

// Passes hand-built frames straight to the renderer, with no world or scene loading, then checks
// the captured pixels and the renderer's counts. Most tests extend the frame from plainFrame()
// with items that refer to meshes and materials by id, and draw() renders and captures it. The
// window is shared by the suite, while the renderer and both libraries are new for each test, so
// ids, warnings and counts start afresh. Other tests here cover the window's UI and events, and
// the writing of pictures to disk.
constexpr int kWidth = 160, kHeight = 120;

class RendererTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        window_ = rendertest::openTestWindow("render test", kWidth, kHeight, &whyNot_).release();
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }

    void SetUp() override {
        // After a skip renderer_ stays null, which is harmless because the test body does not run.
        if (!window_) GTEST_SKIP() << "no GL context can be made here: " << whyNot_;
        // The renderer is given the fixture's own libraries and keeps reading from them: tests add
        // meshes and materials after this point and expect them to be drawn.
        renderer_ = std::make_unique<Renderer>(meshes_, materials_);
        ASSERT_TRUE(renderer_->init());
    }

    // A camera at the origin looking down -Z over a flat blue background, shadows off.
    RenderFrame plainFrame() const {
        // Shadows and fog are off because both would change the colours that the tests compare. A
        // test that needs one switches it back on in its own copy.
        RenderFrame f;
        RenderCamera c;
        c.clear = RenderClear::Color;
        c.clearColor = {0.0f, 0.0f, 1.0f};
        // The distances in the far plane test are chosen around this value.
        c.farPlane = 50.0f;
        f.cameras.push_back(c);
        f.sun.direction = {0.0f, 0.0f, -1.0f}; // from behind the camera onto what it sees
        f.sun.shadows = false;
        f.fog.enabled = false;
        return f;
    }

    // A matte ground seen from above, lit from the side and casting shadows.
    RenderFrame groundInTheSun() {
        RenderMaterial matte;
        matte.albedo = glm::vec3(0.8f);
        matte.specular = 0.0f;
        MaterialId ground = materials_.add("matte ground", matte);
        RenderFrame f = plainFrame();
        f.cameras[0] = RenderCamera::lookingAt({0.0f, 12.0f, 8.0f}, {0.0f, 0.0f, 0.0f});
        f.cameras[0].farPlane = 50.0f;
        f.sun.shadows = true;
        f.sun.direction = {0.7f, -1.0f, 0.2f};
        f.sun.shadowDistance = 40.0f;
        f.items.push_back({meshes_.plane(), ground, glm::scale(glm::mat4(1.0f), glm::vec3(20.0f, 1.0f, 20.0f))});
        return f;
    }

    MaterialId matteRed() {
        RenderMaterial m;
        m.albedo = {0.9f, 0.1f, 0.1f};
        // The sun shines from behind the camera, so a highlight would land on the face being
        // checked and add white, pushing green and blue towards the limits of isRed.
        m.specular = 0.0f;
        return materials_.add("red", m);
    }

    PixelImage draw(const RenderFrame& frame) {
        // The drawable size is in pixels and can differ from the window's size in units on a
        // high-density display. Rendering and capture must use the same one.
        glm::ivec2 size = window_->drawableSize();
        renderer_->render(frame, size.x, size.y);
        return captureFramebuffer(size.x, size.y);
    }

    static glm::ivec4 centre(const PixelImage& image) {
        return glm::ivec4(image.pixel(image.width / 2, image.height / 2));
    }

    static Window* window_;
    static std::string whyNot_;
    MeshLibrary meshes_;
    MaterialLibrary materials_;
    // Declared after the two libraries it works from, so it is destroyed before them.
    std::unique_ptr<Renderer> renderer_;
};

Window* RendererTest::window_ = nullptr;
std::string RendererTest::whyNot_;

// Uses fixed limits, not ratios: the reds drawn here are either matte or unlit, so green and blue
// stay low.
bool isRed(const glm::ivec4& p) {
    return p.r > 120 && p.g < 60 && p.b < 60;
}
bool isClearBlue(const glm::ivec4& p) {
    return p.r < 10 && p.g < 10 && p.b > 245;
}

// The far plane is at 50. The box at 48 has its front well inside it and must be drawn, while the
// box at 60 has even its nearest side beyond it.
TEST_F(RendererTest, BoxIsDrawnOnlyInsideTheFarPlane) {
    struct Case {
        const char* name;
        float distance;
        bool drawn;
    } cases[] = {{"near", 3.0f, true}, {"just inside far", 48.0f, true}, {"beyond far", 60.0f, false}};
    MaterialId red = matteRed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFrame f = plainFrame();
        // Gives sizes 0.3, 4.8 and 6, so the centre pixel would be covered in each case and a blue
        // centre can only mean that the box was left out.
        float size = c.distance * 0.1f; // the same size on screen at every distance
        f.items.push_back(
            {meshes_.box(), red,
             glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -c.distance}), glm::vec3(size))});
        PixelImage image = draw(f);
        glm::ivec4 p = centre(image);
        if (c.drawn) {
            EXPECT_TRUE(isRed(p)) << p.r << " " << p.g << " " << p.b;
            EXPECT_EQ(renderer_->stats().mainDrawCalls, 1);
        } else {
            EXPECT_TRUE(isClearBlue(p)) << p.r << " " << p.g << " " << p.b;
            // The box must be counted as culled and cost no draw call; being clipped by the GPU
            // after a draw would give the same picture but fail here.
            EXPECT_EQ(renderer_->stats().culled, 1);
            EXPECT_EQ(renderer_->stats().mainDrawCalls, 0);
        }
        // Corners stay background either way.
        EXPECT_TRUE(isClearBlue(glm::ivec4(image.pixel(2, 2))));
    }
}

TEST_F(RendererTest, RenderScaleAndSmoothingShapeTheScreenPicture) {
    // A flat red square turned 30 degrees on blue: drawn at full size with one sample, every
    // pixel is one of the two colours; smoothing or stretching a smaller picture blends its edges.
    // A smaller picture is not smoothed as well: its stretch softens it already.
    struct Case {
        const char* name;
        float scale;
        int samples;
        glm::ivec2 drawnAt;
        bool blendedEdges;
        bool smoothed;
    } cases[] = {{"full size, no smoothing", 1.0f, 0, {kWidth, kHeight}, false, false},
                 {"full size, 4 samples", 1.0f, 4, {kWidth, kHeight}, true, true},
                 {"full size, 8 samples asked", 1.0f, 8, {kWidth, kHeight}, true, true},
                 {"half size", 0.5f, 0, {kWidth / 2, kHeight / 2}, true, false},
                 {"half size, 4 samples", 0.5f, 4, {kWidth / 2, kHeight / 2}, true, false}};
    RenderMaterial flat;
    flat.albedo = {1.0f, 0.0f, 0.0f};
    flat.unlit = true;
    MaterialId red = materials_.add("flat red", flat);
    renderer_->setSmoothingInSoftware(true); // the tests' rasterizer may well be one
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFrame f = plainFrame();
        f.renderScale = c.scale;
        f.antiAliasing = c.samples;
        f.items.push_back({meshes_.box(), red,
                           glm::rotate(glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -4.0f}),
                                       glm::radians(30.0f), glm::vec3(0, 0, 1))});
        PixelImage image = draw(f);
        const RenderStats& s = renderer_->stats();
        EXPECT_EQ(glm::ivec2(s.sceneWidth, s.sceneHeight), c.drawnAt);
        if (c.smoothed) {
            EXPECT_GE(s.samples, 2) << "the driver offers no smoothing";
            EXPECT_LE(s.samples, 4);
        } else {
            EXPECT_EQ(s.samples, 0);
        }
        // The picture covers the whole window whatever size it was drawn at.
        ASSERT_EQ(image.width, kWidth);
        EXPECT_TRUE(isRed(centre(image)));
        EXPECT_TRUE(isClearBlue(glm::ivec4(image.pixel(2, 2))));
        EXPECT_TRUE(isClearBlue(glm::ivec4(image.pixel(kWidth - 3, kHeight - 3))));
        int blended = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                glm::ivec3 p(glm::ivec4(image.pixel(x, y)));
                if (p != glm::ivec3(255, 0, 0) && p != glm::ivec3(0, 0, 255)) ++blended;
            }
        if (c.blendedEdges) {
            EXPECT_GT(blended, 20);
        } else {
            EXPECT_EQ(blended, 0);
        }
    }
}

TEST_F(RendererTest, ASoftwareRasterizerSmoothsOnlyWhenAsked) {
    RenderFrame f = plainFrame();
    f.antiAliasing = 4;
    f.items.push_back({meshes_.box(), matteRed(), glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -4.0f})});
    draw(f);
    const bool software = renderer_->softwareRasterizer();
    EXPECT_EQ(renderer_->smoothingDrawn(), !software);
    EXPECT_EQ(renderer_->stats().samples > 0, !software);
    renderer_->setSmoothingInSoftware(true);
    EXPECT_TRUE(renderer_->smoothingDrawn());
    draw(f);
    EXPECT_GE(renderer_->stats().samples, 2);
}

// Item i takes mesh i % 10 and material (i / 10) % 5, so item 37 has mesh 7 and material 3. Each
// run of 50 items goes through all 10 x 5 pairs once, and 500 items use each pair ten times. The
// renderer must gather these scattered repeats into 50 draws.
TEST_F(RendererTest, OneDrawCallPerMeshMaterialPair) {
    // Different shape parameters must give separate meshes: the ten shadow draws expected below
    // depend on ten distinct ids.
    const MeshId meshList[10] = {meshes_.box(),        meshes_.sphere(),
                                 meshes_.capsule(),    meshes_.cylinder(),
                                 meshes_.cone(),       meshes_.plane(),
                                 meshes_.sphere(6, 4), meshes_.cylinder(6),
                                 meshes_.cone(5),      meshes_.sphere(10, 8, false)};
    MaterialId materialList[5];
    // Greys from 0 to 0.8 in steps of 0.2, so that no two materials are equal.
    for (int i = 0; i < 5; ++i)
        materialList[i] = materials_.color("m" + std::to_string(i), glm::vec3(0.2f * i));
    RenderFrame f = plainFrame();
    f.sun.shadows = true;
    // Replaces the whole camera from plainFrame, including its far plane, which is why that is set
    // again. The view is high and far enough back to hold the full grid, as the test expects
    // nothing to be culled.
    f.cameras[0] = RenderCamera::lookingAt({0.0f, 40.0f, 30.0f}, {0.0f, 0.0f, 0.0f});
    f.cameras[0].farPlane = 200.0f;
    // 500 items on a 25 x 20 grid, in scene order that interleaves every pair.
    for (int i = 0; i < 500; ++i) {
        // i / 25 is an integer division that gives the row. The grid runs from -18 to 18 in x and
        // from -15 to 13.5 in z.
        glm::vec3 at(static_cast<float>(i % 25) * 1.5f - 18.0f, 0.5f,
                     static_cast<float>(i / 25) * 1.5f - 15.0f);
        f.items.push_back(
            {meshList[i % 10], materialList[(i / 10) % 5], glm::translate(glm::mat4(1.0f), at)});
    }
    draw(f);
    const RenderStats& s = renderer_->stats();
    EXPECT_EQ(s.culled, 0);
    EXPECT_EQ(s.instances, 500);
    EXPECT_EQ(s.mainDrawCalls, 50);
    EXPECT_EQ(s.shadowDrawCalls, 10); // depth only: one per mesh
}

TEST_F(RendererTest, ABoxShadowsTheGroundAtEveryFilter) {
    // The same view with and without the sun's shadow: the ground beside the box darkens.
    RenderFrame f = groundInTheSun();
    f.sun.shadows = false;
    f.items.push_back({meshes_.box(), f.items[0].material,
                       glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, 1.5f, 0.0f}), glm::vec3(2.0f))});
    const PixelImage lit = draw(f);
    for (int filter : {1, 4, 9}) {
        SCOPED_TRACE(filter);
        f.sun.shadows = true;
        f.shadowFilter = filter;
        const PixelImage shaded = draw(f);
        int darker = 0;
        for (int y = 0; y < lit.height; ++y)
            for (int x = 0; x < lit.width; ++x)
                darker += glm::ivec4(lit.pixel(x, y)).g - glm::ivec4(shaded.pixel(x, y)).g > 40;
        EXPECT_GT(darker, 120);
        EXPECT_LT(darker, lit.width * lit.height / 4);
    }
}

TEST_F(RendererTest, AKeptShadowMapShowsWhatAFreshOneWould) {
    // The shadow map is kept between frames and drawn again only round what changed: a box
    // that moves, a box that goes and one that stands still give the same picture as a
    // renderer drawing that frame first.
    RenderFrame f = groundInTheSun();
    auto boxAt = [&](float x, float z) {
        return DrawItem{meshes_.box(), f.items[0].material, glm::translate(glm::mat4(1.0f), {x, 1.5f, z})};
    };
    for (DrawItem box : {boxAt(-3.0f, 0.0f), boxAt(3.0f, -2.0f), boxAt(0.0f, 3.0f)})
        f.items.push_back(box);
    draw(f);
    EXPECT_TRUE(renderer_->stats().shadowWhole);
    draw(f);
    EXPECT_FALSE(renderer_->stats().shadowWhole);
    EXPECT_EQ(renderer_->stats().shadowDrawCalls, 0) << "nothing changed";
    f.items[1] = boxAt(-1.0f, 1.0f);
    f.items.pop_back();
    const PixelImage kept = draw(f);
    EXPECT_FALSE(renderer_->stats().shadowWhole);
    EXPECT_GT(renderer_->stats().shadowPatches, 0);
    Renderer fresh(meshes_, materials_);
    ASSERT_TRUE(fresh.init());
    glm::ivec2 size = window_->drawableSize();
    fresh.render(f, size.x, size.y);
    const PixelImage drawn = captureFramebuffer(size.x, size.y);
    int differ = 0;
    for (int y = 0; y < kept.height; ++y)
        for (int x = 0; x < kept.width; ++x)
            differ += glm::ivec4(kept.pixel(x, y)) != glm::ivec4(drawn.pixel(x, y));
    EXPECT_EQ(differ, 0);
}

// Of the 81 items, 40 lie ahead, 40 lie behind the camera, and one lies ahead but on layer 2. That
// last one must appear in neither count: it is not drawn, and it is not reported as culled.
TEST_F(RendererTest, CullingDropsItemsBehindTheCameraAndOtherLayers) {
    MaterialId grey = materials_.color("grey", glm::vec3(0.5f));
    RenderFrame f = plainFrame();
    for (int i = 0; i < 40; ++i) {
        float x = static_cast<float>(i % 10) - 4.5f;
        // i / 10 is an integer division that makes four rows of ten. Item 37 sits at x = 2.5, with
        // one box at z = -13 and its partner behind the camera at z = 8.
        f.items.push_back({meshes_.box(), grey, glm::translate(glm::mat4(1.0f), {x, 0.0f, -10.0f - i / 10})});
        f.items.push_back({meshes_.box(), grey, glm::translate(glm::mat4(1.0f), {x, 0.0f, 5.0f + i / 10})});
    }
    DrawItem minimapOnly{meshes_.box(), grey, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -8.0f})};
    minimapOnly.layers = 2;
    f.items.push_back(minimapOnly);
    // Layer 2 shares no bit with mask 1, so the marker is ignored although it is in plain view.
    f.cameras[0].layerMask = 1;
    draw(f);
    EXPECT_EQ(renderer_->stats().culled, 40);
    EXPECT_EQ(renderer_->stats().instances, 40);
}

// Both cameras belong to the same frame, so a single draw fills the screen and the map target, and
// each picture is then read back separately.
TEST_F(RendererTest, OrthographicCameraDrawsIntoARenderTarget) {
    RenderTargetId map = renderer_->createRenderTarget(64, 64);
    ASSERT_NE(map, kScreen);
    EXPECT_NE(renderer_->uiTexture(map), nullptr);
    MaterialId red = matteRed();
    RenderFrame f = plainFrame();
    RenderCamera top = RenderCamera::lookingAt({20.0f, 30.0f, 0.0f}, {20.0f, 0.0f, 0.0f});
    top.projection = RenderProjection::Orthographic;
    // The view reaches 5 units each way, so the 64 pixels cover 10 units, or 6.4 pixels per unit.
    // The box fills only a few pixels in the middle, and the corner keeps the green clear colour.
    top.orthoSize = 5.0f;
    top.clear = RenderClear::Color;
    top.clearColor = {0.0f, 1.0f, 0.0f};
    top.target = map;
    f.cameras.push_back(top);
    // Turned to shine down, because the map camera sees the box's top face, which the sun of
    // plainFrame would only graze.
    f.sun.direction = {0.0f, -1.0f, 0.0f};
    // Seen only from above: the screen camera looks the other way.
    f.items.push_back({meshes_.box(), red, glm::translate(glm::mat4(1.0f), {20.0f, 0.0f, 0.0f})});
    PixelImage screen = draw(f);
    PixelImage minimap = renderer_->capture(map);
    ASSERT_EQ(minimap.width, 64);
    EXPECT_TRUE(isRed(centre(minimap)))
        << centre(minimap).r << " " << centre(minimap).g << " " << centre(minimap).b;
    glm::ivec4 edge(minimap.pixel(1, 1));
    EXPECT_TRUE(edge.g > 245 && edge.r < 10) << edge.r << " " << edge.g << " " << edge.b;
    EXPECT_TRUE(isClearBlue(centre(screen)));
    // After this the id must no longer give a texture, so the UI cannot show a target that is
    // gone.
    renderer_->destroyRenderTarget(map);
    EXPECT_EQ(renderer_->uiTexture(map), nullptr);
}

// All the particles share one draw call however many there are. They stand one behind the other
// from 5 to 5.99 units away, so their white adds up at the centre.
TEST_F(RendererTest, ParticlesAreOneInstancedDraw) {
    RenderFrame f = plainFrame();
    for (int i = 0; i < 100; ++i)
        f.particles.push_back({{0.0f, 0.0f, -5.0f - 0.01f * i}, 1.0f, {1, 1, 1, 1}});
    PixelImage image = draw(f);
    EXPECT_EQ(renderer_->stats().particleDrawCalls, 1);
    EXPECT_EQ(renderer_->stats().particles, 100);
    glm::ivec4 p = centre(image);
    EXPECT_GT(p.r, 230);
    EXPECT_GT(p.g, 230);
    // Round, not square: the corner of the sprite's quad stays background.
    float px =
        static_cast<float>(kHeight) / (2.0f * std::tan(glm::radians(30.0f)) * 5.0f); // pixels per metre
    // The height of 120 pixels covers 2 * tan(30) * 5, about 5.77 units, which gives about 20.8
    // pixels per unit and a corner offset of 9. That point is inside the quad, whose half side is
    // 10.4, but about 12.7 pixels from the centre and so outside the circle.
    int corner = static_cast<int>(0.45f * px);
    EXPECT_TRUE(isClearBlue(glm::ivec4(image.pixel(kWidth / 2 + corner, kHeight / 2 + corner))));
}

// The two failures are handled differently: an item with an unknown mesh is left out, while a
// known mesh with an unknown material is still drawn in a substitute grey.
TEST_F(RendererTest, UnknownMeshesAndMaterialsAreSkippedWithOneWarning) {
    LogCapture log;
    RenderFrame f = plainFrame();
    f.items.push_back({9999, kNoMaterial, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -4.0f})});
    f.items.push_back({meshes_.box(), 777, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -4.0f})});
    // Drawn once before the frame that is checked, so that a warning repeated on every frame would
    // be counted twice.
    draw(f);
    PixelImage image = draw(f);
    EXPECT_EQ(log.count("unknown mesh"), 1);
    EXPECT_EQ(log.count("unknown material 777"), 1);
    EXPECT_EQ(renderer_->stats().mainDrawCalls, 1); // the box, in plain grey
    glm::ivec4 p = centre(image);
    // Grey means that red and green are nearly equal; the tolerance leaves room for the tint of
    // the light.
    EXPECT_NEAR(p.r, p.g, 20);
}

// The order matters: the scene is rendered first, the UI is drawn between beginUi and endUi on top
// of it, and the capture comes before the swap, while the back buffer still holds both.
TEST_F(RendererTest, UiDrawsOverTheFrame) {
    ASSERT_TRUE(window_->hasUi());
    EXPECT_NE(window_->uiFont(UiFont::Large), nullptr);
    window_->pollEvents();
    RenderFrame f = plainFrame();
    glm::ivec2 size = window_->drawableSize();
    renderer_->render(f, size.x, size.y);
    window_->beginUi();
    // The foreground draw list needs no ImGui window, so the square from (10, 10) to (40, 40) is
    // the only thing the UI adds.
    ImGui::GetForegroundDrawList()->AddRectFilled({10, 10}, {40, 40}, IM_COL32(255, 0, 0, 255));
    window_->endUi();
    PixelImage image = captureFramebuffer(size.x, size.y);
    EXPECT_TRUE(isRed(glm::ivec4(image.pixel(25, 25))));
    EXPECT_TRUE(isClearBlue(glm::ivec4(image.pixel(100, 100))));
    window_->swap();
}

TEST_F(RendererTest, MissingUiFontFallsBackToTheBuiltInOne) {
    LogCapture log;
    WindowOptions o;
    o.width = 64;
    o.height = 64;
    o.uiFontPath = "/nonexistent/font.ttf";
    o.uiBoldFontPath = "";
    {
        // Lives only inside this block, so the second window is closed before the shared one is
        // made current again.
        std::unique_ptr<Window> other = Window::open(o);
        ASSERT_NE(other, nullptr);
        ASSERT_TRUE(other->hasUi());
        EXPECT_NE(other->uiFont(UiFont::Large), nullptr);
        other->beginUi();
        ImGui::Text("still draws");
        other->endUi();
    }
    // SetUp creates a renderer without choosing a context, so later tests depend on the shared
    // window being current again.
    window_->makeCurrent();
    EXPECT_EQ(log.count("/nonexistent/font.ttf"), 1);
}

TEST_F(RendererTest, DeviceEventsComeOutAsPlainEvents) {
    // Empties the queue first; events left over from the window's creation or an earlier test
    // would upset the exact count of three below.
    window_->pollEvents();
    // Clearing the whole event first leaves the fields that are not set below at zero. SDL copies
    // the event when it is pushed, so a local variable is enough.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F12;
    e.key.keysym.scancode = SDL_SCANCODE_F12;
    e.key.keysym.mod = KMOD_LSHIFT;
    SDL_PushEvent(&e);
    SDL_Event t{};
    t.type = SDL_FINGERDOWN;
    t.tfinger.fingerId = 7;
    // SDL gives touch positions as fractions of the window from 0 to 1, and the test expects them
    // to come through unchanged.
    t.tfinger.x = 0.25f;
    t.tfinger.y = 0.75f;
    SDL_PushEvent(&t);
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    std::vector<WindowEvent> events = window_->pollEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, WindowEventType::KeyDown);
    EXPECT_EQ(events[0].key, "F12");
    EXPECT_TRUE(events[0].shift);
    EXPECT_EQ(events[1].type, WindowEventType::TouchDown);
    EXPECT_EQ(events[1].finger, 7);
    EXPECT_FLOAT_EQ(events[1].position.y, 0.75f);
    // Quit arrives as an ordinary event, last as it was pushed; polling leaves it to the caller to
    // act on it.
    EXPECT_EQ(events[2].type, WindowEventType::Quit);
}

TEST_F(RendererTest, DemoFrameMakesAPicture) {
    RenderFrame f = buildDemoFrame(meshes_, materials_, 0.5f);
    glm::ivec2 size = window_->drawableSize();
    renderer_->render(f, size.x, size.y);
    EXPECT_GT(renderer_->stats().shadowDrawCalls, 0);
    PixelImage image = captureFramebuffer(size.x, size.y);
    ASSERT_TRUE(writePng("/tmp/triform_render_demo.png", image));
    // Row 2 is near the top of the picture and the third row from the end is near the bottom, so a
    // picture stored upside down would fail both comparisons.
    glm::ivec4 sky(image.pixel(size.x / 2, 2));
    glm::ivec4 grass(image.pixel(4, size.y - 3));
    EXPECT_GT(sky.b, sky.r);     // blue above
    EXPECT_GT(grass.g, grass.b); // green below
    // Later frames reuse the uploaded meshes and stay the same size.
    std::size_t meshCount = meshes_.count();
    // Only the number of meshes is checked here, so the frame itself is dropped.
    buildDemoFrame(meshes_, materials_, 1.0f);
    EXPECT_EQ(meshes_.count(), meshCount);
}

TEST(Screenshot, UnwritablePathFailsWithALogLine) {
    LogCapture log;
    // A 4 x 4 picture with 4 bytes per pixel, 64 bytes in all. The pixel data is valid, so only
    // the path can make the write fail.
    std::vector<std::uint8_t> px(4 * 4 * 4, 255);
    // Ordinary files cannot be created under /proc, so this fails even for a user with full
    // rights.
    EXPECT_FALSE(writePng("/proc/triform/shot.png", 4, 4, px.data()));
    EXPECT_TRUE(log.contains("/proc/triform/shot.png"));
    // Here the folder can normally be written to, so the refusal has to come from the picture
    // having no pixels.
    EXPECT_FALSE(writePng("/tmp/empty.png", PixelImage{}));
}

} // namespace
} // namespace tf
