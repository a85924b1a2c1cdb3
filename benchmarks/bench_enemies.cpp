// Patrolling enemies against DetourCrowd and Bullet used directly with the same work.
//
// enemies_patrol: 50 soldiers and 20 tanks wander between random points near the gameplay
// scene's patrol waypoints over its navigation mesh. The engine side is a world with the
// physics and navigation systems, the gameplay scene's mesh, a ground and 70 enemies: each
// soldier (EnemySoldier on a capsule body) lands on the ground and patrols, each tank (Tank on
// a kinematic box) drives, one frame per fixed step. The raw side is one dtCrowd on the same
// Detour mesh with 70 agents of the same settings, sent to points chosen the same way (ten
// tries within 2 m of a waypoint, along x, snapped to the mesh), and a Bullet world whose 50
// capsules and 20 kinematic boxes are put where their agents are before each step.
// 250 steps per run, five runs, the two sides taking turns step by step in this thread's CPU
// time.
#include "BenchMain.h"

#include "enemies/Manager.h"
#include "app/GameHost.h"
#include "enemies/EnemySoldier.h"
#include "enemies/Tank.h"
#include "platform/core/ContentFile.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>
#include <recastnavigation/DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using tf::vec3;

constexpr float kDt = 0.02f;
constexpr int kSteps = 250, kRuns = 5, kSoldiers = 50, kTanks = 20;
constexpr float kSoldierSpeed = 3.5f, kTankSpeed = 6.f;

/// The gameplay scene, built held (no component runs) with its navigation mesh baked.
struct GameplayMesh {
    tf::ProjectSettings project;
    std::vector<vec3> waypoints;
    tf::NavBuildSettings settings;
    uint64_t key = 0;
};

const GameplayMesh& gameplay() {
    static const GameplayMesh g = [] {
        GameplayMesh m;
        tf::log::setLevel(tf::LogLevel::Warning);
        tf::ProjectLoad project = tf::loadProjectSettings(tf::defaultContentDir() / "project.json");
        m.project = *project.settings;
        const auto file = m.project.contentDir / m.project.scenes[1].file;
        tf::JsonFile doc = tf::readJsonFile(file);
        tf::World world;
        world.makeCurrent();
        tf::SceneLoader loader(world, m.project, file.string());
        tf::SceneBuild build = loader.build(*doc.value);
        tf::SceneInfo scene;
        scene.name = "game";
        scene.settings = build.settings;
        scene.roots = build.roots;
        tf::NavigationSystem nav;
        nav.sceneBuilt(world, scene);
        m.settings = nav.settings();
        m.key = nav.mesh().inputHash();
        // The town's registry: its district is where the mesh's first level is played.
        for (tf::EntityId id : build.roots)
            if (tf::Entity* town = world.get(id); town && town->name() == "Town District")
                if (tf::Entity* list = town->transform().find("Patrol Waypoints"))
                    for (int i = 0; i < list->transform().childCount(); ++i)
                        m.waypoints.push_back(list->transform().child(i)->transform().position());
        if (m.waypoints.empty()) tf::log::error("bench_enemies: the gameplay scene has no patrol waypoints");
        if (!m.key) tf::log::error("bench_enemies: the gameplay scene has no navigation mesh");
        return m;
    }();
    return g;
}

vec3 startOf(int i) {
    const auto& w = gameplay().waypoints;
    const vec3 c = w[size_t(i) % w.size()];
    return c + vec3(float(i % 5) * 2.5f - 5.f, 0, float(i / 5 % 3) * 2.5f - 2.5f);
}

struct EngineScene {
    tf::World world;
    std::vector<tf::EntityRef> enemies;

    EngineScene() {
        world.makeCurrent();
        const GameplayMesh& g = gameplay();
        world.addSystem(std::make_unique<tf::PhysicsSystem>(world, g.project));
        world.addSystem(std::make_unique<tf::NavigationSystem>(std::filesystem::path{}, 128));
        bakeFromScene();

        tf::Entity* ground = world.createEntity("Ground");
        ground->setLayer(world.system<tf::PhysicsSystem>()->nameToLayer("Ground"));
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<tf::BoxCollider>()->setSize({260, 1, 260});

        tf::Entity* registry = world.createEntity("Patrol Waypoints");
        auto* manager = registry->addComponent<tf::Manager>();
        for (const vec3& p : g.waypoints) {
            tf::Entity* w = world.createEntity("Waypoint", registry);
            w->transform().setPosition(p);
            manager->Waypoints1.emplace_back(w);
        }
        const int soldierLayer = world.system<tf::PhysicsSystem>()->nameToLayer("EnemySoldier");
        const int tankLayer = world.system<tf::PhysicsSystem>()->nameToLayer("EnemyTank");
        for (int i = 0; i < kSoldiers + kTanks; ++i) {
            const bool tank = i >= kSoldiers;
            tf::Entity* e = world.createEntity(tank ? "Tank" : "Soldier");
            e->setLayer(tank ? tankLayer : soldierLayer);
            e->transform().setPosition(startOf(i) + vec3(0, tank ? 0.f : 0.05f, 0));
            auto* rb = e->addComponent<tf::Rigidbody>();
            if (tank) {
                rb->setKinematic(true);
                auto* box = e->addComponent<tf::BoxCollider>();
                box->setSize({3.4f, 2.3f, 5.8f});
                box->setCenter({0, 1.15f, 0});
            } else {
                rb->setMass(90);
                rb->setConstraints(tf::BodyConstraints::FreezeRotation);
                auto* c = e->addComponent<tf::CapsuleCollider>();
                c->setRadius(0.55f);
                c->setHeight(2.6f);
                c->setCenter({0, 1.3f, 0});
            }
            auto* agent = e->addComponent<tf::NavMeshAgent>();
            agent->setSpeed(tank ? kTankSpeed : kSoldierSpeed);
            agent->setStoppingDistance(tank ? 3.f : 1.f);
            if (tank) {
                auto* t = e->addComponent<tf::Tank>();
                t->RandomTurnRate = {0, 0};
                t->TankLifeTime = 1e6f;
            } else {
                agent->setEnabled(false); // the soldier switches it on when it lands
                auto* s = e->addComponent<tf::EnemySoldier>();
                s->Agent = tf::Ref<tf::NavMeshAgent>(agent);
                s->SoldierLifeTime = 1e6f;
            }
            enemies.emplace_back(e);
        }
        for (int i = 0; i < 5; ++i) world.frame(kDt); // soldiers land
    }

    void bakeFromScene() {
        // Build the gameplay scene held in this world and bake it: the entities never run, the
        // mesh comes from the in-process cache that the first bake filled.
        const GameplayMesh& g = gameplay();
        const auto file = g.project.contentDir / g.project.scenes[1].file;
        tf::JsonFile doc = tf::readJsonFile(file);
        tf::SceneLoader loader(world, g.project, file.string());
        tf::SceneBuild build = loader.build(*doc.value);
        tf::SceneInfo scene;
        scene.name = "game";
        scene.settings = build.settings;
        scene.roots = build.roots;
        world.system<tf::NavigationSystem>()->sceneBuilt(world, scene);
        // Only the mesh is wanted: the scene's entities go again.
        for (tf::EntityId id : build.roots)
            if (tf::Entity* e = world.get(id)) world.destroy(e);
    }

    void step(int) { world.frame(kDt); }
};

/// DetourCrowd and Bullet on their own, with a hand-written version of the same patrols.
struct RawScene {
    std::shared_ptr<tf::NavMeshData> mesh;
    dtCrowd* crowd = dtAllocCrowd();
    std::mt19937 rng{7};
    struct Walker {
        int agent = -1;
        float stopping = 1;
        vec3 target{0.f};
        btRigidBody* body = nullptr;
    };
    std::vector<Walker> walkers;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(130, 0.5f, 130)};
    btCapsuleShape capsule{0.55f, 2.6f - 1.1f};
    btBoxShape tankShape{btVector3(1.7f, 1.15f, 2.9f)};
    btCompoundShape soldierShape{false, 1}, tankCompound{false, 1};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    RawScene() {
        const GameplayMesh& g = gameplay();
        mesh = tf::NavMeshCache::instance().findInMemory(g.key, g.settings);
        crowd->init(128, std::max(g.settings.agentRadius, 0.5f) * 2.f, mesh->mesh());
        // The engine's sampling for its default ("normal") avoidance.
        dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(1);
        avoid.adaptiveDivs = 5;
        avoid.adaptiveRings = 2;
        avoid.adaptiveDepth = 2;
        crowd->setObstacleAvoidanceParams(1, &avoid);
        world.setGravity(btVector3(0, -9.81f, 0));
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addCollisionObject(&ground);
        soldierShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.3f, 0)), &capsule);
        tankCompound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.15f, 0)), &tankShape);
        for (int i = 0; i < kSoldiers + kTanks; ++i) {
            const bool tank = i >= kSoldiers;
            Walker w;
            dtCrowdAgentParams p{};
            p.radius = 0.5f;
            p.height = 2.f;
            p.maxAcceleration = 8.f;
            p.maxSpeed = tank ? kTankSpeed : kSoldierSpeed;
            p.collisionQueryRange = p.radius * 12.f;
            p.pathOptimizationRange = p.radius * 30.f;
            p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                            DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
            p.separationWeight = 2.f;
            p.obstacleAvoidanceType = 1;
            const vec3 at = snap(startOf(i));
            w.agent = crowd->addAgent(&at.x, &p);
            w.stopping = tank ? 3.f : 1.f;
            // Landed soldiers and tanks alike: kinematic bodies their agents move.
            auto body = std::make_unique<btRigidBody>(0.f, nullptr, tank ? &tankCompound : &soldierShape);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get());
            w.body = body.get();
            bodies.push_back(std::move(body));
            walkers.push_back(w);
            newTarget(walkers.back());
        }
    }
    ~RawScene() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
        dtFreeCrowd(crowd);
    }

    vec3 snap(const vec3& p) const {
        const float ext[3] = {2.f, 2.f, 2.f};
        dtPolyRef ref = 0;
        float out[3];
        const dtNavMeshQuery* q = crowd->getNavMeshQuery();
        q->findNearestPoly(&p.x, ext, crowd->getFilter(0), &ref, out);
        return ref ? vec3(out[0], out[1], out[2]) : p;
    }

    void newTarget(Walker& w) {
        const auto& points = gameplay().waypoints;
        const vec3 c = points[rng() % points.size()];
        std::uniform_real_distribution<float> u(-1.f, 1.f);
        vec3 result(0.f);
        dtPolyRef ref = 0;
        for (int i = 0; i < 10 && !ref; ++i) {
            vec3 candidate(c.x + u(rng) * 2.f, 0.f, c.z);
            const float ext[3] = {2.f, 2.f, 2.f};
            float out[3];
            crowd->getNavMeshQuery()->findNearestPoly(&candidate.x, ext, crowd->getFilter(0), &ref, out);
            if (ref) result = vec3(out[0], out[1], out[2]);
        }
        w.target = result;
        crowd->requestMoveTarget(w.agent, ref, &result.x);
    }

    void step(int) {
        crowd->update(kDt, nullptr);
        for (Walker& w : walkers) {
            const dtCrowdAgent* a = crowd->getAgent(w.agent);
            const vec3 p(a->npos[0], a->npos[1], a->npos[2]);
            // The enemies' rule: a new point on arrival, and whenever the path is not a
            // complete one (none yet, being planned again, failed or ending short).
            const bool planning = a->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                                  a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                                  a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
            const bool complete = a->targetState == DT_CROWDAGENT_TARGET_VALID && !a->partial;
            if (glm::length(p - w.target) < w.stopping) newTarget(w);
            if (planning || !complete) newTarget(w);
            // The enemies face where they go.
            btQuaternion facing = btQuaternion::getIdentity();
            if (a->vel[0] * a->vel[0] + a->vel[2] * a->vel[2] > 1e-4f)
                facing.setRotation(btVector3(0, 1, 0), std::atan2(a->vel[0], a->vel[2]));
            w.body->setWorldTransform(btTransform(facing, btVector3(p.x, p.y, p.z)));
        }
        world.stepSimulation(kDt, 0, kDt);
    }
};

const tfbench::PairedTimes& stepTimes() {
    static const tfbench::PairedTimes times = tfbench::pairedRuns(kRuns, kSteps, [] {
        auto engine = std::make_shared<EngineScene>();
        auto raw = std::make_shared<RawScene>();
        return [engine, raw](int side, int step) {
            if (side == 0) {
                engine->world.makeCurrent();
                engine->step(step);
            } else {
                raw->step(step);
            }
        };
    });
    return times;
}

void BM_PatrollingEnemies(benchmark::State& state) {
    tfbench::replayTimes(state, stepTimes().first);
}

void BM_RawCrowdAndBullet(benchmark::State& state) {
    tfbench::replayTimes(state, stepTimes().second);
}

BENCHMARK(BM_PatrollingEnemies)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();
BENCHMARK(BM_RawCrowdAndBullet)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();
static bool patrolRatio = tfbench::addRatio("enemies_patrol", "BM_PatrollingEnemies/iterations:5/manual_time",
                                            "BM_RawCrowdAndBullet/iterations:5/manual_time", 1.15);

} // namespace

TF_BENCH_MAIN()
