// The build bakes every shipped scene's navigation mesh; the game must find each of them by
// its key instead of baking on a player's first visit.
#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavigationSystem.h"
#include "support/SceneHarness.h"

namespace tf {
namespace {

using ShippedNavMeshes = testsupport::SceneHarness;

TEST_F(ShippedNavMeshes, EveryShippedSceneLoadsItsMeshWithoutBaking) {
    ASSERT_FALSE(shippedNavDirectories().empty()) << "the build has no nav folder";
    makeHost();
    ASSERT_TRUE(host);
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
