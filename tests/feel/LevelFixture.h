#pragma once
// Level 1 of the shipped gameplay scene, past its briefing, with helpers to set a fight up:
// the player's robot under the test's hands (its input component off) and the enemies placed.
#include "rules/DamageManager.h"
#include "platform/core/World.h"
#include "platform/packages/character/ThirdPersonController.h"
#include "platform/packages/character/ThirdPersonInput.h"
#include "platform/packages/melee_ai/MeleeAI.h"
#include "platform/physics/Rigidbody.h"
#include "player/TransformObject.h"
#include "progression/GameManager.h"
#include "support/ShippedContent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tf::testsupport {

class LevelFixture : public ShippedContent {
  protected:
    GameManager* gm = nullptr;
    TransformObject* tx = nullptr;
    Entity* robot = nullptr;
    ThirdPersonController* body = nullptr;

    void startLevel(int level = 1, bool handsOn = true) {
        ASSERT_NO_FATAL_FAILURE(loadLevel(level));
        gm = world().findComponent<GameManager>();
        tx = world().findComponent<TransformObject>();
        ASSERT_TRUE(gm && tx);
        for (int i = 0; i < 330; ++i) frame(); // the briefing, until the mission panel goes
        robot = tx->robotBody();
        ASSERT_NE(robot, nullptr);
        body = robot->getComponent<ThirdPersonController>();
        if (handsOn) robot->getComponent<ThirdPersonInput>()->setEnabled(false);
    }
    void frame() { world().frame(1.0f / 60.0f); }
    void runFor(float seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) frame();
    }
    /// Moves an entity with a body to `p`, facing `yaw` degrees, standing still.
    static void place(Entity& e, vec3 p, float yaw) {
        e.transform().setPositionAndRotation(p, glm::angleAxis(glm::radians(yaw), vec3(0, 1, 0)));
        if (auto* rb = e.getComponent<Rigidbody>()) {
            rb->setVelocity(vec3(0));
            rb->setPosition(p);
            rb->setRotation(e.transform().rotation());
        }
    }
    Entity* enemy(size_t i = 0) {
        auto all = world().findAllWithTag("Enemy");
        return i < all.size() ? all[i] : nullptr;
    }
    /// Stops every enemy robot's brain (and their bodies' movement) except `keep`.
    void calmEnemies(Entity* keep = nullptr) {
        for (Entity* e : world().listWithTag("Enemy"))
            if (e != keep)
                if (auto* ai = e->getComponent<MeleeAI>()) {
                    ai->setEnabled(false);
                    e->getComponent<ThirdPersonController>()->control().clear();
                }
    }
    static float headingOf(const Entity& e) {
        vec3 f = e.transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    static float angleBetween(float a, float b) {
        float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
        return std::abs(d);
    }
};

} // namespace tf::testsupport
