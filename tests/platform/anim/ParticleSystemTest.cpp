/*
 * Checks particle emission, lifetime, limits, shapes and repeatability by running an
 * AnimationSystem in fixed steps and counting what lives. Systems come from a helper that turns
 * emission off and makes particles outlast the test, so each test switches on only what it
 * measures. Counts are worked out as rate times elapsed time, which makes them depend on the step
 * length. Some tests skip the clock and call emit directly, so the particles can be examined just
 * as they were born.
 */
#include "platform/anim/ParticleSystem.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/World.h"
#include "support/Timeline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tf {
namespace {

constexpr float kStep = 0.125f; // exact in binary: emission counts come out whole

class ParticleSystemTest : public testing::Test, public testsupport::WorldTimeline {
  protected:
    ParticleSystemTest() {
        step = kStep;
        world.addSystem(std::make_unique<AnimationSystem>());
    }
    // Zero emission and a lifetime of 100 s mean that a count reflects only what the test asks
    // for. The world is a parameter because the seed test runs in worlds of its own.
    ParticleSystem* system(World& w, const std::string& name = "Smoke") {
        auto* p = w.createEntity(name)->addComponent<ParticleSystem>();
        p->startLifetime = 100;
        p->duration = 10;
        p->emissionRate = 0;
        return p;
    }
    ParticleSystem* system() { return system(world); }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndInBursts) {
    ParticleSystem* p = system();
    p->emissionRate = 10;
    p->bursts = {{0.5f, 5}};
    EXPECT_TRUE(p->isPlaying()) << "plays on awake";
    frames(4); // 0.5 s: five from the rate, the burst is still due
    EXPECT_EQ(p->particleCount(), 5);
    frames(1);
    // After 0.625 s the rate has yielded 6.25, of which 6 are whole. The burst due at 0.5 s fires
    // in the frame that starts there, not in the one that ends there.
    EXPECT_EQ(p->particleCount(), 6 + 5);
    frames(3);
    EXPECT_EQ(p->particleCount(), 10 + 5);

    // A looping cycle fires its bursts again each time round.
    ParticleSystem* loop = system();
    loop->duration = 1;
    loop->bursts = {{0, 3}};
    frames(8);
    EXPECT_EQ(loop->particleCount(), 3);
    // The ninth frame starts the second cycle at 1 s, and the burst at time 0 comes due again.
    frames(1);
    EXPECT_EQ(loop->particleCount(), 6);

    // Not playing on awake: nothing until played.
    Entity* e = world.createEntity("Quiet");
    // Deactivated first, so that the component does not awake and start playing before playOnAwake
    // is cleared.
    e->setActive(false);
    auto* quiet = e->addComponent<ParticleSystem>();
    quiet->playOnAwake = false;
    e->setActive(true);
    frames(4);
    EXPECT_FALSE(quiet->isPlaying());
    quiet->play();
    frames(4);
    EXPECT_EQ(quiet->particleCount(), 5);
}

TEST_F(ParticleSystemTest, StopLetsLiveParticlesFinish) {
    ParticleSystem* p = system();
    p->emissionRate = 16;
    p->startLifetime = 0.5f;
    frames(2);
    EXPECT_EQ(p->particleCount(), 4);
    p->stop();
    EXPECT_FALSE(p->isEmitting());
    EXPECT_TRUE(p->isPlaying());
    frames(3);
    // Two particles are born per frame. After 0.625 s the first pair has passed its 0.5 s
    // lifetime, while the second pair has one more frame to go.
    EXPECT_EQ(p->particleCount(), 2) << "no new particles, the oldest have died";
    EXPECT_TRUE(p->isPlaying());
    frames(1);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->isPlaying());

    // A cycle that does not loop stops emitting at its end, then plays out.
    ParticleSystem* once = system();
    once->loop = false;
    once->duration = 0.5f;
    once->emissionRate = 8;
    once->startLifetime = 0.25f;
    frames(4);
    EXPECT_FALSE(once->isEmitting());
    EXPECT_TRUE(once->isPlaying());
    // Particles live 0.25 s, so two frames after the last emission none are left and the system
    // counts as finished.
    frames(2);
    EXPECT_FALSE(once->isPlaying());

    // Clear empties at once; play restarts the cycle.
    once->play();
    frames(2);
    EXPECT_EQ(once->particleCount(), 2);
    once->clear();
    EXPECT_EQ(once->particleCount(), 0);
    EXPECT_TRUE(once->isEmitting());
}

TEST_F(ParticleSystemTest, SameSeedGivesTheSameParticles) {
    auto run = [this](uint64_t seed) {
        testsupport::WorldTimeline other; // a world of its own
        other.step = kStep;
        World& w = other.world;
        w.addSystem(std::make_unique<AnimationSystem>());
        // Set before the system emits, because every random draw moves the generator on.
        w.random().setSeed(seed);
        ParticleSystem* p = system(w);
        p->shape = ParticleShape::Sphere;
        p->emissionRate = 40;
        p->gravityModifier = 1;
        other.frames(10);
        // The lambda returns by value, so the list is copied out before its world is destroyed.
        return p->particles();
    };
    auto a = run(7), b = run(7), c = run(8);
    // 40 a second over 1.25 s.
    ASSERT_EQ(a.size(), 50u);
    ASSERT_EQ(a.size(), b.size());
    bool allSame = true, anyDifferent = false;
    for (size_t i = 0; i < a.size(); ++i) {
        allSame = allSame && a[i].position == b[i].position && a[i].velocity == b[i].velocity;
        anyDifferent = anyDifferent || a[i].position != c[i].position;
    }
    EXPECT_TRUE(allSame);
    EXPECT_TRUE(anyDifferent) << "the seed should matter";
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
    ParticleSystem* p = system();
    p->emissionRate = 1000;
    p->maxParticles = 50;
    // Uncapped, one second would give 1000 particles.
    frames(8);
    EXPECT_EQ(p->particleCount(), 50);
    p->emit(10);
    EXPECT_EQ(p->particleCount(), 50);
}

TEST_F(ParticleSystemTest, ShapesAndSimulationSpace) {
    ParticleSystem* cone = system();
    cone->shapeRadius = 0.5f;
    cone->shapeAngle = 30;
    cone->startSpeed = 2;
    cone->emit(200);
    for (const Particle& q : cone->particles()) {
        // No frame has run, so positions are still those of birth: on a disc across the z axis, no
        // wider than the radius.
        EXPECT_LE(glm::length(vec3(q.position.x, q.position.y, 0)), 0.5f + 1e-5f);
        EXPECT_LE(angleBetween(q.velocity, vec3(0, 0, 1)), 30.0f + 1e-3f);
        EXPECT_NEAR(glm::length(q.velocity), 2.0f, 1e-4f);
    }
    ParticleSystem* ball = system();
    ball->shape = ParticleShape::Sphere;
    ball->shapeRadius = 2;
    ball->emit(200);
    for (const Particle& q : ball->particles())
        EXPECT_LE(glm::length(q.position), 2.0f + 1e-5f);

    // Local particles move with their entity; world ones stay where they were born.
    ParticleSystem* local = system(world, "Local");
    ParticleSystem* inWorld = system(world, "World");
    inWorld->simulationSpace = ParticleSpace::World;
    // With no speed and no radius the particle is born exactly at the origin. The entity moves
    // only afterwards, so the two spaces must give different world positions.
    for (auto* p : {local, inWorld}) {
        p->startSpeed = 0;
        p->shapeRadius = 0;
        p->emit(1);
        p->transform().setPosition(vec3(5, 0, 0));
    }
    frames(1);
    EXPECT_EQ(local->worldPosition(local->particles()[0]), vec3(5, 0, 0));
    EXPECT_EQ(inWorld->worldPosition(inWorld->particles()[0]), vec3(0));
}

} // namespace
} // namespace tf
