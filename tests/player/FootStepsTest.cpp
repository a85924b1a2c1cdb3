// Step sounds by the body's speed: silent up to 0.5 m/s, never restarted while playing.
#include "app/GameHost.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ContentFile.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Store.h"
#include "player/FootSteps.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

// Runs one robot with a body, a sound source and the step component in a full game host, and
// checks when a step sound starts and that it is left to finish. SetUp finds the three components
// once; each test then sets the body's velocity, steps the world at 50 frames a second and reads
// the sound source.
class FootStepsTest : public ::testing::Test {
  protected:
    // Declared before the host, which is given a plain pointer to it, so that it is destroyed
    // after the host.
    std::unique_ptr<Store> store = Store::openInMemory();
    std::unique_ptr<GameHost> host;
    FootSteps* steps = nullptr;
    Rigidbody* rb = nullptr;
    AudioSource* audio = nullptr;

    void SetUp() override {
        std::string error;
        host = GameHost::create({}, store.get(), error);
        ASSERT_TRUE(host) << error;
        // With no gravity and no drag the velocity a test sets persists, so the measured speed can
        // be compared to within 1e-4.
        Json doc = *parseJsonText(R"({"entities": [{"name": "Robot", "components": {
            "Rigidbody": {"useGravity": false, "drag": 0},
            "AudioSource": {"clip": "robot_step", "playOnAwake": false},
            "FootSteps": {}}}]})",
                                  "steps.json")
                        .value;
        ASSERT_EQ(host->scenes->loadDocument(doc, "steps.json", 1), "");
        steps = host->world.findComponent<FootSteps>();
        rb = steps->getComponent<Rigidbody>();
        audio = steps->getComponent<AudioSource>();
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            host->world.frame(1.0f / 50.0f);
    }
};

TEST_F(FootStepsTest, StaysSilentUpToHalfAMetreASecond) {
    for (float speed : {0.0f, 0.3f, 0.5f}) {
        rb->setVelocity(vec3(speed, 0, 0));
        frame(3);
        EXPECT_FALSE(audio->isPlaying()) << speed;
        EXPECT_NEAR(steps->speed, speed, 1e-4f);
    }
    // Just over the limit, and along z this time, so a speed taken from x alone would fail.
    rb->setVelocity(vec3(0, 0, 0.51f));
    frame(2);
    EXPECT_TRUE(audio->isPlaying());
    EXPECT_GE(audio->volume(), 0.6f);
    EXPECT_LE(audio->volume(), 0.8f);
    EXPECT_GE(audio->pitch(), 0.8f);
    EXPECT_LE(audio->pitch(), 1.1f);
}

TEST_F(FootStepsTest, APlayingStepIsNeverRestarted) {
    rb->setVelocity(vec3(3, 0, 0));
    frame(2);
    ASSERT_TRUE(audio->isPlaying());
    float volume = audio->volume(), pitch = audio->pitch();
    frame(3);
    // A sound restarted in every frame could not get past about one step of 0.02 s.
    EXPECT_GT(audio->time(), 0.04f) << "restarted";
    EXPECT_EQ(audio->volume(), volume);
    EXPECT_EQ(audio->pitch(), pitch);
}

} // namespace
} // namespace tf
