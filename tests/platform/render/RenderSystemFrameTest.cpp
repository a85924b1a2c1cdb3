// The render system's frame, built from scenes without a GL context.
#include "RenderSceneSupport.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Log.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/render/SceneLook.h"

#include <gmock/gmock.h>

namespace tf::rendertest {
namespace {

// The frame holds the engine's world mirrored in z (the renderer is right-handed).
glm::vec3 translationOf(const DrawItem& item) {
    // glm matrices are indexed by column, so the fourth column holds the translation. An entity
    // placed at z = 3 therefore reads back here as z = -3.
    return glm::vec3(item.model[3]);
}

// Each test gets a new fixture object, and with it its own world and render system, so materials,
// meshes and named targets do not carry over between tests. No test here attaches a window:
// buildFrame alone must give the frame.
class RenderFrameTest : public ::testing::Test, public RenderScene {
  protected:
    const RenderMaterial& materialOf(const DrawItem& item) {
        // An id unknown to the library gives null. That is reported as a failure, but the test
        // goes on, because a function that returns a value cannot use ASSERT. The static fallback
        // keeps the returned reference valid after the call.
        const RenderMaterial* m = render->materials().get(item.material);
        EXPECT_NE(m, nullptr);
        static const RenderMaterial none;
        return m ? *m : none;
    }
};

// Eight renderers go in and four come out, in scene order, so items 0 to 3 are Red, Red Too, Glow
// and Marker. The dropped ones each have a different reason: Off is disabled, Hidden is inactive,
// Child sits under an inactive parent, and Invisible has alpha 0.
TEST_F(RenderFrameTest, VisibleMeshRenderersBecomeDrawItems) {
    ASSERT_EQ(load(R"({"entities": [
      {"name": "Red", "position": [1, 2, 3], "scale": [2, 2, 2],
       "components": {"MeshRenderer": {"mesh": "Box", "color": [1, 0, 0]}}},
      {"name": "Red Too", "position": [0, 0, 9],
       "components": {"MeshRenderer": {"mesh": "Sphere", "color": "#ff0000"}}},
      {"name": "Glow", "components": {"MeshRenderer": {"mesh": "Cone", "color": [0, 0, 1], "emissive": [0, 1, 0],
                                                      "unlit": true, "castShadows": false}}},
      {"name": "Marker", "components": {"MeshRenderer": {"minimapOnly": true}}},
      {"name": "Off", "components": {"MeshRenderer": {"enabled": false}}},
      {"name": "Hidden", "active": false, "components": {"MeshRenderer": {}}},
      {"name": "Parent", "active": false, "children": [{"name": "Child", "components": {"MeshRenderer": {}}}]},
      {"name": "Invisible", "components": {"MeshRenderer": {"color": [1, 1, 1, 0]}}}
    ]})"),
              "");
    const RenderFrame& f = render->buildFrame(world);
    ASSERT_EQ(f.items.size(), 4u) << "disabled, inactive and fully transparent renderers are left out";

    const DrawItem& red = f.items[0];
    EXPECT_EQ(red.mesh, render->meshes().box());
    EXPECT_EQ(translationOf(red), glm::vec3(1, 2, -3));
    // With no rotation, the first diagonal element is the x scale itself. Mirroring z must not
    // change it or flip its sign.
    EXPECT_FLOAT_EQ(red.model[0][0], 2.0f);
    EXPECT_EQ(materialOf(red).albedo, glm::vec3(1, 0, 0));
    EXPECT_EQ(red.layers, 1u);
    EXPECT_TRUE(red.castsShadow);

    EXPECT_EQ(f.items[1].mesh, render->meshes().sphere());
    // One colour is written as [1, 0, 0] and the other as "#ff0000". Both parse to the same value,
    // so both items must carry the same material id; the renderer can then batch them.
    EXPECT_EQ(f.items[1].material, red.material) << "materials are shared by value";

    const DrawItem& glow = f.items[2];
    EXPECT_EQ(glow.mesh, render->meshes().cone());
    EXPECT_NE(glow.material, red.material);
    EXPECT_TRUE(materialOf(glow).unlit);
    EXPECT_EQ(materialOf(glow).emissive, glm::vec3(0, 1, 0));
    EXPECT_FALSE(glow.castsShadow);

    // Layers are bits: 1 for ordinary items, 2 for markers. A camera with mask 1 skips this item
    // (1 & 2 is 0), while a map camera with mask 3 sees both kinds.
    EXPECT_EQ(f.items[3].layers, 2u) << "map markers are for map cameras only";
    EXPECT_FALSE(f.items[3].castsShadow);

    // The next frame reuses what the first one made.
    size_t materials = render->materials().count(), meshes = render->meshes().count();
    // The counts are taken before this second build. An unchanged scene must add nothing to either
    // library, or both would grow with every frame.
    render->buildFrame(world);
    EXPECT_EQ(render->materials().count(), materials);
    EXPECT_EQ(render->meshes().count(), meshes);
}

// The expected order is Map (-1), Main (no depth given), then Hud (5), although Hud comes first in
// the document. Off is disabled and must not take a place in the list, which is why three cameras
// are expected from four.
TEST_F(RenderFrameTest, CamerasComeInDepthOrderWithTheirSettings) {
    ASSERT_EQ(load(R"({"entities": [
      {"name": "Hud", "position": [0, 0, 0],
       "components": {"Camera": {"depth": 5, "clearFlags": "DepthOnly", "viewport": [0.75, 0, 0.25, 0.5]}}},
      {"name": "Main", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": {"Camera": {"fieldOfView": 40, "nearClipPlane": 0.5, "farClipPlane": 80,
                                 "clearFlags": "SolidColor", "backgroundColor": [0.1, 0.2, 0.3]}}},
      {"name": "Map", "position": [0, 50, 0], "rotation": [90, 0, 0],
       "components": {"Camera": {"orthographic": true, "orthographicSize": 20, "depth": -1,
                                 "targetTexture": "minimap"}}},
      {"name": "Off", "components": {"Camera": {"enabled": false, "depth": 1}}}
    ]})"),
              "");
    const RenderFrame& f = render->buildFrame(world);
    ASSERT_EQ(f.cameras.size(), 3u);

    const RenderCamera& map = f.cameras[0];
    EXPECT_EQ(map.projection, RenderProjection::Orthographic);
    EXPECT_FLOAT_EQ(map.orthoSize, 20.0f);
    EXPECT_NE(map.target, kScreen);
    // Asking again by the same name must return the id the camera already holds. An image in the
    // UI finds the camera's picture through this name.
    EXPECT_EQ(map.target, render->targetNamed("minimap")) << "one target per name";
    // Naming a target texture is what sets this camera apart from Main: its mask is 1 | 2 = 3, and
    // it gets no fog.
    EXPECT_EQ(map.layerMask, 3u) << "map cameras see the world and the markers";
    EXPECT_FALSE(map.fog);

    const RenderCamera& main = f.cameras[1];
    EXPECT_EQ(main.projection, RenderProjection::Perspective);
    EXPECT_FLOAT_EQ(main.fovDegrees, 40.0f);
    EXPECT_FLOAT_EQ(main.nearPlane, 0.5f);
    EXPECT_FLOAT_EQ(main.farPlane, 80.0f);
    EXPECT_EQ(main.clear, RenderClear::Color);
    // Compared with a tolerance because 0.2 has no exact binary form and may be rounded on its way
    // from the document.
    EXPECT_NEAR(main.clearColor.g, 0.2f, 1e-6f);
    EXPECT_EQ(main.target, kScreen);
    EXPECT_EQ(main.layerMask, 1u);
    EXPECT_EQ(main.position, glm::vec3(1, 2, -3));
    // Turned 90 degrees to the right it looks along +x, which the renderer's cameras do
    // down their -Z.
    glm::vec3 look = main.rotation * glm::vec3(0, 0, -1);
    EXPECT_NEAR(look.x, 1.0f, 1e-5f);
    EXPECT_NEAR(look.z, 0.0f, 1e-5f);

    // The scene measures the viewport's y from the bottom and the frame from the top. With y = 0
    // and height 0.5 the frame's y is 1 - 0 - 0.5 = 0.5; x and the two sizes stay as they are.
    const RenderCamera& hud = f.cameras[2];
    EXPECT_EQ(hud.clear, RenderClear::DepthOnly);
    // Bottom-right quarter: from the top-left corner that starts half-way down.
    EXPECT_EQ(hud.viewport, glm::vec4(0.75f, 0.5f, 0.25f, 0.5f));
}

// The frame still gets one camera, so the screen is cleared and does not keep old contents. Its
// layer mask is 0, which matches no item, so the box in this scene is not drawn.
TEST_F(RenderFrameTest, WithoutACameraTheScreenIsClearedToBlack) {
    ASSERT_EQ(load(R"({"entities": [{"name": "Box", "components": {"MeshRenderer": {}}}]})"), "");
    const RenderFrame& f = render->buildFrame(world);
    ASSERT_EQ(f.cameras.size(), 1u);
    EXPECT_EQ(f.cameras[0].clear, RenderClear::Color);
    EXPECT_EQ(f.cameras[0].clearColor, glm::vec3(0));
    EXPECT_EQ(f.cameras[0].layerMask, 0u);
}

// Scene order decides, not brightness: Off comes first but is disabled, and Second is brighter
// than Sun (3 against 0.7) but comes later.
TEST_F(RenderFrameTest, TheFirstEnabledLightIsTheSun) {
    ASSERT_EQ(load(R"({"entities": [
      {"name": "Off", "components": {"Light": {"enabled": false, "intensity": 9}}},
      {"name": "Sun", "rotation": [90, 0, 0], "components": {"Light": {"color": [1, 0.5, 0], "intensity": 0.7,
                                                                    "shadows": false}}},
      {"name": "Second", "components": {"Light": {"intensity": 3}}}
    ]})"),
              "");
    const RenderFrame& f = render->buildFrame(world);
    // An unrotated light shines along +z, and a pitch of 90 degrees turns that to -y. Mirroring z
    // leaves y alone, so the sign is the same in the frame.
    EXPECT_NEAR(f.sun.direction.y, -1.0f, 1e-5f) << "pitched down 90 degrees it shines straight down";
    EXPECT_FLOAT_EQ(f.sun.intensity, 0.7f);
    EXPECT_EQ(f.sun.color, glm::vec3(1, 0.5f, 0));
    EXPECT_FALSE(f.sun.shadows);

    // Loading as scene 0 again replaces the entities. The next frame must fall back to the default
    // direction and not keep the previous scene's sun.
    ASSERT_EQ(load(R"({"entities": []})"), "");
    EXPECT_EQ(render->buildFrame(world).sun.direction, SunLight{}.direction) << "no light: the default sun";
}

// playOnAwake is off and the particles are emitted by hand, so the count is exact. The radius of 0
// starts them all at the emitter, and as the world is not updated before the frame is built, they
// are still there.
TEST_F(RenderFrameTest, ParticlesOfPlayingSystemsAreDrawnWhereTheyAre) {
    ASSERT_EQ(load(R"({"entities": [
      {"name": "Smoke", "position": [0, 0, 4], "components": {"ParticleSystem": {
         "playOnAwake": false, "startSize": 0.5, "startColor": [1, 0, 0, 0.5], "shapeRadius": 0}}},
      {"name": "Off", "components": {"ParticleSystem": {"enabled": false}}}
    ]})"),
              "");
    auto* smoke = world.findByPath("Smoke")->getComponent<ParticleSystem>();
    smoke->emit(3);
    const RenderFrame& f = render->buildFrame(world);
    ASSERT_EQ(f.particles.size(), 3u);
    for (const RenderParticle& p : f.particles) {
        EXPECT_NEAR(p.position.z, -4.0f, 1e-4f);
        EXPECT_FLOAT_EQ(p.size, 0.5f);
        EXPECT_EQ(p.color, glm::vec4(1, 0, 0, 0.5f));
    }
}

// The document leaves out the sky's bottom colour and any fog colour. The first must keep its
// default, and the second is taken from the horizon.
TEST_F(RenderFrameTest, TheSceneSettingsGiveSkyFogAndAmbient) {
    ASSERT_EQ(load(R"({"settings": {"sky": {"top": "#000080", "horizon": [1, 1, 0]},
                                    "fog": {"start": 10, "end": 20}, "ambient": [0.5, 0.5, 0.5]},
                       "entities": []})"),
              "");
    const RenderFrame& f = render->buildFrame(world);
    // The hex pair 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(f.sky.top.b, 128 / 255.0f, 1e-5f);
    EXPECT_EQ(f.sky.bottom, SkyGradient{}.bottom);
    EXPECT_EQ(f.fog.color, glm::vec3(1, 1, 0)) << "the fog takes the horizon's colour";
    EXPECT_FLOAT_EQ(f.fog.start, 10.0f);
    EXPECT_FLOAT_EQ(f.fog.end, 20.0f);
    EXPECT_EQ(f.ambient, glm::vec3(0.5f));

    ASSERT_EQ(load(R"({"entities": []})"), "");
    EXPECT_EQ(render->buildFrame(world).fog.end, FogSettings{}.end)
        << "the next scene starts from the defaults";
}

TEST_F(RenderFrameTest, TheActivePlacesAtmosphereOutranksTheSceneSettings) {
    ASSERT_EQ(load(R"({"settings": {"sky": {"top": "#000080"}, "fog": {"start": 10, "end": 20}},
                       "entities": [
      {"name": "Harbour", "active": false, "components": {"Atmosphere": {"skyTop": [1, 0, 0], "skyHorizon": [0, 1, 0],
        "fogStart": 30, "fogEnd": 60, "ambient": [0.2, 0.2, 0.2]}}},
      {"name": "Pass", "components": {"Atmosphere": {"skyHorizon": [0, 0, 1], "fogColor": [1, 1, 1]}}}]})"),
              "");
    RenderFrame f = render->buildFrame(world);
    EXPECT_EQ(f.fog.color, glm::vec3(1, 1, 1)) << "its own fog colour";
    EXPECT_EQ(f.sky.horizon, glm::vec3(0, 0, 1));

    world.findByPath("Pass")->setActive(false);
    world.findByPath("Harbour")->setActive(true);
    f = render->buildFrame(world);
    EXPECT_EQ(f.sky.top, glm::vec3(1, 0, 0));
    EXPECT_EQ(f.fog.color, glm::vec3(0, 1, 0)) << "without one, the horizon's";
    EXPECT_FLOAT_EQ(f.fog.start, 30.0f);
    EXPECT_FLOAT_EQ(f.fog.end, 60.0f);
    EXPECT_EQ(f.ambient, glm::vec3(0.2f));

    world.findByPath("Harbour")->setActive(false);
    f = render->buildFrame(world);
    EXPECT_NEAR(f.sky.top.b, 128 / 255.0f, 1e-5f) << "no place in play: the scene's own look";
    EXPECT_FLOAT_EQ(f.fog.end, 20.0f);

    EXPECT_THAT(load(R"({"entities": [{"name": "Dusk", "components": {"Atmosphere": {"fogStart": 50, "fogEnd": 40}}}]})"),
                testing::HasSubstr("fogEnd must lie beyond fogStart"));
}

// Each case holds one bad value, and all fields are then compared with the defaults. In the fog
// case with start 50 and end 10 both numbers are well formed but in the wrong order, and both must
// return to their defaults, not just the end that the warning names.
TEST(SceneLook, BadValuesKeepTheDefaultWithOneWarningNamingTheField) {
    struct Case {
        const char* settings;
        const char* field;
    } cases[] = {
        {R"({"sky": {"top": "blue"}})", "settings.sky.top"},
        {R"({"sky": 3})", "settings.sky: expected an object"},
        {R"({"fog": {"start": "far"}})", "settings.fog.start"},
        {R"({"fog": {"start": 50, "end": 10}})", "settings.fog.end"},
        {R"({"fog": {"enabled": 1}})", "settings.fog.enabled"},
        {R"({"ambient": [1, 2]})", "settings.ambient"},
    };
    const SceneLook defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // Made anew for each case, so the count of exactly one warning below belongs to this case
        // alone.
        LogCapture log;
        SceneLook look = readSceneLook(Json::parse(c.settings), "yard");
        EXPECT_EQ(log.count("scene 'yard': "), 1);
        EXPECT_TRUE(log.contains(c.field));
        EXPECT_EQ(look.sky.top, defaults.sky.top);
        EXPECT_EQ(look.fog.start, defaults.fog.start);
        EXPECT_EQ(look.fog.end, defaults.fog.end);
        EXPECT_TRUE(look.fog.enabled);
        EXPECT_EQ(look.ambient, defaults.ambient);
    }
}

} // namespace
} // namespace tf::rendertest
