// Deferred and timed destruction: hooks, handles, children.
#include "CoreTestSupport.h"

#include "platform/core/Entity.h"

namespace tf::coretest {
namespace {

class Destroy : public CoreTest {};

// A refused scene is thrown away in time proportional to its size: a template of many
// children is gone in a fraction of a second here, where a cost growing with the square of
// their number runs for minutes (past this folder's test time-out). No clock is read: the
// time-out is the judge.
TEST_F(Destroy, AHeldTemplateOfManyChildrenIsDiscardedInTimeProportionalToTheirNumber) {
    constexpr int kChildren = 300000;
    const size_t before = world.entityCount();
    Entity* root = world.createHeldRoot("Big", true);
    for (int i = 0; i < kChildren; ++i) world.createEntity("c", root);
    EXPECT_EQ(world.entityCount(), before + kChildren + 1);
    world.discardHeld(*root);
    EXPECT_EQ(world.entityCount(), before);
}

TEST_F(Destroy, HandlesReadNullOnlyAfterTheEndOfTheFrame) {
    Entity* a = probed("A");
    Entity* b = probed("B", a);
    Entity* killer = probed("Killer");
    frames(1);
    // Drops the notes from setup and the first frame, so that the journal below holds one frame
    // only.
    journal().clear();
    EntityRef ra(a), rb(b);
    Ref<HookProbe> pa(&probe(a));
    size_t before = world.entityCount();

    // Destroyed during an update: the rest of the frame still sees it.
    bool seenDuringFrame = false;
    // The killer was created last and updates last, so A and B have already had their update when
    // the destroy is requested.
    probe(killer).onNextUpdate = [&](HookProbe&) {
        world.destroy(a);
        seenDuringFrame = ra && rb && pa && a->destroying();
    };
    frames(1);
    EXPECT_TRUE(seenDuringFrame);
    // Removal waits until the updates are over. Then both entities are disabled, parent first,
    // before either gets onDestroy.
    EXPECT_EQ(takeJournal(), (Journal{"A.update", "B.update", "Killer.update", "A.onDisable", "B.onDisable",
                                      "A.onDestroy", "B.onDestroy"}));
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb) << "children go with their parent";
    EXPECT_FALSE(pa);
    EXPECT_EQ(world.get(ra.id()), nullptr);
    EXPECT_EQ(world.entityCount(), before - 2);
    EXPECT_EQ(world.roots(), (std::vector<Entity*>{killer}));

    // A new entity in the freed slot does not bring the old handles back.
    world.createEntity("New");
    // Two slots were freed, so two entities are made to give both a chance of reuse.
    world.createEntity("Newer");
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
}

TEST_F(Destroy, TimedDestroyCountsGameSeconds) {
    struct Case {
        float timeScale;
        int framesAlive; // frames of 0.25 s in which the entity survives; -1: all of them
    };
    // The delay of 1 s runs in scaled time. At scale 1 a frame adds 0.25 s, so the entity goes in
    // the fourth frame and survives 3; at 0.5 it takes eight frames, at 2 two. At scale 0 no time
    // passes, and the loop gives up after 20 frames.
    for (Case k : {Case{1, 3}, Case{0.5f, 7}, Case{2, 1}, Case{0, -1}}) {
        SCOPED_TRACE(::testing::Message() << "time scale " << k.timeScale);
        World w;
        w.time().setTimeScale(k.timeScale);
        Entity* e = w.createEntity("Shell");
        EntityRef ref(e);
        w.destroy(e, 1.0f);
        int survived = 0;
        for (; survived < 20 && ref; ++survived)
            w.frame(0.25f);
        // The counter includes the frame in which the entity went away, hence the minus one.
        EXPECT_EQ(ref ? -1 : survived - 1, k.framesAlive);
    }
}

TEST_F(Destroy, OnDestroyRunsOnlyForAwokenComponents) {
    Entity* never = world.createEntity("Never");
    // Deactivated before the probe is added, so the probe never awakes. "Once" is deactivated
    // after its probe awoke, which is why only that one is owed an onDestroy.
    never->setActive(false);
    never->addComponent<HookProbe>();
    Entity* once = probed("Once");
    once->setActive(false);
    Entity* template_ = world.createHeldRoot("Tpl", true);
    template_->addComponent<HookProbe>();
    journal().clear();

    world.destroy(never);
    world.destroy(once);
    world.destroy(template_);
    frames(1);
    EXPECT_EQ(takeJournal(), (Journal{"Once.onDestroy"})) << "no onDisable either: it was disabled already";
    EXPECT_EQ(world.findByPath("#Tpl"), nullptr);
}

TEST_F(Destroy, ParentAndChildDestroyedTogetherRunHooksOnce) {
    for (bool childFirst : {true, false}) {
        SCOPED_TRACE(childFirst ? "child first" : "parent first");
        World w;
        Entity* p = w.createEntity("P");
        p->addComponent<HookProbe>();
        Entity* c = w.createEntity("C", p);
        c->addComponent<HookProbe>();
        journal().clear();
        if (childFirst) w.destroy(c);
        w.destroy(p);
        if (!childFirst) w.destroy(c);
        // A repeated request for an entity already marked must have no further effect.
        w.destroy(p);
        w.frame(0.25f);
        Journal j = takeJournal();
        EXPECT_EQ(std::count(j.begin(), j.end(), "C.onDestroy"), 1);
        EXPECT_EQ(std::count(j.begin(), j.end(), "P.onDestroy"), 1);
        EXPECT_EQ(w.entityCount(), 0u);
    }
}

TEST_F(Destroy, DestructionFromOnDestroyHappensInTheSameFrame) {
    Entity* a = probed("A");
    Entity* b = probed("B");
    EntityRef rb(b);
    // The request for B comes while A is already being torn down, so the world has to take up
    // requests made during destruction before the frame ends.
    probe(a).onNextDestroy = [&](HookProbe&) { world.destroy(b); };
    world.destroy(a);
    frames(1);
    EXPECT_FALSE(rb);
    EXPECT_EQ(world.entityCount(), 0u);
}

TEST_F(Destroy, DestroyingAComponentKeepsItsEntity) {
    Entity* a = probed("A");
    frames(1);
    journal().clear();
    Ref<HookProbe> ref(&probe(a));
    world.destroy(&probe(a));
    // Destroying a component is deferred as well: the handle still reads valid, and the probe gets
    // one more update before it is disabled and destroyed.
    EXPECT_TRUE(ref);
    frames(1);
    EXPECT_EQ(takeJournal(), (Journal{"A.update", "A.onDisable", "A.onDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(a->getComponent<HookProbe>(), nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    frames(1);
    EXPECT_TRUE(takeJournal().empty());
}

} // namespace
} // namespace tf::coretest
