// Hook order, activation and enabling, and which phase lists a component joins.
#include "CoreTestSupport.h"

#include "platform/core/Entity.h"

namespace tf::coretest {

// Checks when a component's hooks run as entities and components are switched on and off, moved or
// added in mid-frame. Probes write each hook to a shared journal, and the tests compare that
// journal with the exact expected order. Awake and onEnable come at once on activation, while
// start and update need a frame. The small types here override lateUpdate, inherit that override
// or override nothing, so the last test can compare the hook mask that reflection gives for each.
class OnlyLate : public Component {
  public:
    void lateUpdate() override {}
};
class InheritsLate : public OnlyLate {};
class NoHooks : public Component {};

TF_COMPONENT(OnlyLate, Component) {}
TF_COMPONENT(InheritsLate, OnlyLate) {}
TF_COMPONENT(NoHooks, Component) {}

namespace {

class Lifecycle : public CoreTest {};

TEST_F(Lifecycle, HooksRunInOrderAndStartPrecedesTheFirstUpdate) {
    probed("A");
    EXPECT_EQ(takeJournal(), (Journal{"A.awake", "A.onEnable"}));
    frames(1);
    EXPECT_EQ(takeJournal(), (Journal{"A.start", "A.update"}));
    frames(1);
    EXPECT_EQ(takeJournal(), (Journal{"A.update"}));
}

TEST_F(Lifecycle, InactiveEntityGetsNoHookUntilItsFirstActivation) {
    Entity* e = world.createEntity("A");
    // Switched off before the probe is added, so adding it to the entity owes no hook yet.
    e->setActive(false);
    e->addComponent<HookProbe>();
    frames(3);
    EXPECT_TRUE(takeJournal().empty());

    e->setActive(true);
    EXPECT_EQ(takeJournal(), (Journal{"A.awake", "A.onEnable"}));
    frames(1);
    EXPECT_EQ(takeJournal(), (Journal{"A.start", "A.update"}));
}

TEST_F(Lifecycle, ActivationChangesRunOnlyTheHooksTheyOwe) {
    // Every case starts from a started parent P with a started child C, both probed; the
    // journal covers the action and one frame after it.
    struct Case {
        const char* name;
        std::function<void(World&, Entity& p, Entity& c, Entity& offside)> act;
        Journal expected;
        bool childActiveAfter;
    };
    // These act on the component's own flag, unlike setActive, which switches the entity. Cases
    // that use them expect the entity to stay active unless it was deactivated too.
    auto disable = [](Entity& e) { e.getComponent<HookProbe>()->setEnabled(false); };
    auto enable = [](Entity& e) { e.getComponent<HookProbe>()->setEnabled(true); };
    const Case cases[] = {
        {"activating an active entity",
         [](World&, Entity& p, Entity&, Entity&) { p.setActive(true); },
         {"P.update", "C.update"},
         true},
        {"deactivating runs onDisable down the tree",
         [](World&, Entity& p, Entity&, Entity&) { p.setActive(false); },
         {"P.onDisable", "C.onDisable"},
         false},
        {"reactivating runs onEnable, not awake or start",
         [](World&, Entity& p, Entity&, Entity&) {
             p.setActive(false);
             p.setActive(true);
         },
         {"P.onDisable", "C.onDisable", "P.onEnable", "C.onEnable", "P.update", "C.update"},
         true},
        {"a child inactive on its own stays so when the parent returns",
         [](World&, Entity& p, Entity& c, Entity&) {
             // The child goes first, so C.onDisable precedes P.onDisable. The parent's return
             // leaves the child alone because its own flag is still off.
             c.setActive(false);
             p.setActive(false);
             p.setActive(true);
         },
         {"C.onDisable", "P.onDisable", "P.onEnable", "P.update"},
         false},
        {"activating a child under an inactive parent runs nothing",
         [](World&, Entity& p, Entity& c, Entity&) {
             // C gets its onDisable through the parent. Changing its own flag afterwards alters
             // nothing in effect, since the parent still keeps it inactive.
             p.setActive(false);
             c.setActive(false);
             c.setActive(true);
         },
         {"P.onDisable", "C.onDisable"},
         false},
        {"disabling a component",
         [&](World&, Entity&, Entity& c, Entity&) { disable(c); },
         {"C.onDisable", "P.update"},
         true},
        {"re-enabling a component",
         [&](World&, Entity&, Entity& c, Entity&) {
             disable(c);
             enable(c);
         },
         {"C.onDisable", "C.onEnable", "P.update", "C.update"},
         true},
        {"enabling a component of an inactive entity",
         [&](World&, Entity&, Entity& c, Entity&) {
             // Deactivation has already run onDisable, so switching the component's flag off and
             // on adds no second one and no onEnable.
             c.setActive(false);
             disable(c);
             enable(c);
         },
         {"C.onDisable", "P.update"},
         false},
        {"moving under an inactive parent deactivates",
         [](World&, Entity&, Entity& c, Entity& offside) { c.transform().setParent(&offside); },
         {"C.onDisable", "P.update"},
         false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case gets a world of its own, so state left by one action cannot reach the next.
        // The probes still write to the same journal.
        World w;
        Entity* p = w.createEntity("P");
        p->addComponent<HookProbe>();
        Entity* c = w.createEntity("C", p);
        c->addComponent<HookProbe>();
        // Offside carries no probe and so never shows in the journal. It serves as the inactive
        // parent for the case that moves C.
        Entity* offside = w.createEntity("Offside");
        offside->setActive(false);
        // This frame uses up awake, onEnable, start and the first update. Clearing the journal
        // after it leaves just what the action and the next frame cause.
        w.frame(0.25f);
        journal().clear();
        k.act(w, *p, *c, *offside);
        w.frame(0.25f);
        EXPECT_EQ(takeJournal(), k.expected);
        EXPECT_EQ(c->activeInHierarchy(), k.childActiveAfter);
    }
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    Entity* a = probed("A");
    Entity* b = world.createEntity("B");
    // The component is added while A's update is running. Its onEnable follows at once, which is
    // why B.onEnable stands after A.update in the journal.
    probe(a).onNextUpdate = [b](HookProbe&) { b->addComponent<HookProbe>(); };
    frames(1);
    EXPECT_EQ(takeJournalWithout("awake"), (Journal{"A.onEnable", "A.start", "A.update", "B.onEnable"}));
    frames(1);
    // B.start comes before A.update although A is older: starts are done before the frame's
    // updates begin.
    EXPECT_EQ(takeJournal(), (Journal{"B.start", "A.update", "B.update"}));
}

TEST_F(Lifecycle, StartWaitsForAComponentToBeActiveAndEnabled) {
    // Deactivated before its first frame, then brought back later: start still runs once.
    Entity* a = probed("A");
    // Disabled after awake and onEnable but before any frame, so start is still owed. The two
    // frames that follow add nothing to the journal.
    probe(a).setEnabled(false);
    frames(2);
    probe(a).setEnabled(true);
    frames(2);
    EXPECT_EQ(takeJournal(), (Journal{"A.awake", "A.onEnable", "A.onDisable", "A.onEnable", "A.start",
                                      "A.update", "A.update"}));
}

TEST_F(Lifecycle, ComponentJoinsOnlyThePhasesItOverrides) {
    // Compares the whole mask and not one bit, so a hook that the type merely inherits from
    // Component without overriding would fail the test.
    EXPECT_EQ(typeInfoOf<OnlyLate>().hooks, uint32_t(HookLateUpdate));
    EXPECT_EQ(typeInfoOf<InheritsLate>().hooks, uint32_t(HookLateUpdate)) << "an inherited override counts";
    EXPECT_EQ(typeInfoOf<NoHooks>().hooks, 0u);
    uint32_t probeHooks = typeInfoOf<HookProbe>().hooks;
    EXPECT_TRUE(probeHooks & HookUpdate);
    EXPECT_FALSE(probeHooks & (HookFixedUpdate | HookLateUpdate | HookContactEnter | HookTriggerEnter));
}

} // namespace
} // namespace tf::coretest
