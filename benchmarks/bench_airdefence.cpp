// The air-defence weapons in the game's own frame against Bullet used directly.
//
// airdefence_fire: 10 gun turrets firing pooled rounds from two barrels each at 10 targets
// flying circles, for 60 game seconds at 60 frames per second. The engine side is the whole
// game frame (turrets, rounds moved every frame, the pools, routines, the physics sync with its
// swept moves, the step); the raw side moves the same 200 round bodies the same way in a Bullet
// world of its own, sweeping each move so that nothing is passed through, and steps it. Every
// allocation made by the engine side after its first second (the pools are made in its first
// frame; Bullet's recycled memory and the engine's lists reach their working sizes in the
// first round of flights) is counted: the target is none at all.
// scanners: 50 scanners searching 1,000 bodies 10 times a second for 10 seconds; the raw side
// asks Bullet's broadphase for the same spheres, tests each body exactly and applies the same
// view cone.
#include "BenchMain.h"
#include "airdefence/AntiMissileGunController.h"
#include "airdefence/AntiMissileGunScanner.h"
#include "app/GameHost.h"
#include "platform/core/ContentFile.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/store/Store.h"

#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

// Every allocation of the process (the C++ runtime's, Bullet's, everyone's), counted while
// `counting` is set: malloc itself is wrapped.
namespace {
// Both atomics are constant-initialised, so malloc can read them even when it is called before the
// program's dynamic initialisers have run.
std::atomic<bool> counting{false};
std::atomic<uint64_t> allocations{0};
// Must not allocate itself, or malloc would call itself without end. Relaxed order is enough,
// since only the final tally matters and no other data is published through these two.
void counted() {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C" {
// glibc's own allocator under its internal names. The wrappers below count and pass on to it, so
// the ordinary free can still release the blocks.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* malloc(size_t n) {
    counted();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    counted();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    counted();
    return __libc_realloc(p, n);
}
}

namespace {

using tfbench::threadSeconds;

// In RawGuns this makes 60 frames but 50 fixed steps per second: about one frame in six has no
// fixed step, and none has two.
constexpr float kFrame = 1.f / 60.f;
constexpr float kFixed = 0.02f;

// --- Guns ----------------------------------------------------------------------------------

constexpr int kGuns = 10;
constexpr int kFrames = 3600; // 60 game seconds
constexpr int kPool = tf::AntiMissileGunController::kPoolSize;
// The same figures stand as text in gunsScene (speed, lifetime, fire rate, radius). Change both
// together, or the two sides no longer do the same work.
constexpr float kRoundSpeed = 300, kRoundLife = 2, kFireRate = 0.05f, kRoundRadius = 0.05f;

// Two rows of five, 12 units apart: gun 0 stands at (-24, 0, 0) and gun 7 at (0, 0, 12).
tf::vec3 gunPosition(int i) {
    return {float(i % 5) * 12.f - 24.f, 0.f, float(i / 5) * 12.f};
}

/// Where target i flies at game time t: circles 60 units up.
tf::vec3 targetAt(int i, double t) {
    // Half a radian per second, so a lap takes 4 pi, about 12.6 seconds. Each target starts 0.6
    // radians after the one before and flies one unit higher, on a circle of radius 80 around x 0,
    // z 100.
    const double a = t * 0.5 + i * 0.6;
    return {float(std::cos(a) * 80.0), 60.f + float(i), float(std::sin(a) * 80.0) + 100.f};
}

// Writes the scene as JSON text: the pool manager, the ground, then a target and a gun for each
// index. fireTimes looks targets and guns up by the names given here, and takes the
// ProjectileCount of 1000000 as the figure it counts volleys down from.
std::string gunsScene() {
    auto round = [](const std::string& name, const std::string& kind) {
        return "\"" + name + R"(": {"layer": "Projectile", "components": {
            "Rigidbody": {"useGravity": false, "constraints": ["FreezeAll"], "mass": 0.01,
                          "collisionDetection": "Continuous"},
            "SphereCollider": {"radius": 0.05}, ")" +
               kind + R"(": {"TimeTodestroy": 2}}})";
    };
    std::string entities = R"({"name": "Pools", "position": [0, -50, 0], "components": {"PoolManager": {}}},
        {"name": "Ground", "layer": "Ground", "position": [0, -1, 0],
         "components": {"BoxCollider": {"size": [400, 1, 400]}}})";
    for (int i = 0; i < kGuns; ++i) {
        const std::string n = "Gun" + std::to_string(i);
        const tf::vec3 p = gunPosition(i);
        entities += R"(, {"name": "Target)" + std::to_string(i) + R"("}, {"name": ")" + n +
                    R"(", "position": [)" + std::to_string(p.x) + ", 0, " + std::to_string(p.z) +
                    R"(], "components": {"AntiMissileGunController": {
            "HorizontalPivot": ")" +
                    n + R"(/H", "VerticalPivot": ")" + n +
                    R"(/H/V", "TurnSpeed": 720, "UsePooling": true, "FireRate": 0.05,
            "ProjectileSpeed": 300, "ProjectileCount": 1000000, "Efficiency": 4,
            "ProjectileTemplate": ")" +
                    (i % 2 ? "#Medium" : "#Small") + R"(", "Barrel": [")" + n + R"(/H/V/B0", ")" + n +
                    R"(/H/V/B1"]}},
          "children": [{"name": "H", "position": [0, 1, 0], "children": [{"name": "V", "children": [
            {"name": "B0", "position": [-0.3, 0, 1]}, {"name": "B1", "position": [0.3, 0, 1]}]}]}]})";
    }
    return R"({"templates": {)" + round("Small", "SmallProjectile") + ", " +
           round("Medium", "MediumProjectile") + R"(}, "entities": [)" + entities + "]}";
}

/// The same rounds in a Bullet world of their own, fired, moved, swept and stepped as the game
/// does it: each gun fires both barrels every FireRate at its target's lead point, taking the
/// next body of its template's ring.
// Rounds touch the ground, never each other.
constexpr int kGroundGroup = 1, kRoundGroup = 2;

// The world holds pointers to the four Bullet objects above it, so it is declared after them and
// destroyed before them. The rounds are declared later still and go first, which is why the
// destructor must take them out of the world.
struct RawGuns {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(200, 0.5f, 200)};
    btSphereShape roundShape{kRoundRadius};
    btCollisionObject ground;
    struct Round {
        std::unique_ptr<btRigidBody> body;
        // at is where flight has carried the round, updated every frame; the body follows only at
        // a fixed step and may stop short of it. dir has length 1.
        btVector3 at, dir;
        double diesAt = -1;
        bool moved = false;
    };
    // Bodies 0 to kPool - 1 serve the even guns and the rest the odd ones, matching the way
    // gunsScene hands out its two templates.
    std::vector<Round> rounds; // two rings of kPool
    size_t next[2] = {0, 0};
    double nextVolley[kGuns] = {};
    btVector3 last[kGuns];
    double time = 0, accumulator = 0;

    RawGuns() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
        world.addCollisionObject(&ground, kGroundGroup, kRoundGroup);
        rounds.resize(2 * kPool);
        // Set up as the engine sets up a round's body: mass and inertia of its ball, every axis
        // frozen, no gravity, the engine's damping, sleep thresholds and continuous detection.
        btVector3 inertia;
        roundShape.calculateLocalInertia(0.01f, inertia);
        for (Round& r : rounds) {
            r.body = std::make_unique<btRigidBody>(0.01f, nullptr, &roundShape, inertia);
            // With both factors zero the solver can't move or turn the body; its place changes
            // only through setWorldTransform.
            r.body->setLinearFactor(btVector3(0, 0, 0));
            r.body->setAngularFactor(btVector3(0, 0, 0));
            // Without this flag addRigidBody would give the body the world's gravity, undoing the
            // zero set next.
            r.body->setFlags(r.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            r.body->setGravity(btVector3(0, 0, 0));
            // Bullet scales velocity by (1 - d) to the power of the step time. With this d, about
            // 0.049, a step of 0.02 s divides the angular velocity by 1 + 0.05 * 0.02 = 1.001.
            r.body->setDamping(0.f, 1.f - std::pow(1.f + 0.05f * kFixed, -1.f / kFixed));
            r.body->setSleepingThresholds(0.1f, 0.1f);
            r.body->setCcdMotionThreshold(kRoundRadius);
            r.body->setCcdSweptSphereRadius(0.9f * kRoundRadius);
        }
        for (auto& l : last)
            l = btVector3(0, 0, 0);
    }
    ~RawGuns() {
        for (Round& r : rounds)
            if (r.body->isInWorld()) world.removeRigidBody(r.body.get());
        world.removeCollisionObject(&ground);
    }
    void fire(int gun) {
        const tf::vec3 t = targetAt(gun, time);
        const btVector3 target(t.x, t.y, t.z);
        const tf::vec3 g = gunPosition(gun);
        const btVector3 root(g.x, g.y, g.z);
        // Leads the target in two passes. v is the target's move since the last call over one
        // fixed step. The first pass takes the flight time from the present distance: 150 units at
        // speed 300 is 0.5 s, so p1 lies half of v ahead. The second takes it from the distance to
        // p1, a closer guess at where the round will arrive.
        const btVector3 v = (target - last[gun]) / kFixed;
        const btVector3 p1 = target + v * ((root - target).length() / kRoundSpeed);
        const btVector3 aim = target + v * ((root - p1).length() / kRoundSpeed);
        // Kept up to date even when no volley is due; otherwise the next v would divide a move
        // over several steps by the time of one.
        last[gun] = target;
        if (time <= nextVolley[gun]) return;
        // Counted from now, not from the previous deadline, so a late volley isn't made up for.
        nextVolley[gun] = time + kFireRate;
        for (float side : {-0.3f, 0.3f}) {
            const size_t ring = size_t(gun % 2);
            // Gun 3 uses ring 1, so its slot is rounds[kPool + next[1]]. The five guns of a ring
            // share one index; when it wraps, the next slot is reused even if its round is still
            // flying.
            Round& r = rounds[ring * kPool + next[ring]];
            next[ring] = (next[ring] + 1) % kPool;
            r.at = root + btVector3(side, 1, 1);
            r.dir = (aim - r.at).normalized();
            if (r.diesAt < time) r.diesAt = time + kRoundLife; // in flight: its life goes on
            r.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), r.at));
            // A round reused in flight is in the world already and must not be added twice.
            if (!r.body->isInWorld()) world.addRigidBody(r.body.get(), kRoundGroup, kGroundGroup);
        }
    }
    // Moves the flight positions every frame, by 300 / 60 = 5 units, then lets a fixed step fire
    // the guns and bring the bodies up to those positions. A round that flew through a frame
    // without a fixed step is swept over both moves at once.
    void frame() {
        time += kFrame;
        for (Round& r : rounds) {
            if (!r.body->isInWorld()) continue;
            if (r.diesAt < time) {
                world.removeRigidBody(r.body.get());
                continue;
            }
            r.at += r.dir * (kRoundSpeed * kFrame);
            r.moved = true;
        }
        accumulator += kFrame;
        while (accumulator >= kFixed) {
            accumulator -= kFixed;
            for (int g = 0; g < kGuns; ++g)
                fire(g);
            for (Round& r : rounds) {
                if (!r.body->isInWorld() || !r.moved) continue;
                r.moved = false;
                const btTransform from = r.body->getWorldTransform();
                const btTransform to(btQuaternion::getIdentity(), r.at);
                btCollisionWorld::ClosestConvexResultCallback sweep(from.getOrigin(), to.getOrigin());
                sweep.m_collisionFilterGroup = kRoundGroup;
                sweep.m_collisionFilterMask = kGroundGroup;
                world.convexSweepTest(&roundShape, from, to, sweep);
                // The hit fraction starts at 1, so a sweep without a hit ends at to. A hit at 0.4
                // of a 5 unit move stops the body after 2 units.
                const btVector3 stop = from.getOrigin().lerp(to.getOrigin(), sweep.m_closestHitFraction);
                r.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), stop));
                r.body->setInterpolationWorldTransform(r.body->getWorldTransform());
                // The body has no velocity of its own, so Bullet would otherwise let it fall
                // asleep.
                r.body->activate(true);
                // Automatic box updates for the whole world are switched off in the constructor,
                // so the broadphase is told of the new place here.
                world.updateSingleAabb(r.body.get());
            }
            // Zero substeps means one step of exactly this length; the accumulator above already
            // does the splitting.
            world.stepSimulation(kFixed, 0, kFixed);
        }
    }
};

struct FireTimes {
    std::vector<double> engine, raw; // per second of game time
    uint64_t allocations = 0;
    double volleys = 0;
};

// Runs the whole measurement once, on the first call; the static keeps it for both benchmarks. The
// two sides take turns frame by frame, so passing load on the machine weighs on both.
const FireTimes& fireTimes() {
    static const FireTimes times = [] {
        FireTimes t;
        tf::log::setLevel(tf::LogLevel::Error);
        auto store = tf::Store::openInMemory();
        std::string error;
        auto host = tf::GameHost::create({}, store.get(), error);
        if (!host) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(2);
        }
        tf::JsonFile doc = tf::parseJsonText(gunsScene(), "guns.json");
        if (!doc.value || !host->scenes->loadDocument(*doc.value, "guns.json").empty()) std::exit(2);
        tf::World& world = host->world;
        std::vector<tf::Entity*> targets;
        std::vector<tf::AntiMissileGunController*> guns;
        for (int i = 0; i < kGuns; ++i) {
            targets.push_back(world.findByPath("Target" + std::to_string(i)));
            guns.push_back(
                world.findByPath("Gun" + std::to_string(i))->getComponent<tf::AntiMissileGunController>());
        }
        world.frame(kFrame); // the guns' set-up makes the pools
        for (int i = 0; i < kGuns; ++i)
            guns[size_t(i)]->SetTargetGun(tf::EntityRef(targets[size_t(i)]));
        RawGuns raw;
        double e = 0, r = 0;
        for (int f = 1; f <= kFrames; ++f) {
            // Done before the clock and the counter start, so moving the targets is charged to
            // neither side.
            for (int i = 0; i < kGuns; ++i)
                targets[size_t(i)]->transform().setPosition(targetAt(i, world.time().time()));
            counting = f > 60;
            const double t0 = threadSeconds();
            world.frame(kFrame);
            const double t1 = threadSeconds();
            // Off before the raw frame, so Bullet's allocations there stay out of the engine's
            // tally.
            counting = false;
            raw.frame();
            const double t2 = threadSeconds();
            e += t1 - t0;
            r += t2 - t1;
            if (f % 60 == 0) {
                t.engine.push_back(e);
                t.raw.push_back(r);
                e = r = 0;
            }
        }
        t.allocations = allocations.load();
        // Rounds spent from the scene's 1000000, two to a volley: 998000 left means 1000 volleys.
        for (auto* g : guns)
            t.volleys += (1e6 - double(g->ProjectileCount)) / 2;
        return t;
    }();
    return times;
}

void BM_EngineFire(benchmark::State& state) {
    const FireTimes& t = fireTimes();
    size_t i = 0;
    for (auto _ : state)
        state.SetIterationTime(t.engine[i++ % t.engine.size()]);
    state.counters["volleys"] = t.volleys;
    // Taken over the 3540 frames in which counting was on. With a target of 0, a single allocation
    // fails the run.
    const double perFrame = double(t.allocations) / (kFrames - 60);
    state.counters["allocs_per_frame"] = perFrame;
    tfbench::setCountRatio("airdefence_fire_allocations_per_frame", perFrame, 0);
}

void BM_RawBulletFire(benchmark::State& state) {
    const FireTimes& t = fireTimes();
    size_t i = 0;
    for (auto _ : state)
        state.SetIterationTime(t.raw[i++ % t.raw.size()]);
}

// One iteration: one second of game time (60 frames).
BENCHMARK(BM_EngineFire)->Unit(benchmark::kMillisecond)->Iterations(60)->UseManualTime();
BENCHMARK(BM_RawBulletFire)->Unit(benchmark::kMillisecond)->Iterations(60)->UseManualTime();
// The names must be exactly those the library forms from Iterations and UseManualTime; a name not
// found among the results makes run skip the ratio without printing a line. Initialising the
// static bool makes the call happen before main.
static bool fireRatio = tfbench::addRatio("airdefence_fire", "BM_EngineFire/iterations:60/manual_time",
                                          "BM_RawBulletFire/iterations:60/manual_time", 1.2);

// --- Scanners ------------------------------------------------------------------------------

constexpr int kScanners = 50, kBodies = 1000, kRounds = 100; // 10 s at 10 scans per second
// Also written as text in scannersScene; the two must agree.
constexpr float kScanRadius = 40, kViewAngle = 120, kBodyRadius = 0.5f;

// A grid of 40 by 25 that slides 0.3 units along x each round. Body 85 starts at (-75, 23, -50)
// and is at x -72 in round 10.
tf::vec3 bodyAt(int i, int round) {
    const float drift = float(round) * 0.3f;
    return {float(i % 40) * 5.f - 100.f + drift, 20.f + float(i % 7) * 3.f, float(i / 40) * 5.f - 60.f};
}

// Five rows of ten: scanner 12 stands at (-50, 0, -35).
tf::vec3 scannerAt(int i) {
    return {float(i % 10) * 20.f - 90.f, 0.f, float(i / 10) * 25.f - 60.f};
}

// Euler angles in degrees, used both in the scene text and for the raw view cone. Steps of 37
// spread the headings around the circle: scanner 10 has 370 % 360 = 10.
tf::vec3 scannerYaw(int i) {
    return {-30.f, float(i * 37 % 360), 0.f};
}

// The bodies all carry the name B, by which scanTimes picks them out. They are written in index
// order, and scanTimes counts on finding them in that order when it moves bodies[i] to bodyAt(i).
std::string scannersScene() {
    std::string entities;
    for (int i = 0; i < kBodies; ++i) {
        const tf::vec3 p = bodyAt(i, 0);
        entities +=
            std::string(i ? ", " : "") + R"({"name": "B", "layer": "EnemyPlane", "position": [)" +
            std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
            R"(], "components": {"Rigidbody": {"useGravity": false}, "SphereCollider": {"radius": 0.5}}})";
    }
    for (int i = 0; i < kScanners; ++i) {
        const tf::vec3 p = scannerAt(i), r = scannerYaw(i);
        const std::string n = "Scanner" + std::to_string(i);
        entities += R"(, {"name": "Gun)" + std::to_string(i) +
                    R"(", "components": {"AntiMissileGunController": {}}},
          {"name": ")" +
                    n + R"(", "position": [)" + std::to_string(p.x) + ", 0, " + std::to_string(p.z) +
                    R"(], "rotation": [)" + std::to_string(r.x) + ", " + std::to_string(r.y) +
                    R"(, 0], "components": {"AntiMissileGunScanner": {"ScanSpeed": 1000, "ViewAngle": 120,
            "Mask": ["EnemyPlane"], "ScanRadius": 40, "AntiMissileGunController": "Gun)" +
                    std::to_string(i) + R"("}}})";
    }
    return R"({"entities": [)" + entities + "]}";
}

/// Bullet's broadphase for the candidates, an exact sphere test, and the view cone.
struct RawScan : btBroadphaseAabbCallback {
    btVector3 centre, forward;
    float radius2 = 0, cosHalf = 0;
    std::vector<const btCollisionObject*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const btVector3 offset = o->getWorldTransform().getOrigin() - centre;
        const float d2 = offset.length2();
        if (d2 > radius2) return true; // the ball's surface is out of reach
        const float d = std::sqrt(d2);
        // The dot product over d is the cosine of the angle off the axis. For the 120 degree cone
        // cosHalf is 0.5, so 0.6 passes and 0.4 doesn't. The test on d avoids dividing by zero and
        // leaves out a body at the very centre.
        if (d > 1e-6f && forward.dot(offset) / d > cosHalf) out->push_back(o);
        return true;
    }
};

struct ScanTimes {
    std::vector<double> engine, raw; // per round of 50 scans
    size_t engineFound = 0, rawFound = 0;
};

// Measured once and kept, like fireTimes. Each round moves the same bodies on both sides, then
// times 50 engine scans and 50 raw ones back to back.
const ScanTimes& scanTimes() {
    static const ScanTimes times = [] {
        ScanTimes t;
        tf::log::setLevel(tf::LogLevel::Error);
        auto store = tf::Store::openInMemory();
        std::string error;
        auto host = tf::GameHost::create({}, store.get(), error);
        tf::JsonFile doc = tf::parseJsonText(scannersScene(), "scanners.json");
        if (!host || !doc.value || !host->scenes->loadDocument(*doc.value, "scanners.json").empty())
            std::exit(2);
        tf::World& world = host->world;
        world.frame(kFrame);
        auto scanners = world.findComponents<tf::AntiMissileGunScanner>();
        std::vector<tf::Entity*> bodies;
        for (tf::Entity* e : world.roots())
            if (e->name() == "B") bodies.push_back(e);
        auto* physics = world.system<tf::PhysicsSystem>();

        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher{&config};
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld raw{&dispatcher, &broadphase, &solver, &config};
        btSphereShape ball{kBodyRadius};
        std::vector<std::unique_ptr<btRigidBody>> rawBodies;
        for (int i = 0; i < kBodies; ++i) {
            // The raw world is never stepped and only its broadphase is asked, so zero inertia has
            // no effect.
            auto b = std::make_unique<btRigidBody>(1.f, nullptr, &ball, btVector3(0, 0, 0));
            const tf::vec3 p = bodyAt(i, 0);
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            raw.addRigidBody(b.get());
            rawBodies.push_back(std::move(b));
        }
        // 40 + 0.5: a ball touches the scan sphere when its centre is within 40.5.
        const float reach = kScanRadius + kBodyRadius;
        for (int round = 0; round < kRounds; ++round) {
            for (int i = 0; i < kBodies; ++i) {
                const tf::vec3 p = bodyAt(i, round);
                bodies[size_t(i)]->transform().setPosition(p);
                rawBodies[size_t(i)]->setWorldTransform(
                    btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
                raw.updateSingleAabb(rawBodies[size_t(i)].get());
            }
            // Called before the clock starts, so neither side's moves are part of the measured
            // time.
            physics->syncTransforms();
            const double t0 = threadSeconds();
            for (auto* s : scanners) {
                s->ScanForTarget();
                t.engineFound += s->targetList.size();
            }
            const double t1 = threadSeconds();
            for (int i = 0; i < kScanners; ++i) {
                // Starts empty for each scan, so growing it is part of the raw time.
                std::vector<const btCollisionObject*> found;
                RawScan cb;
                const tf::vec3 c = scannerAt(i);
                const tf::vec3 f = tf::quatFromEuler(scannerYaw(i)) * tf::vec3(0, 0, 1);
                cb.centre = btVector3(c.x, c.y, c.z);
                cb.forward = btVector3(f.x, f.y, f.z);
                cb.radius2 = reach * reach;
                cb.cosHalf = std::cos(kViewAngle * 0.5f * float(M_PI) / 180.f);
                cb.out = &found;
                const btVector3 box(reach, reach, reach);
                // The box around the sphere also yields bodies near its corners; process drops
                // those by distance.
                broadphase.aabbTest(cb.centre - box, cb.centre + box, cb);
                t.rawFound += found.size();
                benchmark::DoNotOptimize(found.data());
            }
            const double t2 = threadSeconds();
            t.engine.push_back(t1 - t0);
            t.raw.push_back(t2 - t1);
        }
        // rawBodies is destroyed before raw, which would otherwise be left holding pointers to
        // dead bodies.
        for (auto& b : rawBodies)
            raw.removeRigidBody(b.get());
        return t;
    }();
    return times;
}

void BM_EngineScanners(benchmark::State& state) {
    const ScanTimes& t = scanTimes();
    size_t i = 0;
    for (auto _ : state)
        state.SetIterationTime(t.engine[i++ % t.engine.size()]);
    // Average hits per round. The raw benchmark reports the same figure, so the two can be
    // compared to see that both sides find as much.
    state.counters["found"] = double(t.engineFound) / kRounds;
}

void BM_RawScanners(benchmark::State& state) {
    const ScanTimes& t = scanTimes();
    size_t i = 0;
    for (auto _ : state)
        state.SetIterationTime(t.raw[i++ % t.raw.size()]);
    state.counters["found"] = double(t.rawFound) / kRounds;
}

// One iteration: one round of 50 scans.
BENCHMARK(BM_EngineScanners)->Unit(benchmark::kMicrosecond)->Iterations(kRounds)->UseManualTime();
BENCHMARK(BM_RawScanners)->Unit(benchmark::kMicrosecond)->Iterations(kRounds)->UseManualTime();
// The 100 in these names is kRounds written out; changing kRounds without them would drop the
// ratio from the results.
static bool scanRatio = tfbench::addRatio("scanners", "BM_EngineScanners/iterations:100/manual_time",
                                          "BM_RawScanners/iterations:100/manual_time", 1.2);

} // namespace

TF_BENCH_MAIN()
