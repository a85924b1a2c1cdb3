// The shared car and flying car forms (content/templates) as a scene uses them: the car
// drives on the player's keys, the flying car climbs, flies ahead and spins its fans.
#include "FlyingCarScene.h"

#include "platform/packages/vehicle/RaycastCar.h"
#include "platform/physics/Rigidbody.h"
#include "player/HeliRotorController.h"
#include "player/HelicopterController.h"

#include <fstream>
#include <sstream>

namespace tf::flighttest {
namespace {

// Builds a scene from the two shared form templates over a wide ground and flies and drives them
// with simulated keys. The template files are read as text and pasted into one document, which is
// parsed and loaded into a fresh host. The single test runs the car first and the flying car
// second, in the same world, so both are simulated throughout.
std::string templateText(const std::string& name) {
    std::ifstream in(std::filesystem::path(TRIFORM_SOURCE_DIR) / "content/templates" / (name + ".json"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class FormTemplatesTest : public FlyingCarScene {
  protected:
    void loadForms() {
        makeHost();
        const std::string doc = R"({"templates": {"PlayerCar": )" + templateText("PlayerCar") +
                                R"(, "PlayerFlyCar": )" + templateText("PlayerFlyCar") + R"(},
          "entities": [
            {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0], "scale": [400, 1, 400],
             "components": {"BoxCollider": {}}},
            {"name": "Car", "template": "PlayerCar", "position": [0, 0.8, 0],
             "overrides": {"Look/Body": {"components": {"MeshRenderer": {"color": "#3d7bd9"}}}}},
            {"name": "Fly Car", "template": "PlayerFlyCar", "position": [60, 3, 0]}
          ]})";
        loadText(doc, -1, "forms.json");
    }
};

TEST_F(FormTemplatesTest, CarDrivesOnTheKeysAndTheFlyingCarClimbsAndFliesAhead) {
    loadForms();
    frames(50);
    RaycastCar& car = part<RaycastCar>("Car");
    ASSERT_TRUE(car.driving());
    EXPECT_EQ(find("Car")->tag(), "PlayerCar");
    host->input.keyEvent(Key::W, true);
    frames(150);
    EXPECT_GT(car.forwardSpeed(), 8.f);
    EXPECT_GT(find("Car")->transform().position().z, 10.f);
    host->input.keyEvent(Key::W, false);

    // The flying car: pulling back on "Vert" raises the engine force, and with it the craft.
    HelicopterController& h = part<HelicopterController>("Fly Car");
    EXPECT_EQ(host->world.findWithTag("PlayerFlyCar"), find("Fly Car/Follow Point"));
    const vec3 start = find("Fly Car")->transform().position();
    host->input.keyEvent(Key::S, true);
    frames(40);
    host->input.keyEvent(Key::S, false);
    frames(200);
    EXPECT_GT(h.EngineForce(), 20.f);
    const vec3 now = find("Fly Car")->transform().position();
    EXPECT_GT(now.y, start.y + 20.f) << "climbed";
    EXPECT_GT(now.z, start.z + 30.f) << "pushed ahead all along";
    EXPECT_GT(part<HeliRotorController>("Fly Car/Pod FL/Fan").RotarSpeed(), 1500.f);
    EXPECT_GT(part<HeliRotorController>("Fly Car/Pod RR/Fan").RotarSpeed(), 0.f);
}

} // namespace
} // namespace tf::flighttest
