/*
 * Builds the world the character tests share and moves it on frame by frame. The constructor
 * installs physics and animation before it creates any entity, adds the ground and one character,
 * keeps plain pointers to that character's components and runs a few frames so that tests start
 * from rest. A test then sets fields of the controller, calls frames() and reads the result from
 * the controller, the rigid body or the animator.
 */
#pragma once
// A world with physics and animation, a flat ground whose top is at y = 0 and one character:
// a capsule (radius 0.4, height 2, centre 1 m up) on a rotation-frozen body on the "Player"
// layer, a ThirdPersonController and an animator running the "Robot" controller (ground and
// flying states with 0.3 s blends). One fixed step of 0.02 s per frame.
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorControllerFile.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/World.h"
#include "platform/packages/character/ThirdPersonController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "support/Timeline.h"

#include <gtest/gtest.h>

#include <memory>

namespace tf::chartest {

// Copied into the timeline's step by the fixture, so 50 frames make one second.
constexpr float kDt = 0.02f;

inline ProjectSettings characterProject() {
    Json doc = Json::parse(R"({"scenes": ["a.json"], "layers": {"8": "Ground", "14": "Player"}})");
    ProjectLoad load = parseProjectSettings(doc, "project.json", ".");
    EXPECT_TRUE(load.settings) << load.error;
    // A failed parse is recorded as a test failure and default settings are returned, so the empty
    // optional is not read.
    return load.settings ? *load.settings : ProjectSettings{};
}

// Both transitions hang on IsFlying alone. A blend of 0.3 s lasts 15 frames, which tests that
// toggle flight have to wait out.
inline const char* kRobotController = R"({
  "Robot": {
    "parameters": {"IsFlying": "bool", "IsGrounded": "bool", "InputMagnitude": "float"},
    "layers": [{"name": "Base Layer",
      "states": [{"name": "Ground", "length": 1}, {"name": "Fly", "length": 1}],
      "transitions": [
        {"from": "Ground", "to": "Fly", "duration": 0.3, "conditions": [{"parameter": "IsFlying", "equals": true}]},
        {"from": "Fly", "to": "Ground", "duration": 0.3, "conditions": [{"parameter": "IsFlying", "equals": false}]}]}]
  }
})";

class CharacterScene : public ::testing::Test, public testsupport::WorldTimeline {
  protected:
    PhysicsSystem* physics = nullptr;
    Entity* robot = nullptr;
    ThirdPersonController* body = nullptr;
    Rigidbody* rb = nullptr;
    Animator* anim = nullptr;

    CharacterScene() {
        step = kDt;
        world.makeCurrent();
        world.addSystem(std::make_unique<PhysicsSystem>(world, characterProject()));
        auto lib = parseAnimatorControllers(Json::parse(kRobotController), "robot.json");
        EXPECT_TRUE(lib.library) << lib.error;
        world.addSystem(std::make_unique<AnimationSystem>(std::move(*lib.library)));
        physics = world.system<PhysicsSystem>();
        Entity* ground = world.createEntity("Ground");
        ground->setLayer(8);
        // The box is 1 m thick, so a centre at -0.5 puts its top at y = 0.
        ground->transform().setPosition(vec3(0, -0.5f, 0));
        ground->addComponent<BoxCollider>()->setSize(vec3(200, 1, 200));
        robot = makeCharacter("Robot", vec3(0, 0, 0));
        body = robot->getComponent<ThirdPersonController>();
        rb = robot->getComponent<Rigidbody>();
        anim = robot->getComponent<Animator>();
        frames(5); // settle on the ground
    }

    // The position is that of the feet: the capsule is 2 m high with its centre 1 m up, so it
    // spans 0 to 2 m above it.
    Entity* makeCharacter(const std::string& name, const vec3& at) {
        Entity* e = world.createEntity(name);
        e->setLayer(14);
        e->transform().setPosition(at);
        auto* r = e->addComponent<Rigidbody>();
        r->setMass(80);
        // Rotation about Y stays free, so the body cannot topple but can still turn to its
        // heading.
        r->setConstraints(BodyConstraints::FreezeRotationX | BodyConstraints::FreezeRotationZ);
        auto* c = e->addComponent<CapsuleCollider>();
        c->setRadius(0.4f);
        c->setHeight(2.0f);
        c->setCenter(vec3(0, 1, 0));
        auto* a = e->addComponent<Animator>();
        a->controller = "Robot";
        e->addComponent<ThirdPersonController>();
        return e;
    }

    float height() const { return rb->position().y; }
};

} // namespace tf::chartest
