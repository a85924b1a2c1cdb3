// The flying car's flight model: the engine force's floor, the lift fading to nothing at the
// ceiling, the thrust setting, the crash into layer 18, and a driver other than the player
// flying it through its control record.
#include "FlyingCarScene.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "player/HeliRotorController.h"
#include "player/HelicopterController.h"

#include <string>
#include <vector>

namespace tf::flighttest {
namespace {

class HelicopterControllerTest : public FlyingCarScene {
  protected:
    HelicopterController& heli() const { return part<HelicopterController>("Craft"); }
};

TEST_F(HelicopterControllerTest, EngineForceStartsAtTenAndNeverStaysBelowNine) {
    load(craftJson("[0, 10, 0]", false, R"(, "IsOnGround": false)"));
    HelicopterController& h = heli();
    EXPECT_EQ(h.EngineForce(), 0.f);
    frames(1);
    EXPECT_EQ(h.EngineForce(), 10.f) << "the first step raises it to 10";
    EXPECT_EQ(part<HeliRotorController>("Craft/Main").RotarSpeed(), 800.f);
    EXPECT_EQ(part<HeliRotorController>("Craft/Tail").RotarSpeed(), 400.f);
    EXPECT_FLOAT_EQ(part<AudioSource>("Craft").pitch(), 0.25f);

    // Pushing the engine-force axis down takes 0.5 a step; below 9 it is back at 10 at once.
    host->input.keyEvent(Key::W, true);
    for (int i = 0; i < 40; ++i) {
        frames(1);
        ASSERT_GE(h.EngineForce(), 9.f) << "step " << i;
    }
    host->input.keyEvent(Key::W, false);
    // Pulling it up has no ceiling: rotors stop at their limit, the sound's pitch at 1.2.
    host->input.keyEvent(Key::S, true);
    frames(150);
    EXPECT_GT(h.EngineForce(), 60.f);
    EXPECT_EQ(part<HeliRotorController>("Craft/Main").RotarSpeed(), 3000.f);
    EXPECT_FLOAT_EQ(part<AudioSource>("Craft").pitch(), 1.2f);
}

TEST_F(HelicopterControllerTest, WhileOnGroundTheSteeringAndEngineAxesOnlyTiltTheModel) {
    load(craftJson("[0, 10, 0]", false));
    HelicopterController& h = heli();
    host->input.keyEvent(Key::D, true);
    host->input.keyEvent(Key::W, true);
    frames(30);
    EXPECT_EQ(h.EngineForce(), 0.f);
    EXPECT_EQ(h.hMove.x, 0.f);
    EXPECT_GT(h.yawTiltInput.x, 0.f) << "rolls with the steering";
    EXPECT_GT(h.pitchTiltInput.y, 0.f) << "pitches with the engine axis";
    const vec3 e = find("Craft")->transform().localEulerAngles();
    EXPECT_NEAR(e.x, h.pitchTiltInput.y, 0.1f);
    EXPECT_NEAR(e.z, 360.f - h.yawTiltInput.x, 0.1f);
}

TEST_F(HelicopterControllerTest, ThrustAxisSetsAndKeepsTheThrustSetting) {
    load(craftJson("[0, 10, 0]", false));
    HelicopterController& h = heli();
    frames(2);
    EXPECT_EQ(h.hMove.y, 0.f);
    host->input.keyEvent(Key::Space, true);
    frames(2);
    EXPECT_FLOAT_EQ(h.hMove.y, 0.9f);
    host->input.keyEvent(Key::Space, false);
    frames(5);
    EXPECT_FLOAT_EQ(h.hMove.y, 0.9f) << "an axis at 0 keeps the last setting";
    host->input.setAxisFeed("Jump", -1);
    frames(2);
    EXPECT_FLOAT_EQ(h.hMove.y, 0.1f);
    // A controller's or the screen's "Jump" button holds the button, not the axis: it thrusts too.
    host->input.setAxisFeed("Jump", 0);
    host->input.setButtonFeed("Jump", true);
    frames(2);
    EXPECT_FLOAT_EQ(h.hMove.y, 0.9f);
}

TEST_F(HelicopterControllerTest, ARecordFilledByADriverFliesTheCraftExactlyAsTheKeysDo) {
    // 3 s of flight in four legs of keys (and the controller's thrust axis for the slow
    // setting). The keys' axes ramp, so the craft takes in each step what the player's input
    // put in its record; a driver that fills the record with the same values, step by step,
    // must fly the very same path, with keys of its own ignored.
    struct Leg {
        int steps;
        std::vector<Key> keys;
        float jumpAxis;
    };
    const std::vector<Leg> legs = {
        {30, {Key::D, Key::S, Key::Space}, 0}, // right, climbing, full thrust
        {40, {Key::A, Key::W}, 0},             // left, engine force down
        {40, {}, -1},                          // hands off, slow setting
        {40, {Key::D, Key::S}, 0},             // right, climbing again
    };
    struct Step {
        FlyingCarControl asked;
        vec3 position;
        quat rotation;
        float engineForce, hTurn;
        vec2 hMove;
    };
    auto stepOf = [&](HelicopterController& h) {
        const Transform& t = find("Craft")->transform();
        return Step{h.control, t.position(), t.rotation(), h.EngineForce(), h.hTurn, h.hMove};
    };
    const std::string craft = craftJson("[0, 10, 0]", false, R"(, "IsOnGround": false)");

    load(craft);
    std::vector<Step> byKeys;
    for (const Leg& leg : legs) {
        for (Key k : leg.keys)
            key(k, true);
        host->input.setAxisFeed("Jump", leg.jumpAxis);
        for (int i = 0; i < leg.steps; ++i) {
            frames(1);
            byKeys.push_back(stepOf(heli()));
        }
        for (Key k : leg.keys)
            key(k, false);
    }

    load(craft);
    HelicopterController& h = heli();
    h.takeControl();
    key(Key::A, true);
    key(Key::W, true);
    for (size_t i = 0; i < byKeys.size(); ++i) {
        h.control = byKeys[i].asked;
        frames(1);
        const Step now = stepOf(h);
        ASSERT_EQ(now.position, byKeys[i].position) << "step " << i;
        ASSERT_EQ(now.rotation, byKeys[i].rotation) << "step " << i;
        ASSERT_EQ(now.engineForce, byKeys[i].engineForce) << "step " << i;
        ASSERT_EQ(now.hTurn, byKeys[i].hTurn) << "step " << i;
        ASSERT_EQ(now.hMove, byKeys[i].hMove) << "step " << i;
    }
    // The keys did fly it: full steering both ways, a climb, both thrust settings, and a path.
    auto legEnd = [&](int leg) {
        int at = -1;
        for (int l = 0; l <= leg; ++l)
            at += legs[l].steps;
        return byKeys[at];
    };
    EXPECT_EQ(legEnd(0).asked.steer, 1.f);
    EXPECT_EQ(legEnd(1).asked.steer, -1.f);
    EXPECT_GT(legEnd(0).engineForce, 15.f);
    EXPECT_FLOAT_EQ(legEnd(0).hMove.y, 0.9f);
    EXPECT_FLOAT_EQ(legEnd(2).hMove.y, 0.1f);
    EXPECT_GT(legEnd(0).hTurn, 0.f);
    EXPECT_LT(legEnd(1).hTurn, 0.f);
    EXPECT_GT(glm::length(legEnd(3).position - vec3(0, 10, 0)), 5.f);

    // Handed back, the player's keys fill the record again (A and W are still down).
    h.releaseControl();
    frames(10);
    EXPECT_LT(h.control.steer, 0.f);
    EXPECT_GT(h.control.pitch, 0.f);
}

TEST_F(HelicopterControllerTest, LiftFadesWithHeightAndIsZeroAtTheCeiling) {
    struct Case {
        float height, share;
    } cases[] = {{-10, 1}, {0, 1}, {50, 0.5f}, {100, 0}, {160, 0}};
    for (const Case& c : cases) {
        load(craftJson("[0, " + std::to_string(c.height) + ", 0]", false));
        HelicopterController& h = heli();
        h.setEngineForce(20);
        frames(10);
        // 20 m/s² of engine for 0.2 s, times the share left at that height.
        const float vy = part<Rigidbody>("Craft").velocity().y;
        EXPECT_NEAR(vy, 20 * c.share * 0.2f, 0.15f) << "at height " << c.height;
    }
}

TEST_F(HelicopterControllerTest, TouchingLayer18LosesTheLevelAndRemovesTheCraft) {
    const std::string wall = R"({"name": "Mast", "layer": 18, "position": [0, 10, 8],
        "components": {"BoxCollider": {"size": [6, 20, 1]}}})";
    const std::string fence = R"({"name": "Fence", "position": [0, 10, -8],
        "components": {"BoxCollider": {"size": [6, 20, 1]}}})";
    const std::string level = R"({"name": "Level", "components": {"GameManager": {}}})";

    // Backing into an ordinary wall does nothing.
    load(craftJson("[0, 10, -5]", false, R"(, "ForwardForce": 0)") + ", " + fence + ", " + wall + ", " + level);
    part<Rigidbody>("Craft").setVelocity(vec3(0, 0, -8));
    frames(40);
    ASSERT_NE(find("Craft"), nullptr);

    EXPECT_EQ(host->world.time().timeScale(), 1.f);

    // Into the mast: the level is lost (the game freezes), and the craft goes 0.5 s of game
    // time later.
    part<Rigidbody>("Craft").setVelocity(vec3(0, 0, 12));
    for (int i = 0; i < 100 && host->world.time().timeScale() != 0; ++i)
        frames(1);
    ASSERT_EQ(host->world.time().timeScale(), 0.f) << "the level was not lost";
    frames(30);
    ASSERT_NE(find("Craft"), nullptr) << "frozen with the game";
    host->world.time().setTimeScale(1);
    frames(20);
    ASSERT_NE(find("Craft"), nullptr);
    frames(6);
    EXPECT_EQ(find("Craft"), nullptr);
}

} // namespace
} // namespace tf::flighttest
