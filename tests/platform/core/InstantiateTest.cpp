// Template copies: field values, reference remapping, hooks of the copy, and templates
// staying out of everything live.
#include "CoreTestSupport.h"

#include "platform/core/Entity.h"

namespace tf::coretest {

// Checks what a copy made by instantiate contains, where it is placed and when its hooks run. The
// fixture builds a template of two entities whose Turret components refer to each other, to their
// own entities and to one entity outside. Tests copy it and compare the copy's references with the
// copy's own parts, so a reference left pointing into the template shows up at once. Further tests
// add probes to the template before copying, and read the shared journal to see which hooks ran
// and in what order.
class Turret : public Component {
  public:
    int ammo = 0;
    float range = 0;
    std::string label;
    EntityRef target;
    EntityRef muzzle;
    Ref<Turret> partner;
    std::vector<EntityRef> waypoints;
};

TF_COMPONENT(Turret, Component) {
    t.field("ammo", &Turret::ammo);
    t.field("range", &Turret::range);
    t.field("label", &Turret::label);
    t.field("target", &Turret::target);
    t.field("muzzle", &Turret::muzzle);
    t.field("partner", &Turret::partner);
    t.field("waypoints", &Turret::waypoints);
}

namespace {

class Instantiate : public CoreTest {
  protected:
    // Template "Turret" with a child "Muzzle"; both carry a Turret whose references point
    // inside the template and at "Outside".
    void SetUp() override {
        CoreTest::SetUp();
        outside = world.createEntity("Outside");
        // The true makes this held root a template: what is added to it below runs no hook and is
        // not found by live searches.
        tpl = world.createHeldRoot("Turret", true);
        tpl->setTag("Enemy");
        tpl->transform().setLocalPosition({1, 2, 3});
        muzzle = world.createEntity("Muzzle", tpl);
        muzzle->transform().setLocalPosition({0, 0, 1});
        rootTurret = tpl->addComponent<Turret>();
        muzzleTurret = muzzle->addComponent<Turret>();
        rootTurret->ammo = 7;
        rootTurret->range = 2.5f;
        rootTurret->label = "left";
        rootTurret->target = outside;
        rootTurret->muzzle = muzzle;
        // Together with the partner set on the muzzle below, this forms a cycle. Whichever
        // component is copied first refers to one that is copied later, so remapping must cope
        // with both directions.
        rootTurret->partner = muzzleTurret;
        // One inside, one outside and one root reference, in this order, because the test reads
        // them back by index 0, 1 and 2.
        rootTurret->waypoints = {muzzle, outside, tpl};
        muzzleTurret->partner = rootTurret;
        muzzleTurret->target = tpl;
        // The one disabled component in the template, which lets the tests see that the flag
        // travels with the copy.
        muzzleTurret->setEnabled(false);
    }

    Entity* outside = nullptr;
    Entity* tpl = nullptr;
    Entity* muzzle = nullptr;
    Turret* rootTurret = nullptr;
    Turret* muzzleTurret = nullptr;
};

TEST_F(Instantiate, CopiesFieldsAndRemapsInternalReferences) {
    Entity* copy = world.instantiate(*tpl);
    ASSERT_NE(copy, nullptr);
    Entity* copyMuzzle = copy->transform().find("Muzzle");
    ASSERT_NE(copyMuzzle, nullptr);
    // The names are equal in template and copy, so a lookup by name alone would not prove that the
    // child is a new entity.
    ASSERT_NE(copyMuzzle, muzzle);
    auto* ct = copy->getComponent<Turret>();
    auto* cm = copyMuzzle->getComponent<Turret>();
    ASSERT_TRUE(ct && cm);

    EXPECT_EQ(ct->ammo, 7);
    EXPECT_EQ(ct->range, 2.5f);
    EXPECT_EQ(ct->label, "left");
    EXPECT_TRUE(ct->enabled());
    EXPECT_FALSE(cm->enabled()) << "the enabled flag is copied";
    EXPECT_EQ(copy->tag(), "Enemy");

    struct Case {
        const char* name;
        EntityRef ref;
        Entity* expected;
    };
    // References to entities inside the template must move to the copy, and the one to Outside
    // must stay as it is.
    const Case refs[] = {
        {"external entity stays", ct->target, outside},
        {"child entity maps to the copy's child", ct->muzzle, copyMuzzle},
        {"waypoint to the child", ct->waypoints.at(0), copyMuzzle},
        {"waypoint outside", ct->waypoints.at(1), outside},
        {"waypoint to the root", ct->waypoints.at(2), copy},
        {"child's reference to the root", cm->target, copy},
    };
    for (auto& k : refs)
        EXPECT_EQ(k.ref.get(), k.expected) << k.name;
    EXPECT_EQ(ct->partner.get(), cm) << "component reference inside the copy";
    EXPECT_EQ(cm->partner.get(), ct);

    // The template is untouched.
    EXPECT_EQ(rootTurret->muzzle.get(), muzzle);
    EXPECT_EQ(rootTurret->partner.get(), muzzleTurret);
    EXPECT_EQ(muzzleTurret->target.get(), tpl);

    // A second copy is a hierarchy of its own.
    Entity* second = world.instantiate(*tpl);
    EXPECT_NE(second, copy);
    EXPECT_EQ(second->getComponent<Turret>()->muzzle.get(), second->transform().find("Muzzle"));
    // Copies become roots in the order they were made, and the template itself is not among the
    // roots.
    EXPECT_EQ(world.roots(), (std::vector<Entity*>{outside, copy, second}));
}

TEST_F(Instantiate, CopyOfALiveEntityRemapsTheSameWay) {
    // The source here is itself a copy, so remapping is shown to depend on the copied hierarchy
    // and not on the source being a template.
    Entity* live = world.instantiate(*tpl);
    Entity* copy = world.instantiate(*live);
    auto* ct = copy->getComponent<Turret>();
    EXPECT_EQ(ct->muzzle.get(), copy->transform().find("Muzzle"));
    EXPECT_EQ(ct->target.get(), outside);
    // Follows the cycle out to the copied muzzle's Turret and back. Ending at ct shows that
    // neither step leads to the source.
    EXPECT_EQ(ct->partner->partner.get(), ct);
}

TEST_F(Instantiate, CopyIsPlacedWhereAsked) {
    // The given position replaces the template's (1, 2, 3). A turn of 90 degrees about y takes the
    // muzzle's offset (0, 0, 1) to (1, 0, 0), so it ends at x = 5 + 1 = 6 and z = 0. The
    // comparison allows for rounding in the rotation.
    Entity* placed = world.instantiate(*tpl, vec3(5, 0, 0), quatFromEuler({0, 90, 0}));
    EXPECT_EQ(placed->transform().position(), vec3(5, 0, 0));
    vec3 m = placed->transform().find("Muzzle")->transform().position();
    EXPECT_NEAR(m.x, 6, 1e-5f);
    EXPECT_NEAR(m.z, 0, 1e-5f);

    Entity* parent = world.createEntity("Parent");
    parent->transform().setPosition({0, 10, 0});
    // With a parent and no position, the template's pose is kept as the local pose: (0, 10, 0) +
    // (1, 2, 3) gives (1, 12, 3) in the world.
    Entity* child = world.instantiate(*tpl, parent);
    EXPECT_EQ(child->transform().parent(), parent);
    EXPECT_EQ(child->transform().localPosition(), vec3(1, 2, 3))
        << "the template's pose, relative to the parent";
    EXPECT_EQ(child->transform().position(), vec3(1, 12, 3));

    // The copy's hooks already see where it was placed.
    tpl->addComponent<PoseOnEnable>();
    // A position given together with a parent is a world position. Read as a local one it would
    // give (4, 10, 0) here.
    Entity* seen = world.instantiate(*tpl, vec3(4, 0, 0), quat(1, 0, 0, 0), parent);
    EXPECT_EQ(seen->transform().position(), vec3(4, 0, 0));
    EXPECT_EQ(seen->getComponent<PoseOnEnable>()->seen, vec3(4, 0, 0));
    Entity* seenLocal = world.instantiate(*tpl, parent);
    EXPECT_EQ(seenLocal->getComponent<PoseOnEnable>()->seen, vec3(1, 12, 3));
}

TEST_F(Instantiate, ActiveCopiesAwakeDuringTheCallAndStartBeforeTheirNextUpdate) {
    tpl->addComponent<HookProbe>();
    muzzle->addComponent<HookProbe>();
    Entity* spawner = probed("Spawner");
    frames(2);
    // Two frames have passed with probes on the template, yet the journal holds entries of the
    // spawner alone.
    EXPECT_EQ(takeJournalWithout("update"), (Journal{"Spawner.awake", "Spawner.onEnable", "Spawner.start"}))
        << "the template runs no hook";

    Entity* copy = nullptr;
    // The copy is made in the middle of a frame, inside the spawner's update. The "returned" entry
    // marks the end of instantiate, so hooks listed before it ran during the call.
    probe(spawner).onNextUpdate = [&](HookProbe&) {
        copy = world.instantiate(*tpl);
        journal().push_back("returned");
    };
    frames(1);
    // Awake and onEnable run entity by entity, parent first. The new probes get neither start nor
    // update in the frame that created them.
    EXPECT_EQ(takeJournal(), (Journal{"Spawner.update", "Turret.awake", "Turret.onEnable", "Muzzle.awake",
                                      "Muzzle.onEnable", "returned"}));
    frames(1);
    // Pending starts run ahead of all updates of the frame, even that of the older Spawner.
    EXPECT_EQ(takeJournal(),
              (Journal{"Turret.start", "Muzzle.start", "Spawner.update", "Turret.update", "Muzzle.update"}));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInHierarchy());
}

TEST_F(Instantiate, InactiveCopiesWaitForActivation) {
    muzzle->addComponent<HookProbe>();
    // Switches off the child in the template, and the copy is expected to take over that flag.
    muzzle->setActive(false);
    Entity* copy = world.instantiate(*tpl);
    Entity* copyMuzzle = copy->transform().find("Muzzle");
    EXPECT_FALSE(copyMuzzle->activeFlag());
    frames(1);
    EXPECT_TRUE(takeJournal().empty());
    copyMuzzle->setActive(true);
    EXPECT_EQ(takeJournal(), (Journal{"Muzzle.awake", "Muzzle.onEnable"}));

    Entity* parent = world.createEntity("Parent");
    parent->setActive(false);
    // The child's own flag is on again, so in the next copy only the inactive parent holds the
    // hooks back.
    muzzle->setActive(true);
    Entity* under = world.instantiate(*tpl, parent);
    EXPECT_FALSE(under->activeInHierarchy());
    EXPECT_TRUE(takeJournal().empty());
    parent->setActive(true);
    EXPECT_EQ(takeJournal(), (Journal{"Muzzle.awake", "Muzzle.onEnable"}));
}

TEST_F(Instantiate, TemplatesNeverActivateAndAreNotFound) {
    tpl->addComponent<HookProbe>();
    tpl->setActive(false);
    // Switching a template off and on must not count as an activation, although the same calls on
    // a live entity would run hooks.
    tpl->setActive(true);
    muzzle->setActive(true);
    frames(2);
    EXPECT_TRUE(takeJournal().empty());
    EXPECT_FALSE(tpl->activeInHierarchy());
    EXPECT_FALSE(muzzle->activeInHierarchy());
    EXPECT_TRUE(tpl->isTemplate());
    EXPECT_TRUE(muzzle->isTemplate());
    EXPECT_EQ(world.findWithTag("Enemy"), nullptr);
    EXPECT_EQ(world.findComponent<Turret>(), nullptr);
    EXPECT_TRUE(world.findComponents<Turret>(true).empty());
    EXPECT_EQ(world.findByPath("Turret"), nullptr);
    // The plain path misses the template, while the leading # reaches into it.
    EXPECT_EQ(world.findByPath("#Turret/Muzzle"), muzzle);
    EXPECT_EQ(world.roots(), (std::vector<Entity*>{outside}));

    Entity* copy = world.instantiate(*tpl);
    EXPECT_FALSE(copy->isTemplate());
    EXPECT_EQ(world.findWithTag("Enemy"), copy);
    // Counts the root's Turret and the child's disabled one, as disabled components are found too.
    EXPECT_EQ(world.findComponents<Turret>().size(), 2u);
}

} // namespace
} // namespace tf::coretest
