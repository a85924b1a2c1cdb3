#pragma once
// One gameplay host for behaviour tests: loads a scene snippet through the real scene loader
// (the project's layers, physics, navigation and animation), runs it for a stated time at a
// fixed frame step, and feeds keys.
#include "app/GameHost.h"
#include "platform/core/ContentFile.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tf::testsupport {

class SceneHarness : public ::testing::Test {
  protected:
    std::unique_ptr<Store> store = Store::openInMemory();
    std::unique_ptr<GameHost> host;
    float step = 0.02f; // one physics step per frame

    void load(const std::string& text, uint64_t seed = 1) {
        std::string error;
        HostConfig config;
        config.seed = seed;
        host = GameHost::create(config, store.get(), error);
        ASSERT_TRUE(host) << error;
        auto doc = parseJsonText(text, "test.json");
        ASSERT_TRUE(doc.value) << doc.error;
        ASSERT_EQ(host->scenes->loadDocument(*doc.value, "test.json", 1), "");
    }
    World& world() { return host->world; }
    Entity* find(const char* path) { return host->world.findByPath(path); }
    template <class T> T* comp(const char* path) {
        Entity* e = find(path);
        return e ? e->getComponent<T>() : nullptr;
    }
    void frame() { host->world.frame(step); }
    void runFor(float seconds) {
        int frames = int(seconds / step + 0.5f);
        for (int i = 0; i < frames; ++i) frame();
    }
    /// The key goes down (or up) in the next frame.
    void key(Key k, bool down) { host->input.keyEvent(k, down); }
    double now() const { return host->world.time().time(); }
};

} // namespace tf::testsupport
