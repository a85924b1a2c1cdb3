// A level flyer of the real gameplay scene brought down: it leaves the count at once, and its
// wreck glides on along its heading, slowing, falls trailing smoke and explodes 6 s later.
#include "rules/DamageManager.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/World.h"
#include "support/ShippedContent.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using PlaneWreck = testsupport::ShippedContent;

TEST_F(PlaneWreck, AKilledFlyerGlidesOnFallingAndSmokingThenExplodes) {
    ASSERT_NO_FATAL_FAILURE(loadLevel(5));
    World& w = world();
    runFor(1);
    ASSERT_EQ(w.findAllWithTag("EnemyFly").size(), 2u);
    Entity* plane = w.findByPath("Level 5/Flyer 1");
    const vec3 heading = plane->transform().forward();
    plane->getComponent<DamageManager>()->MyDead(); // the missile's kill
    runFor(0.05f);
    EXPECT_EQ(w.findAllWithTag("EnemyFly").size(), 1u);
    Entity* wreck = nullptr;
    for (Entity* r : w.roots())
        if (r->name().find("Plane Wreck") != std::string::npos) wreck = r;
    ASSERT_NE(wreck, nullptr);
    EntityRef wreckRef(wreck);
    const vec3 from = wreck->transform().position();
    EXPECT_LT(glm::distance(from, plane->transform().position()), 1.0f) << "posed where the plane was";
    runFor(1);
    const vec3 at = wreck->transform().position();
    EXPECT_GT(glm::dot(at - from, heading), 10.f) << "it glides on along its heading";
    EXPECT_LT(at.y, from.y - 2.f) << "and falls";
    auto* smoke = wreck->transform().find("Smoke")->getComponent<ParticleSystem>();
    EXPECT_TRUE(smoke->isPlaying()) << "trailing smoke";
    runFor(5.1f);
    EXPECT_FALSE(wreckRef) << "gone 6 s after the kill";
    bool blast = false;
    for (Entity* r : w.roots()) blast |= r->name() == "Explosion" && r->activeInHierarchy();
    EXPECT_TRUE(blast) << "in an explosion left behind";
}

} // namespace
} // namespace tf
