// The chase camera finds the car tagged "PlayerCar" once it shows and rides behind it.
#include "CarArena.h"

#include "platform/core/World.h"
#include "platform/packages/vehicle/CarChaseCamera.h"

namespace tf::cartest {
namespace {

class CarChaseCameraTest : public CarYard {};

TEST_F(CarChaseCameraTest, WaitsForThePlayerCarThenRidesBehindIt) {
    std::string carDoc = carJson("Car", "[0, 1.2, 0]", 90);
    carDoc.insert(1, R"("tag": "PlayerCar", "active": false, )");
    load(yard(carDoc + R"(, {"name": "Camera", "position": [0, 20, 0], "components": {"CarChaseCamera": {}}})", false));
    auto& cam = *find("Camera")->getComponent<CarChaseCamera>();
    runFor(0.5f);
    EXPECT_FALSE(cam.Target) << "the car is hidden";
    find("Car")->setActive(true);
    runFor(3);
    ASSERT_EQ(cam.Target.get(), find("Car"));
    const Transform& car = find("Car")->transform();
    const vec3 p = cam.transform().position();
    // Heading +x: the camera sits on the -x side, above, looking towards the car.
    EXPECT_NEAR(p.x, car.position().x - cam.distance, 0.5f);
    EXPECT_NEAR(p.y, car.position().y + cam.height, 0.5f);
    EXPECT_GT(glm::dot(cam.transform().forward(), vec3(1, 0, 0)), 0.9f);
}

} // namespace
} // namespace tf::cartest
