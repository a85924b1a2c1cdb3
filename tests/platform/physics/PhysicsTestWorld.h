#pragma once
// A physics world with a 100 x 100 static ground whose top face is at y = 0, and helpers to
// drop things on it and step it.
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

namespace tf::phystest {

constexpr float kDt = 0.02f;

struct PhysicsTestWorld : ::testing::Test {
    PhysicsWorld world;
    ColliderId ground;

    PhysicsTestWorld() {
        ColliderDesc d;
        d.pose.position = vec3(0, -0.5f, 0);
        d.userId = 1000;
        ground = world.addBox(d, vec3(100, 1, 100));
    }

    void run(int steps) {
        for (int i = 0; i < steps; ++i)
            world.step(kDt);
    }

    /// Steps and counts the contact (or trigger) events that name collider c.
    int countEvents(int steps, ColliderId c, bool triggers = false) {
        int n = 0;
        for (int i = 0; i < steps; ++i) {
            world.step(kDt);
            for (const ContactEvent& e : triggers ? world.triggerEvents() : world.contactEvents())
                if (e.colliderA == c || e.colliderB == c) ++n;
        }
        return n;
    }

    BodyId body(const vec3& at, float mass = 1.f) {
        BodyDesc d;
        d.pose.position = at;
        d.mass = mass;
        return world.createBody(d);
    }

    ColliderId box(BodyId b, const vec3& size = vec3(1), uint32_t layer = 0, uint64_t userId = 0) {
        ColliderDesc d;
        d.body = b;
        d.layer = layer;
        d.userId = userId;
        return world.addBox(d, size);
    }

    ColliderId sphere(BodyId b, float radius = 0.5f, uint32_t layer = 0) {
        ColliderDesc d;
        d.body = b;
        d.layer = layer;
        return world.addSphere(d, radius);
    }

    /// A static box at a world position.
    ColliderId staticBox(const vec3& at, const vec3& size, uint32_t layer = 0, bool trigger = false) {
        ColliderDesc d;
        d.pose.position = at;
        d.layer = layer;
        d.trigger = trigger;
        return world.addBox(d, size);
    }
};

} // namespace tf::phystest
