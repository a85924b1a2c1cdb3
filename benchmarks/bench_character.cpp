// The character controller against Bullet used directly with the same work.
//
// character_step: 100 characters on flat ground walk in turning circles and jump every two
// seconds (staggered); a jump carries into flight, which each one switches off again 0.8 s
// later so that it falls back and walks on. The engine side is a world with the physics
// system and 100 ThirdPersonControllers fed through their control records, one frame per
// fixed step. The raw side is 100 capsules in a Bullet world given the same velocities,
// gravity switches, turning and extra pull by hand, each with the same downward ground ray
// per step and the same capsule swapped for a sphere in flight.
// 250 steps per run, ten runs, the two sides taking turns step by step in this thread's CPU
// time.
#include "BenchMain.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/World.h"
#include "platform/packages/character/ThirdPersonController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float kDt = 0.02f;
constexpr int kSteps = 250, kRuns = 10, kCount = 100;
constexpr float kRadius = 0.4f, kHeight = 2.0f, kMass = 80;
constexpr float kJumpEvery = 2.0f, kFlightFor = 0.8f;

tf::vec3 startOf(int i) {
    return {float(i % 10) * 4.0f - 18.0f, 0.0f, float(i / 10) * 4.0f - 18.0f};
}
// Each one's input at a time: a slowly turning heading at full input.
tf::vec2 moveOf(int i, float t) {
    float a = t * 0.7f + float(i);
    return {std::sin(a), std::cos(a)};
}
bool jumpsAt(int i, int step) {
    return (step + i * 7) % int(kJumpEvery / kDt) == 0;
}

struct EngineScene {
    tf::World world;
    std::vector<tf::ThirdPersonController*> bodies;
    std::vector<int> flightEnds;

    EngineScene() {
        world.makeCurrent();
        auto load = tf::parseProjectSettings(
            tf::Json::parse(R"({"scenes": ["a.json"], "layers": {"8": "Ground", "14": "Player"}})"), "p.json", ".");
        world.addSystem(std::make_unique<tf::PhysicsSystem>(world, *load.settings));
        tf::Entity* ground = world.createEntity("Ground");
        ground->setLayer(8);
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<tf::BoxCollider>()->setSize({200, 1, 200});
        for (int i = 0; i < kCount; ++i) {
            tf::Entity* e = world.createEntity("Character");
            e->setLayer(14);
            e->transform().setPosition(startOf(i));
            auto* rb = e->addComponent<tf::Rigidbody>();
            rb->setMass(kMass);
            rb->setConstraints(tf::BodyConstraints::FreezeRotationX | tf::BodyConstraints::FreezeRotationZ);
            auto* c = e->addComponent<tf::CapsuleCollider>();
            c->setRadius(kRadius);
            c->setHeight(kHeight);
            c->setCenter({0, 1, 0});
            bodies.push_back(e->addComponent<tf::ThirdPersonController>());
        }
        flightEnds.assign(kCount, -1);
    }
    void step(int n) {
        float t = float(n) * kDt;
        for (int i = 0; i < kCount; ++i) {
            tf::CharacterControl& c = bodies[size_t(i)]->control();
            c.move = moveOf(i, t);
            if (jumpsAt(i, n)) {
                c.jump = true;
                flightEnds[size_t(i)] = n + int(kFlightFor / kDt);
            }
            if (flightEnds[size_t(i)] == n && bodies[size_t(i)]->isFlying) c.fly = true;
        }
        world.frame(kDt);
    }
};

/// The closest hit that is not the character itself.
struct NotMe : btCollisionWorld::ClosestRayResultCallback {
    const btCollisionObject* self;
    NotMe(const btVector3& from, const btVector3& to, const btCollisionObject* me)
        : ClosestRayResultCallback(from, to), self(me) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self && ClosestRayResultCallback::needsCollision(proxy);
    }
};

/// Bullet on its own with a hand-written version of the same character rules.
struct RawScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(100, 0.5f, 100)};
    btCapsuleShape capsule{kRadius, kHeight - 2 * kRadius};
    btSphereShape flyingSphere{0.5f};
    btCollisionObject ground;
    struct Character {
        std::unique_ptr<btRigidBody> body;
        // The feet are the body's origin: the capsule sits 1 m up in a compound, and flight
        // swaps it for a sphere at the same place, as the engine's flying capsule does.
        std::unique_ptr<btCompoundShape> walking, flying;
        int jumpLeft = 0, flightEnd = -1;
        bool inFlight = false;
    };
    std::vector<Character> characters;

    RawScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addCollisionObject(&ground);
        const btTransform up(btQuaternion::getIdentity(), btVector3(0, 1, 0));
        for (int i = 0; i < kCount; ++i) {
            Character c;
            c.walking = std::make_unique<btCompoundShape>(false, 1);
            c.walking->addChildShape(up, &capsule);
            c.flying = std::make_unique<btCompoundShape>(false, 1);
            c.flying->addChildShape(up, &flyingSphere);
            btVector3 inertia;
            c.walking->calculateLocalInertia(kMass, inertia);
            c.body = std::make_unique<btRigidBody>(kMass, nullptr, c.walking.get(), inertia);
            tf::vec3 p = startOf(i);
            c.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            c.body->setAngularFactor(btVector3(0, 1, 0));
            c.body->setFriction(0);
            c.body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(c.body.get());
            characters.push_back(std::move(c));
        }
    }
    ~RawScene() {
        for (auto& c : characters)
            world.removeRigidBody(c.body.get());
        world.removeCollisionObject(&ground);
    }
    void step(int n) {
        float t = float(n) * kDt;
        for (int i = 0; i < kCount; ++i) {
            Character& c = characters[size_t(i)];
            btRigidBody& b = *c.body;
            btVector3 from = b.getWorldTransform().getOrigin() + btVector3(0, 1, 0);
            btVector3 to = from - btVector3(0, 3, 0);
            NotMe ray(from, to, &b);
            world.rayTest(from, to, ray);
            float below = c.inFlight ? 0.5f : 1.0f;
            bool grounded = ray.hasHit() && ray.m_closestHitFraction * 3.0f - below <= 0.1f;
            if (jumpsAt(i, n) && grounded) {
                c.jumpLeft = int(0.3f / kDt);
                c.flightEnd = n + int(kFlightFor / kDt);
            }
            btVector3 v = b.getLinearVelocity();
            tf::vec2 m = moveOf(i, t);
            float k = std::min(1.0f, 8.0f * kDt);
            v.setX(v.x() + (m.x * 5.0f - v.x()) * k);
            v.setZ(v.z() + (m.y * 5.0f - v.z()) * k);
            bool flying = c.inFlight && !grounded;
            if (c.jumpLeft > 0) {
                --c.jumpLeft;
                v.setY(4.0f);
                flying = !grounded;
            }
            if (c.flightEnd == n) flying = false;
            if (flying != c.inFlight) {
                c.inFlight = flying;
                world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(b.getBroadphaseHandle(),
                                                                                     &dispatcher);
                b.setCollisionShape(flying ? c.flying.get() : c.walking.get());
                world.updateSingleAabb(&b);
            }
            if (flying) {
                b.setGravity(btVector3(0, 0, 0));
                v.setY(v.y() * (1 - 3 * kDt));
            } else {
                b.setGravity(btVector3(0, -9.81f, 0));
                if (!grounded) b.applyCentralForce(btVector3(0, -10.0f * kMass, 0));
            }
            b.setLinearVelocity(v);
            // Turn to face the movement, as the controller does, by the body's spin.
            btVector3 f = b.getWorldTransform().getBasis().getColumn(2);
            float delta = std::remainder(std::atan2(m.x, m.y) - std::atan2(f.x(), f.z()), 2 * SIMD_PI);
            b.setAngularVelocity(btVector3(0, delta * std::min(1.0f, 10.0f * kDt) / kDt, 0));
        }
        world.stepSimulation(kDt, 0, kDt);
    }
};

const tfbench::PairedTimes& stepTimes() {
    static const tfbench::PairedTimes times = tfbench::pairedRuns(kRuns, kSteps, [] {
        auto engine = std::make_shared<EngineScene>();
        auto raw = std::make_shared<RawScene>();
        return [engine, raw](int side, int step) { side == 0 ? engine->step(step) : raw->step(step); };
    });
    return times;
}

void BM_CharacterControllers(benchmark::State& state) {
    tfbench::replayTimes(state, stepTimes().first);
}

void BM_RawBulletCapsules(benchmark::State& state) {
    tfbench::replayTimes(state, stepTimes().second);
}

BENCHMARK(BM_CharacterControllers)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();
BENCHMARK(BM_RawBulletCapsules)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();
static bool stepRatio = tfbench::addRatio("character_step", "BM_CharacterControllers/iterations:10/manual_time",
                                          "BM_RawBulletCapsules/iterations:10/manual_time", 1.2);

} // namespace

TF_BENCH_MAIN()
