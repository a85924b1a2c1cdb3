// A whole world of physics components run twice from the same seed ends in the same state.
#include "PhysicsSceneFixture.h"

#include <cstring>

namespace tf::physcomp {
namespace {

/// Turns its entity about y every fixed step: a kinematic paddle moved by code.
class Paddle : public Component {
  public:
    // Scaled by the step length, so the paddle turns 90 degrees a second. It runs in the fixed
    // update, so each step sees the same turn in both runs.
    void fixedUpdate() override { transform().rotate(vec3(0, 90 * kDt, 0), Space::World); }
};

// What a run is judged by. The simulation and the entities are hashed separately, so a difference
// that arises only when poses are copied to the entities shows up too.
struct RunResult {
    uint64_t physicsHash = 0;
    uint64_t entityHash = 0;
    uint64_t contacts = 0;
};

// Works on the float's bits, so a difference in the last place changes the result, and so does 0
// against -0. The product wraps modulo 2^64, which is well defined for unsigned values, and the
// outcome depends on the order of the calls.
uint64_t mix(uint64_t h, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (h ^ bits) * 1099511628211ull;
}

// The world and its generator are local, so a run shares nothing with the one before it. The seed
// is set before anything is drawn.
RunResult runWorld(uint64_t seed) {
    World world;
    world.random().setSeed(seed);
    world.addSystem(std::make_unique<PhysicsSystem>(world, testProject()));
    Random& rnd = world.random();

    Entity* ground = world.createEntity("Ground");
    ground->setLayer(8);
    ground->transform().setPosition(vec3(0, -0.5f, 0));
    ground->addComponent<BoxCollider>()->setSize(vec3(60, 1, 60));

    Entity* paddle = world.createEntity("Paddle");
    paddle->transform().setPosition(vec3(0, 1, 0));
    paddle->addComponent<Rigidbody>()->setKinematic(true);
    paddle->addComponent<BoxCollider>()->setSize(vec3(8, 1, 0.5f));
    paddle->addComponent<Paddle>();

    std::vector<Entity*> bodies;
    for (int i = 0; i < 40; ++i) {
        Entity* e = world.createEntity("Body " + std::to_string(i));
        // C++ leaves the order in which these arguments are drawn to the compiler. Runs of one
        // build agree, but another build may place the bodies differently, so runs are compared
        // with each other and not with stored hashes.
        e->transform().setPosition(vec3(rnd.range(-4.f, 4.f), rnd.range(2.f, 12.f), rnd.range(-4.f, 4.f)));
        e->transform().setEulerAngles(vec3(rnd.range(0.f, 360.f), rnd.range(0.f, 360.f), 0));
        auto* r = e->addComponent<Rigidbody>();
        r->setMass(rnd.range(0.5f, 3.f));
        // Ten bodies of each kind, so contacts between different shapes occur as well.
        switch (i % 4) {
        case 0:
            e->addComponent<BoxCollider>()->setSize(vec3(rnd.range(0.4f, 1.2f)));
            break;
        case 1:
            e->addComponent<SphereCollider>()->setRadius(rnd.range(0.2f, 0.6f));
            break;
        case 2:
            e->addComponent<CapsuleCollider>()->setHeight(rnd.range(1.f, 2.f));
            break;
        default: { // a dumbbell: two child spheres on one body
            for (float side : {-0.6f, 0.6f}) {
                Entity* k = world.createEntity("End", e);
                k->transform().setLocalPosition(vec3(side, 0, 0));
                k->addComponent<SphereCollider>()->setRadius(0.3f);
            }
        }
        }
        bodies.push_back(e);
    }

    for (int i = 0; i < 1000; ++i) {
        world.frame(kDt);
        // Input of the run: a push now and then, drawn from the seeded generator.
        if (i % 100 == 50) {
            Entity* e = bodies[size_t(rnd.range(0, int(bodies.size())))];
            e->getComponent<Rigidbody>()->addForce(vec3(rnd.range(-3.f, 3.f), 4, 0),
                                                   ForceMode::VelocityChange);
        }
    }

    RunResult r;
    r.physicsHash = world.system<PhysicsSystem>()->stateHash();
    r.entityHash = 1469598103934665603ull;
    // The bodies are visited in the order they were made, which keeps the hash the same for equal
    // states.
    for (Entity* e : bodies) {
        const vec3 p = e->transform().position();
        const quat q = e->transform().rotation();
        for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z})
            r.entityHash = mix(r.entityHash, v);
    }
    r.contacts = world.system<PhysicsSystem>()->stats().contacts;
    return r;
}

TEST(PhysicsComponentDeterminism, SameSeedAndInputsGiveTheSameStateAfterAThousandSteps) {
    const RunResult a = runWorld(7), b = runWorld(7), c = runWorld(8);
    EXPECT_EQ(a.physicsHash, b.physicsHash);
    EXPECT_EQ(a.entityHash, b.entityHash);
    EXPECT_EQ(a.contacts, b.contacts);
    // Guards against an empty success: two worlds where nothing ever touched would agree as well.
    EXPECT_GT(a.contacts, 40u) << "the bodies landed and met each other";
    EXPECT_NE(a.physicsHash, c.physicsHash) << "the hash depends on the inputs";
}

} // namespace
} // namespace tf::physcomp
