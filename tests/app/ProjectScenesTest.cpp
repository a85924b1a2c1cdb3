// Every scene the project lists builds with the shipped content: its templates (its own and
// the shared ones) resolve and every component's content check passes.
#include "app/GameHost.h"
#include "platform/core/ContentFile.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(ProjectScenes, EveryListedSceneBuildsWithoutAProblem) {
    ProjectLoad project = loadProjectSettings(defaultContentDir() / "project.json");
    ASSERT_TRUE(project.settings) << project.error;
    ASSERT_FALSE(project.settings->scenes.empty());
    for (const SceneEntry& scene : project.settings->scenes) {
        SCOPED_TRACE(scene.name);
        JsonFile file = readJsonFile(project.settings->contentDir / scene.file);
        ASSERT_TRUE(file.value) << file.error;
        World world;
        SceneLoader loader(world, *project.settings, scene.file);
        SceneBuild build = loader.build(*file.value);
        EXPECT_TRUE(build.ok) << build.error;
        EXPECT_EQ(build.error, "");
    }
}

} // namespace
} // namespace tf
