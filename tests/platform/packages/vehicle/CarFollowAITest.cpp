// The follow-AI drives a car over the navigation mesh to its target, round a wall in the way,
// and its speed setting holds the car back.
#include "CarArena.h"

#include "platform/core/World.h"
#include "platform/packages/vehicle/CarFollowAI.h"

#include <cmath>

namespace tf::cartest {
namespace {

// Both tests load a yard with an AI car and a bare entity named Goal, then step it frame by frame,
// because the path taken and the peak speed can't be read from the end state.
class CarFollowAITest : public CarYard {
  protected:
    // Leaves out y, since the car's origin rides above the goal's height of 0 and would lengthen
    // the distance.
    static float flat(const vec3& a, const vec3& b) { return glm::length(vec2(a.x - b.x, a.z - b.z)); }
};

TEST_F(CarFollowAITest, DrivesRoundTheWallToItsTargetAndStopsShortOfIt) {
    const std::string ai = R"(, "CarFollowAI": {"Target": "Goal", "stoppingDistance": 5})";
    load(yard(carJson("Car", "[0, 1.2, -20]", 0, ai) + R"(, {"name": "Goal", "position": [0, 0, 20]})", true));
    RaycastCar& c = car();
    auto& ai_ = *c.getComponent<CarFollowAI>();
    const vec3 goal = find("Goal")->transform().position();
    bool arrived = false;
    float widest = 0;
    for (int i = 0; i < int(40 / kDt) && !arrived; ++i) {
        frame();
        const vec3 p = c.entity().transform().position();
        // Start and goal both have x = 0, so the straight line between them crosses the wall; the
        // car's centre must stay outside this box on every frame until it arrives.
        ASSERT_FALSE(std::abs(p.x) < 10.9f && std::abs(p.z) < 1.4f) << "drove into the wall at " << p.x << ", " << p.z;
        widest = std::max(widest, std::abs(p.x));
        arrived = ai_.arrived();
    }
    ASSERT_TRUE(arrived) << "ended at " << c.entity().transform().position().x << ", "
                         << c.entity().transform().position().z;
    EXPECT_GT(widest, 10.f) << "went round an end of the wall";
    EXPECT_LE(flat(c.entity().transform().position(), goal), 5.f);
    runFor(3);
    EXPECT_LT(std::abs(c.forwardSpeed()), 0.5f) << "parks once there";
    // Arrival may be reported at 5 m, so stopping may use up at most 3.5 m more.
    EXPECT_GT(flat(c.entity().transform().position(), goal), 1.5f) << "without running the target over";
}

TEST_F(CarFollowAITest, SpeedSettingCapsTheCarsSpeed) {
    const std::string ai = R"(, "CarFollowAI": {"Target": "Goal"})";
    load(yard(carJson("Car", "[0, 1.2, -50]", 0, ai) + R"(, {"name": "Goal", "position": [0, 0, 55]})", false));
    RaycastCar& c = car();
    host->world.call(*c.getComponent<CarFollowAI>(), "setSpeed", Arg(0.3f));
    float fastest = 0;
    for (int i = 0; i < int(8 / kDt); ++i) {
        frame();
        fastest = std::max(fastest, c.forwardSpeed());
    }
    // A car that never set off would pass the upper bound alone; this lower one shows that it
    // drove.
    EXPECT_GT(fastest, 0.2f * c.topSpeed);
    EXPECT_LT(fastest, 0.3f * c.topSpeed + 1.5f);

    c.getComponent<CarFollowAI>()->speed = 0;
    runFor(4);
    EXPECT_LT(std::abs(c.forwardSpeed()), 0.3f) << "a speed of 0 parks the car";
}

} // namespace
} // namespace tf::cartest
