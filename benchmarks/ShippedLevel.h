#pragma once
// A shipped level in the gameplay scene, on a store of its own in memory (the level opened and
// chosen), loaded and ready to play: the host the whole-game benchmarks run.
#include "app/GameHost.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace tfbench {

struct ShippedLevel {
    std::unique_ptr<tf::Store> store = tf::Store::openInMemory();
    std::unique_ptr<tf::GameHost> host;

    explicit ShippedLevel(int level) {
        tf::log::setLevel(tf::LogLevel::Error);
        store->setInt("currentLevel", level);
        store->setInt("levelComplete", level);
        tf::HostConfig config;
        config.contentDir = tf::defaultContentDir();
        std::string error;
        host = tf::GameHost::create(config, store.get(), error);
        if (!host || !host->scenes->loadNow("game").empty()) std::abort();
        host->scenes->waitForBackgroundReads(true);
    }
};

} // namespace tfbench
