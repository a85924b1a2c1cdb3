// The engine's raycast cars against the physics library's raycast vehicles used directly.
//
// vehicle_step: 20 cars driving circles on a yard scattered with 60 crates, 250 physics steps
// from a freshly built scene per run, ten runs. The engine side is the game's own path: a
// world with its physics system, cars as entities with a Rigidbody, a box collider and a
// RaycastCar filled through its control record, one frame per step (the cars' fixed updates,
// the step with its contact diff, entity sync, wheel entities placed every frame). The raw
// side drives the same cars with the library's default ray caster and reads every wheel's
// pose each step, as a renderer would. Both are timed in this thread's CPU time, taking turns
// step by step within one run.
#include "BenchMain.h"
#include "platform/core/World.h"
#include "platform/packages/vehicle/RaycastCar.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr float kDt = 0.02f;
constexpr int kSteps = 250, kCars = 20, kCrates = 60, kRuns = 10;
constexpr float kMass = 1000, kEngine = 4000, kSteerRad = 0.2f;
const tf::vec3 kHalf(0.9f, 0.3f, 2.f);
const tf::vec3 kMounts[4] = {{-0.85f, -0.35f, 1.3f}, {0.85f, -0.35f, 1.3f}, {-0.85f, -0.35f, -1.3f}, {0.85f, -0.35f, -1.3f}};
constexpr float kWheelRadius = 0.4f, kRest = 0.35f;

tf::vec3 carStart(int i) {
    return {float(i % 5) * 12.f - 24.f, 0.8f, float(i / 5) * 14.f - 21.f};
}
tf::vec3 crateAt(int i) {
    return {float((i * 37) % 90) - 45.f, 0.5f, float((i * 53) % 90) - 45.f};
}
// Every car turns a little, half of them to each side.
float steerOf(int i) {
    return i % 2 ? 0.5f : -0.5f;
}

struct EngineScene {
    tf::World world;
    std::vector<tf::RaycastCar*> cars;

    EngineScene() {
        world.addSystem(std::make_unique<tf::PhysicsSystem>(world));
        tf::Entity* ground = world.createEntity("Ground");
        ground->transform().setPosition(tf::vec3(0, -0.5f, 0));
        ground->addComponent<tf::BoxCollider>()->setSize(tf::vec3(200, 1, 200));
        for (int i = 0; i < kCrates; ++i) {
            tf::Entity* c = world.createEntity("Crate");
            c->transform().setPosition(crateAt(i));
            c->addComponent<tf::BoxCollider>();
        }
        for (int i = 0; i < kCars; ++i) {
            tf::Entity* e = world.createEntity("Car");
            e->transform().setPosition(carStart(i));
            e->addComponent<tf::Rigidbody>()->setMass(kMass);
            e->addComponent<tf::BoxCollider>()->setSize(kHalf * 2.f);
            auto* car = e->addComponent<tf::RaycastCar>();
            tf::EntityRef* wheels[4] = {&car->wheelFrontLeft, &car->wheelFrontRight, &car->wheelRearLeft,
                                        &car->wheelRearRight};
            for (int w = 0; w < 4; ++w) {
                tf::Entity* we = world.createEntity("Wheel", e);
                we->transform().setLocalPosition(kMounts[w]);
                *wheels[w] = tf::EntityRef(we);
            }
            car->wheelRadius = kWheelRadius;
            car->suspensionRestLength = kRest;
            car->maxEngineForce = kEngine;
            car->maxSteerAngle = kSteerRad * 2 * 57.2958f;
            car->steerSpeed = 1e4f; // straight to the asked angle, as the raw side sets it
            car->highSpeedSteer = 1;
            car->control.throttle = 1;
            car->control.steer = steerOf(i);
            cars.push_back(car);
        }
        world.frame(0); // starts the components
    }
    void step() { world.frame(kDt); }
};

struct RawScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(100, 0.5f, 100)};
    btBoxShape crateShape{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape chassisShape{btVector3(kHalf.x, kHalf.y, kHalf.z)};
    btDefaultVehicleRaycaster raycaster{&world};
    btRaycastVehicle::btVehicleTuning tuning;
    std::vector<std::unique_ptr<btRigidBody>> statics, chassis;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    btTransform sink; // wheel poses read each step

    btRigidBody* addStatic(btCollisionShape* shape, const tf::vec3& at) {
        auto b = std::make_unique<btRigidBody>(0.f, nullptr, shape);
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        world.addRigidBody(b.get());
        statics.push_back(std::move(b));
        return statics.back().get();
    }

    RawScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false); // as the engine sets it: static boxes stay put
        addStatic(&groundShape, tf::vec3(0, -0.5f, 0));
        for (int i = 0; i < kCrates; ++i)
            addStatic(&crateShape, crateAt(i));
        // The tuning the engine's cars are given by default.
        tuning.m_suspensionStiffness = 30.f;
        tuning.m_suspensionCompression = 4.4f;
        tuning.m_suspensionDamping = 2.3f;
        tuning.m_maxSuspensionTravelCm = 30.f;
        tuning.m_frictionSlip = 1.6f;
        tuning.m_maxSuspensionForce = kMass * 9.81f * 6.f;
        for (int i = 0; i < kCars; ++i) {
            btVector3 inertia;
            chassisShape.calculateLocalInertia(kMass, inertia);
            auto b = std::make_unique<btRigidBody>(kMass, nullptr, &chassisShape, inertia);
            const tf::vec3 p = carStart(i);
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            b->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(b.get());
            auto v = std::make_unique<btRaycastVehicle>(tuning, b.get(), &raycaster);
            v->setCoordinateSystem(0, 1, 2);
            for (int w = 0; w < 4; ++w) {
                const tf::vec3 m = kMounts[w];
                btWheelInfo& wi = v->addWheel(btVector3(m.x, m.y + kRest, m.z), btVector3(0, -1, 0),
                                              btVector3(-1, 0, 0), kRest, kWheelRadius, tuning, w < 2);
                wi.m_rollInfluence = 0.05f;
            }
            world.addAction(v.get());
            for (int w = 0; w < 4; ++w) {
                v->applyEngineForce(w >= 2 ? kEngine / 2 : 0.f, w);
                v->setBrake(0, w);
                v->setSteeringValue(w < 2 ? steerOf(i) * kSteerRad * 2 : 0.f, w);
            }
            chassis.push_back(std::move(b));
            vehicles.push_back(std::move(v));
        }
    }
    ~RawScene() {
        for (auto& v : vehicles)
            world.removeAction(v.get());
        for (auto& b : chassis)
            world.removeRigidBody(b.get());
        for (auto& b : statics)
            world.removeRigidBody(b.get());
    }
    void step() {
        world.stepSimulation(kDt, 0, kDt);
        for (auto& v : vehicles)
            for (int w = 0; w < v->getNumWheels(); ++w) {
                v->updateWheelTransform(w, false);
                sink = v->getWheelTransformWS(w);
            }
    }
};

using tfbench::threadSeconds;

struct StepTimes {
    std::vector<double> engine, raw;
    double engineSpeed = 0, rawSpeed = 0; // mean car speed at the end, m/s: both really drive
};

const StepTimes& stepTimes() {
    static const StepTimes times = [] {
        StepTimes t;
        for (int run = 0; run < kRuns; ++run) {
            EngineScene engine;
            RawScene raw;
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
            t.engine.push_back(e);
            t.raw.push_back(r);
            for (auto* c : engine.cars)
                t.engineSpeed += std::abs(c->forwardSpeed()) / (kCars * kRuns);
            for (auto& v : raw.vehicles)
                t.rawSpeed += std::abs(v->getCurrentSpeedKmHour() / 3.6f) / (kCars * kRuns);
        }
        return t;
    }();
    return times;
}

void BM_EngineCars(benchmark::State& state) {
    const StepTimes& t = stepTimes();
    size_t run = 0;
    for (auto _ : state)
        state.SetIterationTime(t.engine[run++ % t.engine.size()]);
    state.counters["speed"] = t.engineSpeed;
}

void BM_RawBulletVehicles(benchmark::State& state) {
    const StepTimes& t = stepTimes();
    size_t run = 0;
    for (auto _ : state)
        state.SetIterationTime(t.raw[run++ % t.raw.size()]);
    state.counters["speed"] = t.rawSpeed;
}

BENCHMARK(BM_EngineCars)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();
BENCHMARK(BM_RawBulletVehicles)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();
bool stepRatio = tfbench::addRatio("vehicle_step", "BM_EngineCars/iterations:10/manual_time",
                                   "BM_RawBulletVehicles/iterations:10/manual_time", 1.15);

} // namespace

TF_BENCH_MAIN()
