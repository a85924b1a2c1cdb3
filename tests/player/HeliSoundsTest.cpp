// The rig's engine sound follows its engine force: louder and higher as it runs up.
#include "FlyingCarScene.h"

#include "platform/audio/AudioSource.h"
#include "platform/packages/helicopter/HelicopterRig.h"
#include "platform/physics/Rigidbody.h"
#include "player/HeliSounds.h"

namespace tf::flighttest {
namespace {

class HeliSoundsTest : public FlyingCarScene {};

TEST_F(HeliSoundsTest, VolumeAndPitchFollowTheRigsEngineForce) {
    load(R"({"name": "Rig", "position": [0, 20, 0], "components": {
               "Rigidbody": {"mass": 3}, "BoxCollider": {},
               "HelicopterRig": {"maxEngineForce": 16, "spoolRate": 8}},
             "children": [{"name": "Sound", "components": {"AudioSource": {"loop": true}, "HeliSounds": {}}}]})");
    auto& rig = part<HelicopterRig>("Rig");
    auto& sound = part<AudioSource>("Rig/Sound");
    EXPECT_EQ(part<HeliSounds>("Rig/Sound")._heli.get(), find("Rig"));
    frames(25); // half a second at 8 per second: 4 of 16
    EXPECT_NEAR(rig.engineForce(), 4.f, 0.2f);
    EXPECT_NEAR(sound.volume(), 0.25f, 0.02f);
    EXPECT_NEAR(sound.pitch(), 0.35f, 0.02f);
    frames(250); // settles at the hover force, holding the craft where it got to
    EXPECT_NEAR(rig.engineForce(), 9.81f, 0.2f);
    EXPECT_NEAR(sound.volume(), rig.engineForce() / 16, 1e-4f);
    EXPECT_NEAR(part<Rigidbody>("Rig").velocity().y, 0.f, 0.3f);

    rig.maxEngineForce = 0;
    frames(1);
    EXPECT_EQ(sound.volume(), 0.f) << "no engine, no sound";
}

} // namespace
} // namespace tf::flighttest
