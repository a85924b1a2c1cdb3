#pragma once
// A game host with the shipped project settings (its physics layers) and a scene written in
// a few lines of JSON, run at 60 frames per second. Helpers make rounds, effects and targets.
#include "app/GameHost.h"
#include "platform/core/ContentFile.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tf::adtest {

constexpr float kFrame = 1.0f / 60.0f;

class AirDefenceScene : public ::testing::Test {
  protected:
    LogCapture log;
    std::unique_ptr<Store> store = Store::openInMemory();
    std::unique_ptr<GameHost> host;

    void SetUp() override {
        std::string error;
        host = GameHost::create({}, store.get(), error);
        ASSERT_TRUE(host) << error;
    }

    World& world() { return host->world; }

    /// Loads the scene text (templates and entities) as the running scene.
    void load(const std::string& text) {
        JsonFile doc = parseJsonText(text, "airdefence_test.json");
        ASSERT_TRUE(doc.value) << doc.error;
        ASSERT_EQ(host->scenes->loadDocument(*doc.value, "airdefence_test.json"), "");
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            host->world.frame(kFrame);
    }
    /// Frames until `seconds` of game time have passed.
    void run(float seconds) {
        const double end = world().time().time() + seconds;
        while (world().time().time() < end - 1e-6)
            frames();
    }
    Entity* find(const std::string& path) {
        Entity* e = world().findByPath(path);
        EXPECT_NE(e, nullptr) << path;
        return e;
    }
    template <class T> T& at(const std::string& path) {
        Entity* e = find(path);
        T* c = e ? e->getComponent<T>() : nullptr;
        if (!c) throw std::runtime_error("no component on " + path);
        return *c;
    }
    /// Live root entities with the name (effect copies are roots).
    int count(const std::string& name) {
        int n = 0;
        for (Entity* r : world().roots())
            if (r->name() == name && !r->destroying()) ++n;
        return n;
    }
    void press(Key key) {
        host->input.keyEvent(key, true);
        frames();
        host->input.keyEvent(key, false);
    }
};

/// A round template: no gravity, frozen (it moves by translation only), swept, a small ball
/// on the "Projectile" layer. `kind` is the projectile component, `extra` more of its fields.
inline std::string roundTemplate(const std::string& name, const std::string& kind, float lifetime,
                                 const std::string& extra = "") {
    return "\"" + name + "\": {\"layer\": \"Projectile\", \"components\": {" +
           "\"Rigidbody\": {\"useGravity\": false, \"constraints\": [\"FreezeAll\"], \"mass\": 0.01, "
           "\"collisionDetection\": \"Continuous\"}, \"SphereCollider\": {\"radius\": 0.05}, \"" +
           kind + "\": {\"TimeTodestroy\": " + std::to_string(lifetime) +
           (extra.empty() ? "" : ", " + extra) + "}}}";
}

} // namespace tf::adtest
