// The tag index of active entities and the per-type index of components.
#include "CoreTestSupport.h"

#include "platform/core/Entity.h"

namespace tf::coretest {

// Checks that the world's lookups by tag and by component type stay right while entities are
// switched on and off, retagged, moved, released and destroyed. Three empty component types, a
// base, one derived from it and an unrelated one, let type queries show what they match and what
// they skip. The fixture makes tagged entities and turns tag results into vectors, so that order
// is compared as well as content. Activation and tag changes must show at once, while destruction
// shows only after a frame has run, which is why frames(1) stands before those checks.
class IndexedBase : public Component {};
class IndexedDerived : public IndexedBase {};
class Unrelated : public Component {};

TF_COMPONENT(IndexedBase, Component) {}
TF_COMPONENT(IndexedDerived, IndexedBase) {}
TF_COMPONENT(Unrelated, Component) {}

namespace {

class Index : public CoreTest {
  protected:
    // The entity exists before it gets its tag, so an active one enters the index through setTag.
    // Under an inactive parent it stays out until that parent is activated.
    Entity* tagged(const char* name, const char* tag, Entity* parent = nullptr) {
        Entity* e = world.createEntity(name, parent);
        e->setTag(tag);
        return e;
    }
    std::vector<Entity*> all(const char* tag) const {
        auto s = world.findAllWithTag(tag);
        return {s.begin(), s.end()};
    }
    using List = std::vector<Entity*>;
};

TEST_F(Index, TagListFollowsActivationOrderAndChangesAtOnce) {
    Entity* a = tagged("A", "Enemy");
    Entity* b = tagged("B", "Enemy");
    Entity* c = tagged("C", "Enemy");
    tagged("D", "Ally");
    EXPECT_EQ(all("Enemy"), (List{a, b, c}));
    EXPECT_EQ(world.findWithTag("Enemy"), a);

    a->setActive(false);
    EXPECT_EQ(all("Enemy"), (List{b, c}));
    EXPECT_EQ(world.findWithTag("Enemy"), b);
    a->setActive(true);
    EXPECT_EQ(all("Enemy"), (List{b, c, a})) << "a reactivated entity goes to the end";
    a->setActive(true);
    EXPECT_EQ(all("Enemy"), (List{b, c, a})) << "activating an active entity changes nothing";

    // Retagging an active entity moves it between lists: b leaves Enemy and joins Ally behind D.
    b->setTag("Ally");
    EXPECT_EQ(all("Enemy"), (List{c, a}));
    EXPECT_EQ(all("Ally").back(), b);
    EXPECT_TRUE(b->compareTag("Ally"));

    // Tag changes of inactive entities count once they are active.
    c->setActive(false);
    // c is inactive here, so neither list changes: Ally still holds just D and b. Reactivation
    // then files c under its new tag, at the end.
    c->setTag("Ally");
    EXPECT_EQ(all("Enemy"), (List{a}));
    EXPECT_EQ(all("Ally").size(), 2u);
    c->setActive(true);
    EXPECT_EQ(all("Ally").back(), c);

    EXPECT_TRUE(all("Nobody").empty());
    EXPECT_EQ(world.findWithTag("Nobody"), nullptr);
    EXPECT_EQ(world.listWithTag("Enemy"), (List{a}));
}

TEST_F(Index, TagListFollowsTheHierarchyAndDestruction) {
    Entity* p = tagged("P", "Enemy");
    p->setActive(false);
    // C1 and C2 are active themselves, but an inactive parent keeps them out of the list.
    // Activating P adds the whole subtree behind O, parent first, although P was created before O.
    Entity* c1 = tagged("C1", "Enemy", p);
    Entity* c2 = tagged("C2", "Enemy", p);
    Entity* other = tagged("O", "Enemy");
    EXPECT_EQ(all("Enemy"), (List{other}));

    p->setActive(true);
    EXPECT_EQ(all("Enemy"), (List{other, p, c1, c2}));

    world.destroy(p);
    EXPECT_EQ(all("Enemy").size(), 4u) << "destruction waits for the end of the frame";
    frames(1);
    EXPECT_EQ(all("Enemy"), (List{other}));
}

// The order is a depth-first walk, here R1, A, A1, Late, B, R2, C. The relation is strict, so an
// entity does not come before itself.
TEST_F(Index, WalkOrderIsRootsInCreationOrderThenParentsBeforeTheirChildren) {
    Entity* r1 = world.createEntity("R1");
    Entity* a = world.createEntity("A", r1);
    Entity* a1 = world.createEntity("A1", a);
    Entity* b = world.createEntity("B", r1);
    Entity* r2 = world.createEntity("R2");
    Entity* c = world.createEntity("C", r2);
    // Moved under A last: it walks after A1, however late it came.
    Entity* late = world.createEntity("Late");
    late->transform().setParent(a, false);
    struct Case {
        const char* what;
        Entity *x, *y;
        bool before;
    };
    const Case cases[] = {
        {"a parent before its child", a, a1, true},
        {"a child after its parent", a1, a, false},
        {"a root before its grandchild", r1, a1, true},
        {"siblings in their order", a, b, true},
        {"a nephew before the later sibling", a1, b, true},
        {"the later sibling after the nephew", b, a1, false},
        {"roots in creation order", r1, r2, true},
        {"across roots, deep", a1, c, true},
        {"across roots, the other way", c, b, false},
        {"a child moved in last walks after the first", a1, late, true},
        {"no entity before itself", a, a, false},
    };
    for (const Case& k : cases) EXPECT_EQ(world.walksBefore(*k.x, *k.y), k.before) << k.what;
}

// What counts as inactive is the entity, not the component: derived is disabled and still found,
// while derivedOff needs the argument true because its entity is off. Components under a held root
// are missing even with true.
TEST_F(Index, TypeIndexAnswersWithBaseTypesAndInactiveOnes) {
    Entity* a = world.createEntity("A");
    auto* base = a->addComponent<IndexedBase>();
    Entity* off = world.createEntity("Off");
    off->setActive(false);
    auto* derivedOff = off->addComponent<IndexedDerived>();
    Entity* b = world.createEntity("B");
    auto* derived = b->addComponent<IndexedDerived>();
    derived->setEnabled(false);
    Entity* tpl = world.createHeldRoot("Tpl", true);
    world.createEntity("Part", tpl)->addComponent<IndexedDerived>();
    tpl->addComponent<IndexedDerived>();
    // A scene being loaded takes part in nothing until it is released.
    Entity* loading = world.createHeldRoot("Loading", false);
    auto* pending = world.createEntity("Part", loading)->addComponent<IndexedDerived>();

    using Found = std::vector<IndexedBase*>;
    EXPECT_EQ(world.findComponent<IndexedDerived>(), derived);
    EXPECT_EQ(world.findComponent<IndexedBase>(), base);
    EXPECT_EQ(world.findComponent<Unrelated>(), nullptr);
    EXPECT_EQ(world.findComponents<IndexedBase>(), (Found{base, derived}));
    EXPECT_EQ(world.findComponents<IndexedBase>(true), (Found{base, derivedOff, derived}));
    EXPECT_EQ(world.findComponents<IndexedDerived>(true),
              (std::vector<IndexedDerived*>{derivedOff, derived}));

    // Release brings the pending part into the index, behind those already there. The template
    // stays held, so its two components remain absent.
    world.release(*loading);
    EXPECT_EQ(world.findComponents<IndexedBase>(), (Found{base, derived, pending}));

    // Destroyed components leave the index at the end of the frame.
    world.destroy(b);
    // Two ways out of the index: b takes its component along, while a loses just the component and
    // lives on. Afterwards derivedOff is first in the list but inactive, so the plain lookup
    // answers pending.
    world.destroy(base);
    frames(1);
    EXPECT_EQ(world.findComponent<IndexedBase>(), pending);
    EXPECT_EQ(world.findComponents<IndexedBase>(true), (Found{derivedOff, pending}));
    EXPECT_EQ(a->getComponent<IndexedBase>(), nullptr);
}

// Upward and downward lookups both start at the entity itself and accept derived types. The upward
// one answers from an inactive entity too, as G finds its own gc, but the downward list leaves gc
// out unless asked for inactive ones.
TEST_F(Index, LookupsOnAnEntityAndItsChildren) {
    Entity* p = world.createEntity("P");
    auto* pc = p->addComponent<IndexedBase>();
    Entity* c = world.createEntity("C", p);
    auto* cc = c->addComponent<IndexedDerived>();
    Entity* g = world.createEntity("G", c);
    g->setActive(false);
    auto* gc = g->addComponent<IndexedDerived>();

    EXPECT_EQ(c->getComponent<IndexedBase>(), cc);
    EXPECT_EQ(g->getComponentInParent<Unrelated>(), nullptr);
    EXPECT_EQ(g->getComponentInParent<IndexedBase>(), gc);
    EXPECT_EQ(p->getComponentInChildren<IndexedDerived>(), cc);
    EXPECT_EQ(p->getComponentsInChildren<IndexedBase>(), (std::vector<IndexedBase*>{pc, cc}));
    EXPECT_EQ(p->getComponentsInChildren<IndexedBase>(true), (std::vector<IndexedBase*>{pc, cc, gc}));
}

} // namespace
} // namespace tf::coretest
