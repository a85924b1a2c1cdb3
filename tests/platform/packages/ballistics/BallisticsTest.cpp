// Ballistic bullets on the real physics world: swept hits at any speed, gravity and drag,
// the receivers' hit handling, the gun's rate and spread, and the pool's storage.
#include "platform/core/World.h"
#include "platform/packages/ballistics/BallisticsSystem.h"
#include "platform/packages/ballistics/BulletGun.h"
#include "platform/packages/ballistics/BulletHitReceiver.h"
#include "support/SceneHarness.h"

namespace tf {
namespace {

class BallisticsTest : public testsupport::SceneHarness {
  protected:
    BallisticsSystem& bullets() { return BallisticsSystem::of(world()); }
    // By default a bullet flies straight at constant speed. Damage 7 and force 30 are fixed
    // because the receiver test checks that they arrive.
    void fire(vec3 from, vec3 velocity, float gravity = 0, float drag = 0, float life = 5) {
        BulletShot s;
        s.origin = from;
        s.velocity = velocity;
        s.damage = 7;
        s.hitForce = 30;
        s.gravityScale = gravity;
        s.drag = drag;
        s.lifeTime = life;
        bullets().fire(s);
    }
};

// The wall is only 0.05 m thick, so at 400 m/s a bullet moves 8 m per step and would pass it if
// only end points were tested.
constexpr const char* kWall = R"({
  "templates": {"Spark": {"tag": "Spark"}},
  "entities": [{"name": "Wall", "position": [0, 0, 30],
    "components": {"BoxCollider": {"size": [4, 4, 0.05]},
                   "BulletHitReceiver": {"impactEffect": "#Spark", "hitSound": "explosion"}}}]})";

TEST_F(BallisticsTest, BulletsHitAThinWallAtAnySpeedAndTellItsReceiverOnce) {
    load(kWall);
    auto* wall = comp<BulletHitReceiver>("Wall");
    // 3000 m/s covers 60 m per step: the wall lies inside one step's segment.
    for (float speed : {50.f, 400.f, 3000.f}) fire(vec3(0), vec3(0, 0, speed));
    // The slowest bullet needs about 0.6 s for the 30 m.
    runFor(1.0f);
    EXPECT_EQ(wall->hitCount(), 3);
    EXPECT_TRUE(bullets().bullets().empty());
    EXPECT_EQ(bullets().stats().hits, 3u);
    EXPECT_EQ(world().findAllWithTag("Spark").size(), 3u) << "one impact effect per hit";
}

TEST_F(BallisticsTest, GravityAndDragBendTheFlightAndTheLifeTimeEndsIt) {
    load(R"({"entities": []})");
    fire(vec3(0, 100, 0), vec3(0, 0, 100), 1, 0.5f, 1.0f);
    // Repeats the flight by hand in the order the system must follow: gravity, then drag as a
    // division by 1 + drag x step, then the move with the new velocity. Another order would end
    // outside the 1 mm tolerance.
    vec3 p(0, 100, 0), v(0, 0, 100);
    for (int i = 0; i < 25; ++i) {
        frame();
        v += vec3(0, -9.81f, 0) * 0.02f;
        v *= 1.0f / (1.0f + 0.5f * 0.02f);
        p += v * 0.02f;
    }
    ASSERT_EQ(bullets().bullets().size(), 1u);
    // Refers into the live list, so it is read only before the next run, which empties that list.
    const Bullet& b = bullets().bullets()[0];
    EXPECT_NEAR(glm::distance(b.position, p), 0.0f, 1e-3f);
    EXPECT_LT(b.direction().y, 0) << "the flight bends down";
    // 25 steps were 0.5 s; with these 0.6 s the bullet passes its life time of 1 s.
    runFor(0.6f);
    EXPECT_TRUE(bullets().bullets().empty());
    EXPECT_EQ(bullets().stats().expired, 1u);
}

// A receiver that keeps what it was told.
struct RecordingReceiver : BulletHitReceiver {
    // Copies, because the callback only receives references.
    BulletHit hit;
    Bullet bullet;
    void onBulletHit(const BulletHit& h, const Bullet& b) override {
        hit = h;
        bullet = b;
        // The base call keeps hitCount() going, which the test reads as well.
        BulletHitReceiver::onBulletHit(h, b);
    }
};
TF_COMPONENT(RecordingReceiver, BulletHitReceiver) {}

TEST_F(BallisticsTest, AHitCarriesTheDamageForceOriginAndDirectionToTheNearestReceiverAbove) {
    load(R"({"entities": [{"name": "Target", "components": {"RecordingReceiver": {}}, "children": [
      {"name": "Plate", "position": [0, 0, 20], "components": {"BoxCollider": {"size": [4, 4, 1]}}}]}]})");
    fire(vec3(0, 0, 0), vec3(0, 0, 200));
    runFor(0.2f);
    auto* r = comp<RecordingReceiver>("Target");
    ASSERT_EQ(r->hitCount(), 1);
    // The hit names the child that owns the collider, although the receiver sits on its parent.
    EXPECT_EQ(r->hit.entity, find("Target/Plate")->id());
    // The plate is 1 m thick around z = 20, so its near face is at 19.5.
    EXPECT_NEAR(r->hit.point.z, 19.5f, 1e-3f);
    EXPECT_EQ(r->bullet.damage, 7);
    EXPECT_EQ(r->bullet.hitForce, 30);
    EXPECT_EQ(r->bullet.origin, vec3(0));
    EXPECT_NEAR(r->bullet.forward.z, 1.0f, 1e-5f);
}

TEST_F(BallisticsTest, TheGunKeepsItsRateWithinItsSpreadAndThePoolKeepsItsStorage) {
    load(R"({"entities": [{"name": "Gun", "position": [0, 50, 0],
      "components": {"BulletGun": {"fireRate": 10, "spread": 3, "muzzleVelocity": 100, "gravityScale": 0,
                                   "bulletLifeTime": 0.5, "firing": true}}}]})");
    auto* gun = comp<BulletGun>("Gun");
    runFor(2.0f);
    // 10 shots a second for 2 s; the tolerance of one leaves room for when the first shot falls.
    EXPECT_NEAR(gun->shotsFired(), 20, 1);
    // Clamped because rounding can lift the cosine just above 1, where acos gives NaN.
    for (const Bullet& b : bullets().bullets())
        EXPECT_LE(glm::degrees(std::acos(glm::clamp(b.forward.z, -1.f, 1.f))), 3.0f + 1e-3f);
    // Bullets live 0.5 s, so after 2 s about as many expire as are fired and the pool has reached
    // its working size.
    const size_t capacity = bullets().capacity();
    runFor(10.0f);
    EXPECT_EQ(bullets().capacity(), capacity) << "steady firing reuses the pool";
    gun->StopFiring();
    const int shots = gun->shotsFired();
    runFor(1.0f);
    EXPECT_EQ(gun->shotsFired(), shots);
    // The 1 s pause is far longer than the 0.1 s between shots, so this one goes off at once.
    gun->Fire();
    gun->Fire(); // cooling down
    EXPECT_EQ(gun->shotsFired(), shots + 1);
}

} // namespace
} // namespace tf
