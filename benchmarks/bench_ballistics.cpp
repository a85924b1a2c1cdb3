// Ballistic bullets against Bullet's ray tests used directly.
//
// ballistics: 500 bullets in flight through a field of 300 static boxes, 50 physics steps per
// run, ten runs. Each step the engine's bullet pool moves every bullet under gravity and drag
// and ray-tests the segment it covered; the raw side does the same integration on plain
// structs and ray-tests the same segments with btCollisionWorld::rayTest. Spent bullets are
// replaced on both sides so that 500 stay in flight. The two sides take turns step by step,
// timed in this thread's CPU time.
// ballistics_alloc: bytes allocated per frame by a world with 50 guns firing steadily (500
// bullets in flight), counted by the global allocator after a warm-up.
#include "BenchMain.h"
#include "platform/core/World.h"
#include "platform/packages/ballistics/BallisticsSystem.h"
#include "platform/packages/ballistics/BulletGun.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"

#include <btBulletCollisionCommon.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>
#include <vector>

namespace {
std::atomic<uint64_t> gAllocated{0};
}

void* operator new(std::size_t n) {
    gAllocated.fetch_add(n, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    gAllocated.fetch_add(n, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kDt = 0.02f;
constexpr int kSteps = 50, kRuns = 10, kBullets = 500, kBoxes = 300;
const tf::vec3 kGravity(0, -9.81f, 0);

using tfbench::threadSeconds;

tf::vec3 boxPosition(int i) { return {float(i % 20) * 6.f - 60.f, 1.f, float(i / 20) * 6.f + 10.f}; }

// The n-th shot of a run: from the origin, fanned over the field, slightly up.
tf::BulletShot shotNumber(uint32_t n) {
    uint32_t h = n * 2654435761u;
    float yaw = (float(h % 1000) / 1000.f - 0.5f) * 1.4f;
    float pitch = float((h / 1000) % 100) / 100.f * 0.08f;
    tf::BulletShot s;
    s.origin = tf::vec3(0, 1.2f, 0);
    s.velocity = tf::vec3(std::sin(yaw), pitch, std::cos(yaw)) * 120.f;
    s.damage = 10;
    s.hitForce = 20;
    s.drag = 0.1f;
    s.lifeTime = 1.2f;
    return s;
}

struct EngineSide {
    tf::World world;
    tf::PhysicsSystem* physics = nullptr;
    tf::BallisticsSystem* bullets = nullptr;
    uint32_t next = 0;
    EngineSide() {
        world.makeCurrent();
        auto sys = std::make_unique<tf::PhysicsSystem>(world);
        physics = sys.get();
        world.addSystem(std::move(sys));
        for (int i = 0; i < kBoxes; ++i) {
            tf::Entity* e = world.createEntity("Box");
            e->transform().setPosition(boxPosition(i));
            e->addComponent<tf::BoxCollider>()->setSize(tf::vec3(2));
        }
        physics->fixedStep(world, kDt); // settles the broadphase after the bulk load
        bullets = &tf::BallisticsSystem::of(world);
        refill();
    }
    void refill() {
        while (bullets->bullets().size() < size_t(kBullets)) bullets->fire(shotNumber(next++));
    }
    void step() {
        bullets->fixedStep(world, kDt);
        refill();
    }
};

struct Flying {
    tf::vec3 position, velocity;
    float age = 0, life = 0, drag = 0;
};

struct RawSide {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btBoxShape shape{btVector3(1, 1, 1)};
    std::vector<std::unique_ptr<btCollisionObject>> boxes;
    std::vector<Flying> flying;
    uint32_t next = 0;
    uint64_t hits = 0;
    RawSide() {
        for (int i = 0; i < kBoxes; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&shape);
            tf::vec3 p = boxPosition(i);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addCollisionObject(o.get());
            boxes.push_back(std::move(o));
        }
        world.updateAabbs();
        broadphase.optimize(); // as the engine's first step does after a bulk load
        flying.reserve(kBullets);
        refill();
    }
    ~RawSide() {
        for (auto& o : boxes) world.removeCollisionObject(o.get());
    }
    void refill() {
        while (flying.size() < size_t(kBullets)) {
            tf::BulletShot s = shotNumber(next++);
            flying.push_back({s.origin, s.velocity, 0.f, s.lifeTime, s.drag});
        }
    }
    void step() {
        for (size_t i = 0; i < flying.size();) {
            Flying& b = flying[i];
            b.velocity += kGravity * kDt;
            b.velocity *= 1.0f / (1.0f + b.drag * kDt);
            tf::vec3 to = b.position + b.velocity * kDt;
            btVector3 from(b.position.x, b.position.y, b.position.z), end(to.x, to.y, to.z);
            btCollisionWorld::ClosestRayResultCallback cb(from, end);
            world.rayTest(from, end, cb);
            bool ended = cb.hasHit();
            hits += ended;
            b.position = to;
            b.age += kDt;
            if (!ended && b.age >= b.life) ended = true;
            if (ended) {
                flying[i] = flying.back();
                flying.pop_back();
            } else {
                ++i;
            }
        }
        refill();
    }
};

struct Times {
    std::vector<double> engine, raw;
    uint64_t engineHits = 0, rawHits = 0;
};

const Times& times() {
    static const Times t = [] {
        Times out;
        for (int run = 0; run < kRuns; ++run) {
            EngineSide engine;
            RawSide raw;
            double e = 0, r = 0;
            for (int i = 0; i < kSteps; ++i) {
                const double t0 = threadSeconds();
                engine.step();
                const double t1 = threadSeconds();
                raw.step();
                const double t2 = threadSeconds();
                e += t1 - t0;
                r += t2 - t1;
            }
            out.engine.push_back(e);
            out.raw.push_back(r);
            out.engineHits += engine.bullets->stats().hits;
            out.rawHits += raw.hits;
        }
        return out;
    }();
    return t;
}

void BM_EngineBullets(benchmark::State& state) {
    const Times& t = times();
    size_t run = 0;
    for (auto _ : state) state.SetIterationTime(t.engine[run++ % t.engine.size()]);
    state.counters["hits"] = double(t.engineHits) / kRuns;
}

void BM_RawBulletRays(benchmark::State& state) {
    const Times& t = times();
    size_t run = 0;
    for (auto _ : state) state.SetIterationTime(t.raw[run++ % t.raw.size()]);
    state.counters["hits"] = double(t.rawHits) / kRuns;
}

BENCHMARK(BM_EngineBullets)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();
BENCHMARK(BM_RawBulletRays)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();
static bool ratio = tfbench::addRatio("ballistics", "BM_EngineBullets/iterations:10/manual_time",
                                      "BM_RawBulletRays/iterations:10/manual_time", 1.2);

// Whole frames of a world where 50 guns keep 500 bullets in flight.
void BM_SteadyFiringFrame(benchmark::State& state) {
    tf::World world;
    world.makeCurrent();
    world.addSystem(std::make_unique<tf::PhysicsSystem>(world));
    for (int i = 0; i < kBoxes; ++i) {
        tf::Entity* e = world.createEntity("Box");
        e->transform().setPosition(boxPosition(i));
        e->addComponent<tf::BoxCollider>()->setSize(tf::vec3(2));
    }
    for (int g = 0; g < 50; ++g) {
        tf::Entity* e = world.createEntity("Gun");
        e->transform().setPosition(tf::vec3(float(g) - 25.f, 1.2f, 0));
        auto* gun = e->addComponent<tf::BulletGun>();
        gun->fireRate = 10;
        gun->bulletLifeTime = 1;
        gun->muzzleVelocity = 120;
        gun->firing = true;
    }
    for (int i = 0; i < 200; ++i) world.frame(kDt); // warm-up: the pool and the lists grow
    uint64_t frames = 0;
    const uint64_t before = gAllocated.load();
    for (auto _ : state) {
        world.frame(kDt);
        ++frames;
    }
    const uint64_t bytes = gAllocated.load() - before;
    auto& b = tf::BallisticsSystem::of(world);
    state.counters["in_flight"] = double(b.bullets().size());
    state.counters["bytes_per_frame"] = double(bytes) / double(frames);
    tfbench::setCountRatio("ballistics_alloc_bytes_per_frame", double(bytes) / double(frames), 0.0);
}
BENCHMARK(BM_SteadyFiringFrame)->Unit(benchmark::kMicrosecond);

} // namespace

TF_BENCH_MAIN()
