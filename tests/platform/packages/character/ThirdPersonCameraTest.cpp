// The orbit camera: it keeps in front of what stands between it and the robot, and the
// right stick and a finger dragged over the screen turn it round.
#include "CharacterFixture.h"

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/packages/character/ThirdPersonCamera.h"
#include "platform/ui/TouchControls.h"

namespace tf::chartest {
namespace {

class OrbitCamera : public CharacterScene {
  protected:
    Input input;
    ThirdPersonCamera* cam = nullptr;

    OrbitCamera() {
        world.addSystem(std::make_unique<InputSystem>(input));
        world.setInput(&input);
        Entity* e = world.createEntity("Camera");
        cam = e->addComponent<ThirdPersonCamera>();
        cam->target = robot;
        cam->pitch = 0;
        frames(2);
    }
    float distanceToTarget() const {
        return glm::length(cam->transform().position() - (robot->transform().position() + vec3(0, cam->height, 0)));
    }
};

TEST_F(OrbitCamera, StaysInFrontOfAWallBetweenItAndTheRobot) {
    EXPECT_NEAR(distanceToTarget(), cam->distance, 0.05f);
    EXPECT_NEAR(cam->transform().forward().z, 1, 1e-3f) << "behind the robot, looking where it looks";
    Entity* wall = world.createEntity("Wall");
    wall->transform().setPosition(vec3(0, 2, -3));
    wall->addComponent<BoxCollider>()->setSize(vec3(6, 4, 0.4f));
    frames(2);
    EXPECT_LT(distanceToTarget(), 3.0f - 0.2f + 0.05f);
    EXPECT_GT(cam->transform().position().z, -2.8f) << "the camera went through the wall";
    // The robot's own capsule never counts as a wall.
    EXPECT_GT(distanceToTarget(), 1.0f);
}

TEST_F(OrbitCamera, TheStickAndATouchDragTurnItRound) {
    float yaw = cam->yaw;
    input.setAxisFeed("Look X", 1);
    frames(10);
    input.setAxisFeed("Look X", 0);
    frames(1);
    EXPECT_GT(cam->yaw - yaw, 10.0f);

    // A finger that lands on none of the touch controls drags the view.
    TouchControls& touch = *world.createEntity("Touch")->addComponent<TouchControls>();
    vec2 screen(1280, 720);
    ASSERT_TRUE(touch.touchDown(7, vec2(900, 300), screen));
    ASSERT_TRUE(touch.touchMove(7, vec2(960, 300), screen));
    float dragX = 0;
    for (auto& [name, v] : touch.axisValues())
        if (name == "Touch Look X") dragX = v;
    EXPECT_FLOAT_EQ(dragX, 60);
    touch.consumeLook();
    yaw = cam->yaw;
    input.setAxisFeed("Touch Look X", dragX);
    frames(1);
    input.setAxisFeed("Touch Look X", 0);
    frames(1);
    EXPECT_NEAR(cam->yaw - yaw, dragX * cam->look.touchDegreesPerPixel, 1e-3f);
    for (auto& [name, v] : touch.axisValues())
        if (name == "Touch Look X") EXPECT_EQ(v, 0) << "the drag was counted twice";
}

} // namespace
} // namespace tf::chartest
