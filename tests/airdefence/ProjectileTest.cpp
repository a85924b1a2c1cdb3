// Gun rounds: flight, end of life, the effect chosen by the layer hit, and no tunnelling.
#include "AirDefenceScene.h"
#include "airdefence/MediumProjectile.h"
#include "airdefence/PoolManager.h"
#include "airdefence/SmallProjectile.h"

namespace tf::adtest {
namespace {

constexpr const char* kEffects = R"(
    "Explosion": {}, "Blood": {}, "Dirt": {}, "Body": {})";

/// A plate across the round's path at z, `thickness` deep, on `layer`.
std::string plate(float z, float thickness, const std::string& layer) {
    return R"({"name": "Plate", "layer": ")" + layer + R"(", "position": [0, 0, )" + std::to_string(z) +
           R"(], "components": {"BoxCollider": {"size": [20, 20, )" + std::to_string(thickness) + "]}}}";
}

class ProjectileTest : public AirDefenceScene {
  protected:
    /// A scene with the pool, the rounds' templates and the effects, and `entities`.
    void scene(const std::string& entities) {
        loadText(
            std::string(R"({"templates": {)") + kEffects + ",\n" +
            roundTemplate("Small", "SmallProjectile", 3.f,
                          R"("Explosion": "#Explosion", "Blood_FX": "#Blood", "Dirt_FX": "#Dirt")") +
            ",\n" +
            roundTemplate("Medium", "MediumProjectile", 3.f,
                          R"("Explosion": "#Explosion", "BodyExplosion_FX": "#Body")") +
            ",\n" + roundTemplate("Base", "AntiMissileProjectile", 3.f, R"("Explosion": "#Explosion")") +
            R"(}, "entities": [{"name": "Pools", "position": [0, -50, 0], "components": {"PoolManager": {}}})" +
            (entities.empty() ? "" : ", " + entities) + "]}");
        frame();
        pools = PoolManager::instance();
        ASSERT_NE(pools, nullptr);
    }
    /// Fires a pooled round from the origin along +z.
    Entity* fire(const std::string& kind, float speed) {
        const Entity& t = *need("#" + kind);
        pools->CreatePool(t, 4);
        auto& q = pools->poolDictionary.at(PoolManager::instanceId(t));
        Entity* round = q.records[q.head].pooledEntity.get();
        pools->ReuseObject(t, vec3(0), quat(1, 0, 0, 0), vec3(0, 0, 100), speed);
        return round;
    }
    PoolManager* pools = nullptr;
};

TEST_F(ProjectileTest, APooledRoundEndsOnContactInTheSameStepAndItsLifetimeNeverFires) {
    scene(plate(5, 0.5f, "Default"));
    Entity* round = fire("Base", 100);
    bool endedInStep = false;
    for (int i = 0; i < 30 && round->activeFlag(); ++i) {
        world().runFixedSteps(); // the contact arrives inside the physics step
        endedInStep = !round->activeFlag();
        if (!endedInStep) frame();
    }
    EXPECT_TRUE(endedInStep);
    EXPECT_EQ(count("Explosion"), 1);
    EXPECT_LT(round->transform().position().z, 5.f);
    runFor(4); // past its lifetime: nothing more
    EXPECT_EQ(count("Explosion"), 1);
}

struct LayerCase {
    const char* layer;
    const char* small;  // effect of a SmallProjectile
    const char* medium; // effect of a MediumProjectile
};

TEST_F(ProjectileTest, TheVariantsPickTheirEffectByTheLayerHit) {
    const LayerCase cases[] = {
        {"EnemySoldier", "Blood", "Body"},
        {"EnemyPlane", "Dirt", "Explosion"},
        {"EnemyTank", "Dirt", "Explosion"},
        {"Ground", "Dirt", "Explosion"},
    };
    for (const LayerCase& c : cases)
        for (const char* kind : {"Small", "Medium"}) {
            SCOPED_TRACE(std::string(c.layer) + " " + kind);
            SetUp();
            scene(plate(4, 0.5f, c.layer));
            fire(kind, 60);
            runFor(0.3f);
            const std::string want = kind == std::string("Small") ? c.small : c.medium;
            for (const char* fx : {"Blood", "Dirt", "Explosion", "Body"})
                EXPECT_EQ(count(fx), fx == want ? 1 : 0) << fx;
        }
}

TEST_F(ProjectileTest, TheLifetimeAlwaysEndsWithTheExplosionAndFreesTheCopy) {
    scene("");
    Entity* small = fire("Small", 10);
    runFor(2.9f);
    EXPECT_TRUE(small->activeFlag());
    EXPECT_NEAR(small->transform().position().z, 29.f, 0.5f);
    runFor(0.2f);
    EXPECT_FALSE(small->activeFlag());
    EXPECT_EQ(count("Explosion"), 1);
    EXPECT_EQ(count("Dirt"), 0);
}

TEST_F(ProjectileTest, ACopyNotFromAPoolLivesOnForATenthOfASecondAndCanHitAgain) {
    scene(plate(3, 0.2f, "Default") + R"(, {"name": "Second", "position": [0, 0, 6.5],
        "components": {"BoxCollider": {"size": [20, 20, 0.2]}}})");
    // Not pooled: copied straight from the template, as a gun without pooling does.
    Entity* round = world().instantiate(*need("#Base"), vec3(0), quat(1, 0, 0, 0));
    round->getComponent<AntiMissileProjectile>()->Speed = 60;
    runFor(0.07f);
    EXPECT_EQ(count("Explosion"), 1);
    EXPECT_TRUE(round->activeFlag());
    runFor(0.13f);
    // It went on through the first plate and hit the second before it went.
    EXPECT_EQ(count("Explosion"), 2);
    EXPECT_EQ(count("Base"), 0);
}

struct TunnelCase {
    float speed;     // units per second
    float thickness; // of the plate
};

TEST_F(ProjectileTest, RoundsMovedEveryFrameNeverPassThroughAPlateUnnoticed) {
    const TunnelCase cases[] = {{100, 0.05f}, {300, 0.05f}, {1000, 0.05f}, {3000, 0.05f}, {300, 0.5f},
                                {1000, 0.5f}, {3000, 0.5f}, {1000, 2.f},   {3000, 2.f}};
    for (const TunnelCase& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + " thickness " + std::to_string(c.thickness));
        SetUp();
        // Far enough that the round is well into its flight, at an odd distance.
        scene(plate(137.3f, c.thickness, "Ground"));
        Entity* round = fire("Small", c.speed);
        runFor(137.3f / c.speed + 0.1f);
        EXPECT_FALSE(round->activeFlag());
        EXPECT_EQ(count("Dirt"), 1);
        // It stopped at the plate, not beyond it.
        EXPECT_NEAR(round->transform().position().z, 137.3f - c.thickness / 2, 0.2f);
    }
}

// Between two physics steps a fast round moves a whole frame at once: it is never shown
// beyond a thin wall it strikes, at whatever distance (and so phase of the frames) it meets it.
TEST_F(ProjectileTest, ARoundStoppedByAThinWallIsNeverShownBeyondIt) {
    step = 1 / 60.f;
    for (int i = 0; i < 20; ++i) {
        const float wall = 100 + 1.37f * i;
        SCOPED_TRACE("wall at " + std::to_string(wall));
        SetUp();
        scene(plate(wall, 0.2f, "Ground"));
        Entity* round = fire("Small", 3000);
        float furthest = 0;
        for (int f = 0; f < 60 && round->activeFlag(); ++f) {
            frame();
            if (round->activeFlag()) furthest = std::max(furthest, round->transform().position().z);
        }
        EXPECT_FALSE(round->activeFlag());
        EXPECT_EQ(count("Dirt"), 1);
        EXPECT_LE(furthest, wall - 0.1f + 0.01f) << "shown past the wall's face";
    }
}

} // namespace
} // namespace tf::adtest
