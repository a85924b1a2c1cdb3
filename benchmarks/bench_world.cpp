// Whole frames of the engine against Bullet on its own, and the heap allocations of steady
// frames (counted by a replaced operator new).
//
// world_physics_step: a World of 1,000 entities, each with a Rigidbody and a BoxCollider,
// settling in stacks on a ground beside 500 static colliders, through the physics system's
// whole fixed step (sync, step, pulling poses back into entities, contact events), against
// raw Bullet stepping the same bodies. 150 fixed steps from a freshly built scene per run.
// world_physics_allocs_per_step: allocations of the fixed steps after the bodies settle.
// frame_allocs_game, frame_allocs_sandbox: allocations per frame of the gameplay scene at
// level 12 and of the sandbox after five seconds of play.
#include "AllocationCounter.h"
#include "BenchMain.h"

#include "app/GameHost.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Store.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace {

using tf::vec3;

constexpr float kDt = 0.02f;
constexpr int kSteps = 150, kRuns = 8, kStatics = 500;
constexpr int kSteadyFrom = 120; // the stacks have settled by then

// 20 x 10 columns of 5 boxes with a small gap between them, so they settle as they start.
std::vector<vec3> boxes() {
    std::vector<vec3> out;
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 10; ++z)
            for (int y = 0; y < 5; ++y)
                out.push_back({float(x) * 1.5f - 15.f, 0.5f + float(y) * 1.05f, float(z) * 1.5f - 7.5f});
    return out;
}

// Posts in a ring well outside the stacks: static colliders nothing touches.
vec3 post(int i) {
    const float a = float(i) * 6.2831853f / kStatics;
    return {60.f * std::cos(a), 1.f, 60.f * std::sin(a)};
}

struct EngineScene {
    tf::World world;
    tf::PhysicsSystem* physics = nullptr;
    EngineScene() {
        world.makeCurrent();
        auto p = std::make_unique<tf::PhysicsSystem>(world, tf::ProjectSettings{});
        physics = p.get();
        world.addSystem(std::move(p));
        tf::Entity* ground = world.createEntity("Ground");
        ground->transform().setPosition(vec3(0, -0.5f, 0));
        ground->addComponent<tf::BoxCollider>()->setSize(vec3(200, 1, 200));
        for (int i = 0; i < kStatics; ++i) {
            tf::Entity* e = world.createEntity("Post");
            e->transform().setPosition(post(i));
            e->addComponent<tf::BoxCollider>()->setSize(vec3(0.5f, 2.f, 0.5f));
        }
        for (const vec3& at : boxes()) {
            tf::Entity* e = world.createEntity("Box");
            e->transform().setPosition(at);
            e->addComponent<tf::Rigidbody>()->setAngularDrag(0.f);
            e->addComponent<tf::BoxCollider>();
        }
    }
    void step() { physics->fixedStep(world, kDt); }
};

/// Bullet on its own, set up as the engine sets it up.
struct RawScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(100, 0.5f, 100)};
    btBoxShape postShape{btVector3(0.25f, 1.f, 0.25f)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    RawScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        addStatic(&groundShape, vec3(0, -0.5f, 0));
        for (int i = 0; i < kStatics; ++i)
            addStatic(&postShape, post(i));
        for (const vec3& at : boxes()) {
            btVector3 inertia;
            boxShape.calculateLocalInertia(1.f, inertia);
            auto b = std::make_unique<btRigidBody>(1.f, nullptr, &boxShape, inertia);
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
            b->setSleepingThresholds(0.1f, 0.1f);
            world.addRigidBody(b.get());
            bodies.push_back(std::move(b));
        }
    }
    ~RawScene() {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
        for (auto& s : statics)
            world.removeCollisionObject(s.get());
    }
    void addStatic(btCollisionShape* shape, const vec3& at) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        world.addCollisionObject(o.get());
        o->forceActivationState(ISLAND_SLEEPING);
        statics.push_back(std::move(o));
    }
    void step() { world.stepSimulation(kDt, 0, kDt); }
};

// The two sides take turns, one step each, so load from other work weighs on both alike; the
// engine's allocations are counted once its bodies have settled.
const tfbench::PairedTimes& stepTimes() {
    static const tfbench::PairedTimes times = [] {
        tf::log::setLevel(tf::LogLevel::Warning);
        long long steadyAllocations = 0;
        tfbench::PairedTimes t = tfbench::pairedRuns(kRuns, kSteps, [&steadyAllocations] {
            auto engine = std::make_shared<EngineScene>();
            auto raw = std::make_shared<RawScene>();
            return [engine, raw, &steadyAllocations](int side, int step) {
                if (side == 1) return raw->step();
                tfbench::CountAllocations count;
                engine->step();
                if (step >= kSteadyFrom) steadyAllocations += count.count();
            };
        });
        tfbench::setCountRatio("world_physics_allocs_per_step",
                               double(steadyAllocations) / (kRuns * (kSteps - kSteadyFrom)), 0.0);
        return t;
    }();
    return times;
}

void BM_WorldPhysicsStep(benchmark::State& state) {
    tfbench::replayTimes(state, stepTimes().first);
}

void BM_RawWorldStep(benchmark::State& state) {
    tfbench::replayTimes(state, stepTimes().second);
}

BENCHMARK(BM_WorldPhysicsStep)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();
BENCHMARK(BM_RawWorldStep)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();
bool stepRatio = tfbench::addRatio("world_physics_step", "BM_WorldPhysicsStep/iterations:8/manual_time",
                                   "BM_RawWorldStep/iterations:8/manual_time", 1.15);

// --- Allocations per frame of the shipped scenes ---------------------------------------------

constexpr int kWarmFrames = 300, kCountedFrames = 120;

/// Allocations per frame of a scene after kWarmFrames of play.
double frameAllocations(const char* scene, int level) {
    tf::log::setLevel(tf::LogLevel::Error);
    auto store = tf::Store::openInMemory();
    store->setInt("currentLevel", level);
    tf::HostConfig config;
    config.contentDir = tf::defaultContentDir();
    std::string error;
    auto host = tf::GameHost::create(config, store.get(), error);
    if (!host || !host->scenes->loadNow(scene).empty()) return -1;
    host->run(kWarmFrames, 1.f / 60.f);
    tfbench::CountAllocations count;
    host->run(kCountedFrames, 1.f / 60.f);
    return double(count.count()) / kCountedFrames;
}

void BM_SteadyFrames(benchmark::State& state) {
    double game = 0, sandbox = 0;
    for (auto _ : state) {
        game = frameAllocations("game", 12);
        sandbox = frameAllocations("sandbox", 1);
    }
    state.counters["game"] = game;
    state.counters["sandbox"] = sandbox;
    tfbench::setCountRatio("frame_allocs_game", game, 0.0);
    tfbench::setCountRatio("frame_allocs_sandbox", sandbox, 0.0);
}

BENCHMARK(BM_SteadyFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

TF_BENCH_MAIN()
