#pragma once
// A world with a PhysicsSystem set up from project settings (layers "Ground" 8, "Projectile" 9
// and "Ghost" 10, Ghost never touching Ground), a 100 x 100 static ground whose top is at
// y = 0, and helpers to make bodies and step the world one fixed step per frame.
#include "platform/core/ProjectSettings.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/Timeline.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tf::physcomp {

constexpr float kDt = 0.02f;

/// Records what its entity is told, into a journal that outlives it.
class ContactLog : public Component {
  public:
    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
    std::vector<Collision> contacts, triggers;
    /// Run once inside the next contact hook, after it is recorded.
    std::function<void(const Collision&)> onNextContact;

    void onContactEnter(const Collision& c) override {
        contacts.push_back(c);
        journal->push_back(entity().name() + " contact");
        if (auto f = std::move(onNextContact)) f(c);
    }
    void onTriggerEnter(const Collision& c) override {
        triggers.push_back(c);
        journal->push_back(entity().name() + " trigger");
    }
};

inline ProjectSettings testProject() {
    Json doc = Json::parse(R"({
        "scenes": ["a.json"],
        "layers": {"8": "Ground", "9": "Projectile", "10": "Ghost"},
        "ignoreCollisions": [["Ghost", "Ground"]],
        "gravity": [0, -9.81, 0]
    })");
    ProjectLoad load = parseProjectSettings(doc, "project.json", ".");
    EXPECT_TRUE(load.settings) << load.error;
    return load.settings ? *load.settings : ProjectSettings{};
}

class PhysicsScene : public ::testing::Test, public testsupport::WorldTimeline {
  protected:
    PhysicsScene() {
        step = kDt; // one fixed step a frame
        world.addSystem(std::make_unique<PhysicsSystem>(world, testProject()));
        physics = world.system<PhysicsSystem>();
        ground = world.createEntity("Ground");
        ground->setLayer(8);
        ground->transform().setPosition(vec3(0, -0.5f, 0));
        groundCollider = ground->addComponent<BoxCollider>();
        groundCollider->setSize(vec3(100, 1, 100));
    }

    Entity* entityAt(const std::string& name, const vec3& at, Entity* parent = nullptr) {
        Entity* e = world.createEntity(name, parent);
        e->transform().setPosition(at);
        return e;
    }

    /// A dynamic ball of radius 0.5 with a contact log.
    Entity* ball(const std::string& name, const vec3& at, int layer = 0) {
        Entity* e = world.createEntity(name);
        e->setLayer(layer);
        e->transform().setPosition(at);
        e->addComponent<Rigidbody>();
        e->addComponent<SphereCollider>();
        e->addComponent<ContactLog>();
        return e;
    }

    /// A dynamic unit box.
    Entity* box(const std::string& name, const vec3& at, float mass = 1) {
        Entity* e = entityAt(name, at);
        e->addComponent<Rigidbody>()->setMass(mass);
        e->addComponent<BoxCollider>();
        return e;
    }

    static Rigidbody& rb(Entity* e) { return *e->getComponent<Rigidbody>(); }
    static ContactLog& log(Entity* e) { return *e->getComponent<ContactLog>(); }

    PhysicsSystem* physics = nullptr;
    Entity* ground = nullptr;
    BoxCollider* groundCollider = nullptr;
};

} // namespace tf::physcomp
