// Where close-combat bodies stand, filed once a frame: each body must be offered every other
// body within its personal space (across cell edges and below zero as well), in the order the
// world lists them, and never bodies that have left play.
#include "platform/core/World.h"
#include "platform/packages/melee_ai/MeleeAI.h"
#include "platform/packages/melee_ai/MeleeSpacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tf {
namespace {

class MeleeSpacingTest : public ::testing::Test {
  protected:
    World world;
    MeleeSpacing spacing;
    std::vector<uint32_t> slots;

    MeleeAI* body(vec3 at, float space = 1.6f) {
        Entity* e = world.createEntity("Body");
        e->transform().setPosition(at);
        auto* m = e->addComponent<MeleeAI>();
        m->personalSpace = space;
        slots.push_back(0);
        return m;
    }
    std::vector<MeleeAI*> near(MeleeAI* self, size_t index) {
        std::vector<MeleeAI*> out;
        spacing.near(*self, slots[index], out);
        return out;
    }
    /// Every other body within the personal space of `self`, as a walk over all of them finds them.
    std::vector<MeleeAI*> crowding(MeleeAI* self) {
        std::vector<MeleeAI*> all, out;
        world.findComponents(all);
        const vec3 p = self->transform().position();
        for (MeleeAI* o : all) {
            const vec3 d = o->transform().position() - p;
            if (o != self && glm::length(vec2(d.x, d.z)) < self->personalSpace) out.push_back(o);
        }
        return out;
    }
};

TEST_F(MeleeSpacingTest, OffersEveryCrowdingBodyInTheWorldsOrder) {
    // A pack round the origin, across cell edges on both sides of zero, two bodies on one spot,
    // a wider personal space and a few strays.
    std::vector<MeleeAI*> bodies;
    const vec3 at[] = {{0, 0, 0},        {0.9f, 0, 0.2f}, {-0.7f, 0, -1.1f}, {2.55f, 0, 0},   {2.65f, 0, 0},
                       {-2.6f, 0, -2.6f}, {-2.7f, 0, -2.5f}, {1.2f, 0, -1.3f}, {0.9f, 0, 0.2f}, {30, 0, -40},
                       {-3.9f, 0, 0.5f}, {5.1f, 0, 5.1f}};
    for (const vec3& p : at) bodies.push_back(body(p));
    bodies.push_back(body({-1.5f, 0, 1.5f}, 3.5f));
    std::vector<MeleeAI*> all;
    world.findComponents(all);
    auto rank = [&](MeleeAI* m) { return std::find(all.begin(), all.end(), m) - all.begin(); };
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<MeleeAI*> offered = near(bodies[i], i);
        EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end(),
                                   [&](MeleeAI* a, MeleeAI* b) { return rank(a) < rank(b); }));
        EXPECT_EQ(std::count(offered.begin(), offered.end(), bodies[i]), 0);
        for (MeleeAI* o : crowding(bodies[i]))
            EXPECT_EQ(std::count(offered.begin(), offered.end(), o), 1) << "missed body " << rank(o);
    }
}

TEST_F(MeleeSpacingTest, BodiesLeavingOrJoiningWithinAFrameAreSeenAtOnce) {
    MeleeAI* a = body({0, 0, 0});
    MeleeAI* b = body({1, 0, 0});
    ASSERT_EQ(near(a, 0), std::vector<MeleeAI*>{b});
    // Filed this frame already: one switched off since is left out...
    b->entity().setActive(false);
    EXPECT_TRUE(near(a, 0).empty());
    // ...and one that joins since files everyone again when it asks.
    MeleeAI* c = body({0, 0, 1});
    EXPECT_EQ(near(c, 2), std::vector<MeleeAI*>{a});
    EXPECT_EQ(near(a, 0), std::vector<MeleeAI*>{c});
}

} // namespace
} // namespace tf
