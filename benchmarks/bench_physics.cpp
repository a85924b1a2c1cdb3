// The engine's physics world against Bullet used directly on the same scenes.
//
// physics_step: 1,000 boxes settling in stacks while 300 fast projectiles (with continuous
// collision detection) cross them; 100 fixed steps from a freshly built scene per run, ten
// runs. The engine side's step includes its touching-pair diff.
// physics_overlap: 20 sphere overlaps of radius 15 among 1,000 bodies; the engine answers with
// exact shape tests in handle order, the raw side with broadphase boxes and a distance check.
// Both are timed in this thread's CPU time, the two sides taking turns within one measurement.
#include "BenchMain.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr float kDt = 0.02f;
constexpr int kSteps = 100;
constexpr int kBoxes = 1000, kShots = 300;
constexpr float kShotRadius = 0.1f, kShotSpeed = 100.f, kShotMass = 0.2f;

struct Placed {
    tf::vec3 position, velocity;
};

// 20 x 10 columns of 5 boxes with a small gap between them, so they settle as they start.
std::vector<Placed> boxes() {
    std::vector<Placed> out;
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 10; ++z)
            for (int y = 0; y < 5; ++y)
                out.push_back(
                    {{float(x) * 1.5f - 15.f, 0.5f + float(y) * 1.05f, float(z) * 1.5f - 7.5f}, {}});
    return out;
}

// A curtain of shots crossing the columns along +x, fanned slightly in z.
std::vector<Placed> shots() {
    std::vector<Placed> out;
    for (int i = 0; i < kShots; ++i) {
        float y = 0.3f + float(i % 10) * 0.5f;
        float z = float(i / 10) * 0.5f - 7.5f;
        out.push_back({{-25.f - float(i % 7), y, z}, {kShotSpeed, 0.f, float(i % 5 - 2) * 2.f}});
    }
    return out;
}

std::unique_ptr<tf::PhysicsWorld> engineScene() {
    auto w = std::make_unique<tf::PhysicsWorld>();
    tf::ColliderDesc ground;
    ground.pose.position = tf::vec3(0, -0.5f, 0);
    w->addBox(ground, tf::vec3(200, 1, 200));
    auto add = [&](const Placed& p, float mass, bool shot) {
        tf::BodyDesc d;
        d.pose.position = p.position;
        d.mass = mass;
        d.angularDrag = 0.f;
        d.continuous = shot;
        tf::BodyId b = w->createBody(d);
        tf::ColliderDesc c;
        c.body = b;
        if (shot)
            w->addSphere(c, kShotRadius);
        else
            w->addBox(c, tf::vec3(1));
        w->setVelocity(b, p.velocity);
    };
    for (const Placed& p : boxes())
        add(p, 1.f, false);
    for (const Placed& p : shots())
        add(p, kShotMass, true);
    return w;
}

/// Bullet on its own, set up as the engine sets it up.
struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(100, 0.5f, 100)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btSphereShape shotShape{kShotRadius};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    RawWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addCollisionObject(&ground);
        ground.forceActivationState(ISLAND_SLEEPING);
    }
    ~RawWorld() {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
    }
    btRigidBody* add(const Placed& p, btCollisionShape* shape, float mass) {
        btVector3 inertia;
        shape->calculateLocalInertia(mass, inertia);
        auto b = std::make_unique<btRigidBody>(mass, nullptr, shape, inertia);
        b->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(p.position.x, p.position.y, p.position.z)));
        b->setSleepingThresholds(0.1f, 0.1f);
        b->setLinearVelocity(btVector3(p.velocity.x, p.velocity.y, p.velocity.z));
        world.addRigidBody(b.get());
        bodies.push_back(std::move(b));
        return bodies.back().get();
    }
};

std::unique_ptr<RawWorld> rawScene() {
    auto w = std::make_unique<RawWorld>();
    for (const Placed& p : boxes())
        w->add(p, &w->boxShape, 1.f);
    for (const Placed& p : shots()) {
        btRigidBody* b = w->add(p, &w->shotShape, kShotMass);
        b->setCcdMotionThreshold(kShotRadius);
        b->setCcdSweptSphereRadius(0.9f * kShotRadius);
    }
    return w;
}

using tfbench::threadSeconds;

constexpr int kRuns = 10;

/// CPU seconds of each side over the 100 steps of each run. The two worlds are stepped in
/// turn, one step each, within the same run: on a machine shared with other work, load that
/// comes and goes then weighs on both sides alike instead of on whichever ran at the time.
struct StepTimes {
    std::vector<double> engine, raw;
    size_t events = 0, manifolds = 0;
};

const StepTimes& stepTimes() {
    static const StepTimes times = [] {
        StepTimes t;
        for (int run = 0; run < kRuns; ++run) {
            auto engine = engineScene();
            auto raw = rawScene();
            double e = 0, r = 0;
            for (int i = 0; i < kSteps; ++i) {
                const double t0 = threadSeconds();
                engine->step(kDt);
                t.events += engine->contactEvents().size();
                const double t1 = threadSeconds();
                raw->world.stepSimulation(kDt, 0, kDt);
                const double t2 = threadSeconds();
                t.manifolds += size_t(raw->dispatcher.getNumManifolds());
                e += t1 - t0;
                r += t2 - t1;
            }
            t.engine.push_back(e);
            t.raw.push_back(r);
        }
        return t;
    }();
    return times;
}

void BM_EngineStep(benchmark::State& state) {
    const StepTimes& t = stepTimes();
    size_t run = 0;
    for (auto _ : state)
        state.SetIterationTime(t.engine[run++ % t.engine.size()]);
    state.counters["events"] = double(t.events) / kRuns;
}

void BM_RawBulletStep(benchmark::State& state) {
    const StepTimes& t = stepTimes();
    size_t run = 0;
    for (auto _ : state)
        state.SetIterationTime(t.raw[run++ % t.raw.size()]);
    state.counters["manifolds"] = double(t.manifolds) / kRuns;
}

BENCHMARK(BM_EngineStep)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();
BENCHMARK(BM_RawBulletStep)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();
static bool stepRatio = tfbench::addRatio("physics_step", "BM_EngineStep/iterations:10/manual_time",
                                          "BM_RawBulletStep/iterations:10/manual_time", 1.15);

// --- Overlaps ------------------------------------------------------------------------------

constexpr int kQueries = 20;
constexpr float kQueryRadius = 15.f;

// 1,000 floating bodies over a 100 x 100 m field, boxes and balls in turn.
std::vector<tf::vec3> fieldPositions() {
    std::vector<tf::vec3> out;
    for (int i = 0; i < kBoxes; ++i)
        out.push_back({float(i % 32) * 3.2f - 50.f, 1.f + float(i % 3), float(i / 32) * 3.2f - 50.f});
    return out;
}

std::vector<tf::vec3> queryCentres() {
    std::vector<tf::vec3> out;
    for (int i = 0; i < kQueries; ++i)
        out.push_back({float(i % 5) * 20.f - 40.f, 1.5f, float(i / 5) * 20.f - 30.f});
    return out;
}

std::unique_ptr<tf::PhysicsWorld> engineField() {
    auto w = std::make_unique<tf::PhysicsWorld>();
    const auto positions = fieldPositions();
    for (size_t i = 0; i < positions.size(); ++i) {
        tf::BodyDesc d;
        d.pose.position = positions[i];
        d.useGravity = false;
        tf::BodyId b = w->createBody(d);
        tf::ColliderDesc c;
        c.body = b;
        if (i % 2)
            w->addSphere(c, 0.5f);
        else
            w->addBox(c, tf::vec3(1));
    }
    for (int i = 0; i < 10; ++i)
        w->step(kDt);
    return w;
}

struct RawOverlap : btBroadphaseAabbCallback {
    btVector3 centre;
    float radius2 = 0;
    std::vector<const btCollisionObject*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        // Distance from the centre to the object's box.
        btVector3 q = centre;
        q.setMax(proxy->m_aabbMin);
        q.setMin(proxy->m_aabbMax);
        if ((q - centre).length2() <= radius2)
            out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

struct RawField {
    RawWorld w;
    btSphereShape ball{0.5f};
    RawField() {
        w.world.setGravity(btVector3(0, 0, 0));
        const auto positions = fieldPositions();
        for (size_t i = 0; i < positions.size(); ++i)
            w.add({positions[i], {}}, i % 2 ? static_cast<btCollisionShape*>(&ball) : &w.boxShape, 1.f);
        for (int i = 0; i < 10; ++i)
            w.world.stepSimulation(kDt, 0, kDt);
    }
};

constexpr int kBlocks = 100, kRoundsPerBlock = 100;

/// CPU seconds of each side per block of rounds, a round being the 20 queries; the two sides
/// take turns round by round, for the same reason as the steps.
struct OverlapTimes {
    std::vector<double> engine, raw;
    size_t engineFound = 0, rawFound = 0;
};

const OverlapTimes& overlapTimes() {
    static const OverlapTimes times = [] {
        OverlapTimes t;
        auto engine = engineField();
        RawField raw;
        const auto centres = queryCentres();
        for (int block = 0; block < kBlocks; ++block) {
            double e = 0, r = 0;
            for (int round = 0; round < kRoundsPerBlock; ++round) {
                const double t0 = threadSeconds();
                for (const tf::vec3& c : centres) {
                    auto hits = engine->overlapSphere(c, kQueryRadius);
                    t.engineFound += hits.size();
                    benchmark::DoNotOptimize(hits.data());
                }
                const double t1 = threadSeconds();
                for (const tf::vec3& c : centres) {
                    std::vector<const btCollisionObject*> hits;
                    RawOverlap cb;
                    cb.centre = btVector3(c.x, c.y, c.z);
                    cb.radius2 = kQueryRadius * kQueryRadius;
                    cb.out = &hits;
                    const btVector3 reach(kQueryRadius, kQueryRadius, kQueryRadius);
                    raw.w.broadphase.aabbTest(cb.centre - reach, cb.centre + reach, cb);
                    t.rawFound += hits.size();
                    benchmark::DoNotOptimize(hits.data());
                }
                const double t2 = threadSeconds();
                e += t1 - t0;
                r += t2 - t1;
            }
            t.engine.push_back(e);
            t.raw.push_back(r);
        }
        return t;
    }();
    return times;
}

constexpr double kRounds = double(kBlocks) * kRoundsPerBlock;

void BM_EngineOverlap(benchmark::State& state) {
    const OverlapTimes& t = overlapTimes();
    size_t block = 0;
    for (auto _ : state)
        state.SetIterationTime(t.engine[block++ % t.engine.size()] / kRoundsPerBlock);
    state.counters["found"] = double(t.engineFound) / kRounds;
}

void BM_RawBroadphaseOverlap(benchmark::State& state) {
    const OverlapTimes& t = overlapTimes();
    size_t block = 0;
    for (auto _ : state)
        state.SetIterationTime(t.raw[block++ % t.raw.size()] / kRoundsPerBlock);
    state.counters["found"] = double(t.rawFound) / kRounds;
}

// One iteration: one round of 20 queries (the mean over a block).
BENCHMARK(BM_EngineOverlap)->Unit(benchmark::kMicrosecond)->Iterations(kBlocks)->UseManualTime();
BENCHMARK(BM_RawBroadphaseOverlap)->Unit(benchmark::kMicrosecond)->Iterations(kBlocks)->UseManualTime();
static bool overlapRatio = tfbench::addRatio("physics_overlap", "BM_EngineOverlap/iterations:100/manual_time",
                                             "BM_RawBroadphaseOverlap/iterations:100/manual_time", 1.5);

} // namespace

TF_BENCH_MAIN()
