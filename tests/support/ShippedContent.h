#pragma once
// A game host on the shipped content folder with an in-memory store, for tests that check
// the scenes the game ships.
#include "app/GameHost.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tf::testsupport {

class ShippedContent : public ::testing::Test {
  protected:
    LogCapture log;
    std::unique_ptr<Store> store = Store::openInMemory();
    std::unique_ptr<GameHost> host;

    void SetUp() override {
        HostConfig config;
        config.contentDir = defaultContentDir();
        std::string error;
        host = GameHost::create(config, store.get(), error);
        ASSERT_TRUE(host) << error;
    }
    /// Loads the project's scene of that index (without running a frame).
    void loadScene(int index) {
        ASSERT_TRUE(host);
        ASSERT_EQ(host->scenes->loadNow(index), "");
    }
    /// Loads the gameplay scene playing that level (without running a frame).
    void loadLevel(int level) {
        store->setInt("currentLevel", level);
        loadScene(1);
    }
    World& world() { return host->world; }
};

} // namespace tf::testsupport
