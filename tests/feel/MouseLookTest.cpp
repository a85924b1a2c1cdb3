// Looking round turns every form's view by the same degrees per pixel of mouse motion while
// the look button is held, scaled by the saved sensitivity and flipped by invert-Y; with the
// button up the mouse turns nothing.
#include "platform/input/Input.h"
#include "platform/packages/character/ThirdPersonCamera.h"
#include "player/LookSettings.h"
#include "LevelFixture.h"

namespace tf {
namespace {

class MouseLook : public testsupport::LevelFixture {
  protected:
    void SetUp() override {
        ShippedContent::SetUp();
        ASSERT_NO_FATAL_FAILURE(startLevel());
        calmEnemies();
    }
    /// The pose of the view of the form in play (its rig's entity).
    Entity* view(const char* rig) { return world().findByPath(rig); }
    static float pitchOf(const Entity& e) {
        vec3 f = e.transform().forward();
        return glm::degrees(std::asin(std::clamp(-f.y, -1.0f, 1.0f)));
    }
    /// Turns by a drag of (dx, dy) pixels in one frame with the look button held; the change
    /// of the view's heading and pitch.
    vec2 drag(const char* rig, float dx, float dy, bool held = true) {
        Entity* v = view(rig);
        float h0 = headingOf(*v), p0 = pitchOf(*v);
        if (held) host->input.mouseButtonEvent(MouseButton::Right, true);
        host->input.mouseMotion(dx, dy);
        frame();
        if (held) host->input.mouseButtonEvent(MouseButton::Right, false);
        float dh = std::fmod(headingOf(*v) - h0 + 540.0f, 360.0f) - 180.0f;
        vec2 out(dh, pitchOf(*v) - p0);
        frame();
        return out;
    }
};

TEST_F(MouseLook, EveryFormTurnsTheSameDegreesPerPixel) {
    const float perPixel = world().findComponent<ThirdPersonCamera>()->look.degreesPerPixel;
    struct Form {
        const char* name;
        const char* rig;
    } forms[] = {{"robot", "Player Cameras/Robot View"},
                 {"car", "Player Cameras/Car View"},
                 {"flying car", "Player Cameras/Flyer View/Eye"}};
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        if (std::string(f.name) == "car") {
            tx->TransformCarButton();
            runFor(6.0f); // done, and the car at rest on its wheels
        } else if (std::string(f.name) == "flying car") {
            tx->TransformFlyingButton();
            runFor(5.0f);
        }
        ASSERT_TRUE(view(f.rig)->activeInHierarchy());
        vec2 small = drag(f.rig, 40, 0);
        vec2 large = drag(f.rig, 200, 0);
        EXPECT_NEAR(small.x, 40 * perPixel, 0.5f);
        EXPECT_NEAR(large.x, 200 * perPixel, 1.0f) << "a long drag turns as far per pixel as a short one";
        vec2 none = drag(f.rig, 200, 0, false);
        EXPECT_NEAR(none.x, 0, 0.5f) << "without the look button the mouse turns nothing";
        vec2 up = drag(f.rig, 0, -40);
        EXPECT_LT(up.y, -40 * perPixel * 0.8f) << "moving the mouse up looks up";
    }
}

TEST_F(MouseLook, TheSavedSensitivityScalesAndInvertFlips) {
    const char* rig = "Player Cameras/Robot View";
    const float perPixel = world().findComponent<ThirdPersonCamera>()->look.degreesPerPixel;
    store->setFloat(kLookSensitivityKey, 2.0f);
    store->setInt(kInvertLookKey, 1);
    world().findComponent<LookSettings>()->Refresh();
    runFor(0.6f);
    EXPECT_NEAR(drag(rig, 40, 0).x, 80 * perPixel, 0.5f);
    EXPECT_GT(drag(rig, 0, -20).y, 0) << "inverted: moving the mouse up looks down";
}

} // namespace
} // namespace tf
