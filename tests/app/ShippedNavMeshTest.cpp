// The build bakes every shipped scene's navigation mesh; the game must find each of them by
// its key instead of baking on a player's first visit.
#include "app/GameHost.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavigationSystem.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(ShippedNavMeshes, EveryShippedSceneLoadsItsMeshWithoutBaking) {
    ASSERT_FALSE(shippedNavDirectories().empty()) << "the build has no nav folder";
    HostConfig config;
    config.contentDir = defaultContentDir();
    std::string error;
    auto host = GameHost::create(config, nullptr, error);
    ASSERT_TRUE(host) << error;
    auto* nav = host->world.system<NavigationSystem>();
    ASSERT_NE(nav, nullptr);
    int withMesh = 0;
    for (size_t i = 0; i < host->scenes->project().scenes.size(); ++i) {
        const std::string& name = host->scenes->project().scenes[i].name;
        NavMesh::clearMemoryCache();
        const uint64_t bakes = NavMesh::bakeCount();
        LogCapture log;
        ASSERT_EQ(host->scenes->loadNow(int(i)), "") << name;
        EXPECT_EQ(NavMesh::bakeCount(), bakes) << name << " was baked at load";
        if (nav->mesh()) {
            ++withMesh;
            EXPECT_TRUE(log.contains("(baked with the game)")) << name;
        }
    }
    EXPECT_GE(withMesh, 2) << "the gameplay scene and the sandbox have meshes";
}

} // namespace
} // namespace tf
