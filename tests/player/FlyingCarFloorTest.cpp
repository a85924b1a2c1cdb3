// Below height -20 the flying car asks the transformation controller to turn it back into
// the car in every frame it stays there, and never above. While the game has no controller
// of its own yet, a stand-in of that name counts the calls.
#include "FlyingCarScene.h"

#include "platform/core/Reflection.h"

namespace tf::flighttest {
namespace {

class FloorProbe : public Component {
  public:
    int calls = 0;
    void TransformCarFromFlyingCarButtonAuto() { ++calls; }
};

class FlyingCarFloor : public FlyingCarScene {};

TEST_F(FlyingCarFloor, AsksForTheCarEveryFrameBelowMinus20) {
    if (TypeRegistry::instance().byName("TransformObject"))
        GTEST_SKIP() << "the game's own transformation controller is tested with its switches";
    registerComponent<FloorProbe, Component>("TransformObject", [](TypeBuilder<FloorProbe>& t) {
        t.op("TransformCarFromFlyingCarButtonAuto", &FloorProbe::TransformCarFromFlyingCarButtonAuto);
    });
    load(craftJson("[0, -19.5, 0]", true) + R"(, {"name": "Changer", "components": {"TransformObject": {}}})");
    auto& probe = *find("Changer")->getComponent<FloorProbe>();
    frames(5);
    EXPECT_EQ(probe.calls, 0) << "above -20";
    // Falling on (gravity, no lift while the craft is on the ground): one call a frame.
    int below = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        if (find("Craft")->transform().position().y < -20.f) ++below;
        ASSERT_EQ(probe.calls, below) << "frame " << i;
    }
    EXPECT_GT(below, 40);
}

} // namespace
} // namespace tf::flighttest
