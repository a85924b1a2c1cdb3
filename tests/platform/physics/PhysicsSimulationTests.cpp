// Whole-world behaviour: fast bodies against thin walls, and determinism.
#include "PhysicsTestWorld.h"

#include "platform/core/Random.h"

namespace tf::phystest {
namespace {

// The same shot is fired with and without continuous detection. The discrete case has to miss the
// wall, since only that shows the speed is high enough for the other two to mean something.
TEST(PhysicsSimulation, ContinuousDetectionStopsAFastProjectileAtAThinWall) {
    const struct {
        const char* name;
        bool continuous;
        vec3 colliderOffset; // off the body's origin, the body's shape is a compound
    } cases[] = {
        {"continuous", true, vec3(0)},
        {"continuous compound", true, vec3(0, 0.1f, 0)},
        {"discrete", false, vec3(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool continuous = c.continuous;
        PhysicsWorld w;
        ColliderDesc wd;
        wd.pose.position = vec3(10, 0, 0);
        ColliderId wall = w.addBox(wd, vec3(0.1f, 4, 4));
        BodyDesc d;
        d.useGravity = false;
        d.continuous = continuous;
        // At 6 m a step the shot stands at 0.05, 6.05 and 12.05. None of these touches the wall,
        // which spans 9.95 to 10.05, so checking end positions alone cannot find it.
        d.pose.position = vec3(0.05f, 0.3f, 0);
        BodyId shot = w.createBody(d);
        ColliderDesc sd;
        sd.body = shot;
        sd.pose.position = c.colliderOffset;
        ColliderId s = w.addSphere(sd, 0.1f);
        w.setVelocity(shot, vec3(300, 0, 0)); // 6 m a step, sixty times the wall's thickness
        int hits = 0;
        for (int i = 0; i < 20; ++i) {
            w.step(kDt);
            // The wall was added first and is therefore A in the pair.
            for (const ContactEvent& e : w.contactEvents())
                if (e.colliderA == wall && e.colliderB == s) ++hits;
        }
        const float x = w.bodyPose(shot).position.x;
        if (continuous) {
            EXPECT_LT(x, 10.f);
            EXPECT_EQ(hits, 1);
        } else {
            EXPECT_GT(x, 10.f) << "without it the shot tunnels, or this test proves nothing";
            EXPECT_EQ(hits, 0);
        }
    }
}

/// A pile of boxes and balls thrown about by a seeded generator, stepped 1,000 times.
uint64_t simulate(uint64_t seed) {
    // The generator is local and is the one source of variation, so a run depends on nothing but
    // its seed.
    Random rng(seed);
    PhysicsWorld w;
    ColliderDesc g;
    g.pose.position = vec3(0, -0.5f, 0);
    w.addBox(g, vec3(40, 1, 40));
    for (int i = 0; i < 40; ++i) {
        BodyDesc d;
        d.pose.position = vec3(rng.range(-3.f, 3.f), rng.range(1.f, 12.f), rng.range(-3.f, 3.f));
        d.pose.rotation = quatFromEuler(vec3(rng.range(0.f, 360.f), rng.range(0.f, 360.f), 0));
        d.mass = rng.range(0.5f, 3.f);
        // Every fifth body uses continuous detection, so the hash covers both ways of moving.
        d.continuous = i % 5 == 0;
        BodyId b = w.createBody(d);
        ColliderDesc cd;
        cd.body = b;
        // Odd bodies are boxes and even ones balls, 20 of each.
        if (i % 2)
            w.addBox(cd, vec3(rng.range(0.3f, 1.2f), rng.range(0.3f, 1.2f), rng.range(0.3f, 1.2f)));
        else
            w.addSphere(cd, rng.range(0.2f, 0.6f));
        w.setVelocity(b, vec3(rng.range(-5.f, 5.f), 0, rng.range(-5.f, 5.f)));
    }
    for (int i = 0; i < 1000; ++i)
        w.step(kDt);
    return w.stateHash();
}

TEST(PhysicsSimulation, SameSeedGivesTheSameStateHashAfterAThousandSteps) {
    const uint64_t first = simulate(1234);
    // The hash is compared with a second run in the same process, not with a stored value.
    EXPECT_EQ(simulate(1234), first);
    // Another seed must give another hash, or a constant would pass the check above.
    EXPECT_NE(simulate(99), first);
}

} // namespace
} // namespace tf::phystest
