// Step sounds by the body's speed: silent up to 0.5 m/s, never restarted while playing.
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "player/FootSteps.h"
#include "support/SceneHarness.h"

namespace tf {
namespace {

// Each test sets the robot's velocity, steps some frames and reads the audio source. Gravity and
// drag are off, so the body keeps the set speed and the only input that changes is the one under
// test.
class FootStepsTest : public testsupport::SceneHarness {
  protected:
    FootSteps* steps = nullptr;
    Rigidbody* rb = nullptr;
    AudioSource* audio = nullptr;

    void SetUp() override {
        step = 1.0f / 50.0f;
        // A failed load returns here, before the lookups below could use a scene that isn't there.
        ASSERT_NO_FATAL_FAILURE(loadText(R"({"entities": [{"name": "Robot", "components": {
            "Rigidbody": {"useGravity": false, "drag": 0},
            "AudioSource": {"clip": "robot_step", "playOnAwake": false},
            "FootSteps": {}}}]})",
                                         1, "steps.json"));
        steps = host->world.findComponent<FootSteps>();
        rb = steps->getComponent<Rigidbody>();
        audio = steps->getComponent<AudioSource>();
    }
};

TEST_F(FootStepsTest, StaysSilentUpToHalfAMetreASecond) {
    // 0.5 itself is still silent. The 0.51 further down just passes the limit, along z instead of
    // x, so the axis must not matter.
    for (float speed : {0.0f, 0.3f, 0.5f}) {
        rb->setVelocity(vec3(speed, 0, 0));
        frames(3);
        EXPECT_FALSE(audio->isPlaying()) << speed;
        EXPECT_NEAR(steps->speed, speed, 1e-4f);
    }
    rb->setVelocity(vec3(0, 0, 0.51f));
    frames(2);
    EXPECT_TRUE(audio->isPlaying());
    EXPECT_GE(audio->volume(), 0.6f);
    EXPECT_LE(audio->volume(), 0.8f);
    EXPECT_GE(audio->pitch(), 0.8f);
    EXPECT_LE(audio->pitch(), 1.1f);
}

TEST_F(FootStepsTest, APlayingStepIsNeverRestarted) {
    rb->setVelocity(vec3(3, 0, 0));
    frames(2);
    ASSERT_TRUE(audio->isPlaying());
    float volume = audio->volume(), pitch = audio->pitch();
    frames(3);
    // Three more frames of 0.02 s add 0.06 s of playback, while a restart in the last one would
    // leave the time near 0.
    EXPECT_GT(audio->time(), 0.04f) << "restarted";
    EXPECT_EQ(audio->volume(), volume);
    EXPECT_EQ(audio->pitch(), pitch);
}

} // namespace
} // namespace tf
