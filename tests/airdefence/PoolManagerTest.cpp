// The object pool: strict rotation, one pool per template, and the order of a reuse.
#include "airdefence/PoolManager.h"
#include "AirDefenceScene.h"
#include "airdefence/AntiMissileProjectile.h"

namespace tf::adtest {
namespace {

/// Records what the copy looked like when its hooks ran.
class ReuseProbe : public PoolObject {
  public:
    int enables = 0, reuses = 0;
    // The position is kept separately for each hook because the copy is moved between the two
    // calls.
    vec3 positionAtEnable{0}, positionAtReuse{0}, target{0};
    bool activeAtReuse = false;
    float speed = 0;

    void onEnable() override {
        ++enables;
        positionAtEnable = transform().position();
    }
    void OnobjectReuse(vec3 t, float s) override {
        ++reuses;
        activeAtReuse = entity().activeInHierarchy();
        positionAtReuse = transform().position();
        target = t;
        speed = s;
    }
};

// The "Probe" template names this component as text in its JSON, which needs the registration; the
// body is empty because the template sets none of its fields.
TF_COMPONENT(ReuseProbe, PoolObject) {}

// Each test starts with an empty pool manager and three templates: a round that lives for one
// second, a probe that records its hooks, and one without components. The helpers look into the
// pool's own queue, so they work only after CreatePool for that template.
class PoolManagerTest : public AirDefenceScene {
  protected:
    void SetUp() override {
        // The base SetUp makes the host, which has to exist before the scene text is loaded.
        AirDefenceScene::SetUp();
        loadText(R"({
          "templates": {
            )" +
             roundTemplate("Round", "AntiMissileProjectile", 1.0f) + R"(,
            "Probe": {"position": [5, 5, 5], "components": {"ReuseProbe": {}}},
            "Plain": {}
          },
          "entities": [{"name": "Pools", "position": [0, -50, 0], "components": {"PoolManager": {}}}]
        })");
        frame();
        pools = PoolManager::instance();
        ASSERT_NE(pools, nullptr);
    }
    // The "#" makes need look up a template instead of an entity in the scene.
    const Entity& templ(const std::string& name) { return *need("#" + name); }
    PoolManager::InstanceQueue& queue(const std::string& name) {
        // Pools are keyed by the template's instance id, not its name, and at() throws if the
        // template has no pool yet.
        return pools->poolDictionary.at(PoolManager::instanceId(templ(name)));
    }
    // The index is a slot in the queue, which stays the same while head moves on.
    Entity* copy(const std::string& name, size_t i) { return queue(name).records.at(i).pooledEntity.get(); }

    PoolManager* pools = nullptr;
};

TEST_F(PoolManagerTest, MakesInactiveCopiesUnderOneHolderNamedAfterTheTemplate) {
    pools->CreatePool(templ("Round"), 3);
    Entity* holder = need("Pools/Roundpool");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->transform().childCount(), 3);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(copy("Round", i)->activeFlag());
        EXPECT_TRUE(copy("Round", i)->getComponent<AntiMissileProjectile>()->IsPooling);
    }
}

TEST_F(PoolManagerTest, MoreRequestsThanCopiesTakeTheOldestCopyInFlightWithoutRestartingItsLife) {
    pools->CreatePool(templ("Round"), 3);
    const quat none(1, 0, 0, 0);
    for (int i = 0; i < 3; ++i)
        pools->ReuseObject(templ("Round"), vec3(float(i), 0, 0), none, vec3(float(i), 0, 10), 0.f);
    // Three requests have used slots 0, 1 and 2, so the next one wraps round to slot 0, although
    // that copy is still active.
    Entity* oldest = copy("Round", 0);
    runFor(0.5f);
    pools->ReuseObject(templ("Round"), vec3(7, 0, 0), none, vec3(7, 0, 10), 0.f);
    EXPECT_EQ(oldest->transform().position(), vec3(7, 0, 0));
    EXPECT_TRUE(oldest->activeFlag());
    // Its lifetime still counts from its first activation: it ends with the others.
    runFor(0.55f);
    // 1.05 s have passed since the first activation, just over the lifetime of 1 s. Had the reuse
    // at 0.5 s restarted it, the copy would stay active until 1.5 s.
    EXPECT_FALSE(oldest->activeFlag());
    EXPECT_FALSE(copy("Round", 1)->activeFlag());
}

TEST_F(PoolManagerTest, ASecondPoolForTheSameTemplateChangesNothing) {
    pools->CreatePool(templ("Round"), 3);
    pools->ReuseObject(templ("Round"), vec3(0), quat(1, 0, 0, 0));
    // After one reuse the head is at slot 1; this copy must be the next one handed out, whatever
    // the second CreatePool does.
    Entity* next = copy("Round", queue("Round").head);
    pools->CreatePool(templ("Round"), 10);
    EXPECT_EQ(queue("Round").size(), 3u);
    EXPECT_EQ(need("Pools")->transform().childCount(), 1);
    pools->ReuseObject(templ("Round"), vec3(1, 0, 0), quat(1, 0, 0, 0));
    // This shows that the rotation went on from slot 1, so the second call neither replaced the
    // copies nor reset the head.
    EXPECT_TRUE(next->activeFlag());
}

TEST_F(PoolManagerTest, ACopyIsActiveAndPlacedBeforeItsReuseHookAndEnabledBeforeItMoves) {
    // With a single copy, the second request below has to take the one that is still active.
    pools->CreatePool(templ("Probe"), 1);
    auto* probe = copy("Probe", 0)->getComponent<ReuseProbe>();
    // Counted after the pool is made, so that an enable during the copying does not affect the
    // check.
    const int enablesBefore = probe->enables;
    const quat turned = quatFromEuler(vec3(0, 90, 0));
    pools->ReuseObject(templ("Probe"), vec3(1, 2, 3), turned, vec3(9, 9, 9), 42.f);
    EXPECT_EQ(probe->enables, enablesBefore + 1);
    EXPECT_EQ(probe->positionAtEnable, vec3(5, 5, 5)); // still where the template put it
    EXPECT_TRUE(probe->activeAtReuse);
    EXPECT_EQ(probe->positionAtReuse, vec3(1, 2, 3));
    EXPECT_EQ(probe->target, vec3(9, 9, 9));
    EXPECT_EQ(probe->speed, 42.f);
    // Compares the directions faced, with a small tolerance, because the rotation is in floating
    // point.
    EXPECT_LT(angleBetween(probe->transform().forward(), turned * vec3(0, 0, 1)), 0.01f);
    // Handed out again while active: no enable hook, only the reuse hook.
    pools->ReuseObject(templ("Probe"), vec3(0), turned, vec3(0), 1.f);
    EXPECT_EQ(probe->enables, enablesBefore + 1);
    EXPECT_EQ(probe->reuses, 2);
}

TEST_F(PoolManagerTest, TemplatesWithoutAPoolObjectOrWithoutAPoolAreHandledQuietly) {
    // "Plain" has no component with a reuse hook, yet its copy must still be activated and moved.
    pools->CreatePool(templ("Plain"), 2);
    pools->ReuseObject(templ("Plain"), vec3(4, 0, 0), quat(1, 0, 0, 0), vec3(0), 1.f);
    EXPECT_TRUE(copy("Plain", 0)->activeFlag());
    EXPECT_EQ(copy("Plain", 0)->transform().position(), vec3(4, 0, 0));
    // No pool for this template, and a pool of size 0: nothing happens, nothing is said.
    pools->ReuseObject(templ("Probe"), vec3(0), quat(1, 0, 0, 0));
    // A pool of size 0 still gets its holder entity but has no copies, so the request after it
    // must cope with an empty queue.
    pools->CreatePool(templ("Round"), 0);
    pools->ReuseObject(templ("Round"), vec3(0), quat(1, 0, 0, 0));
    EXPECT_NE(need("Pools/Roundpool"), nullptr);
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 0);
}

} // namespace
} // namespace tf::adtest
