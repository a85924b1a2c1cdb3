// Bakes the navigation meshes of every scene in a content folder, at build time, so that the
// game loads them instead of baking on the player's first visit. Each scene is built held (no
// component hooks run) and baked through the same navigation system the game uses, so the
// files carry the keys the game looks them up by.
//
//   triform_navbake CONTENT_DIR OUT_DIR
//
// OUT_DIR ends up holding exactly one <key>.navmesh per scene with navigation geometry, and
// scenes.txt listing them; meshes of older content are removed. Exits non-zero, naming the
// file, when a scene cannot be built or baked.
#include "platform/core/ContentFile.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavigationSystem.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int fail(const std::string& what) {
    std::fprintf(stderr, "triform_navbake: %s\n", what.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: triform_navbake CONTENT_DIR OUT_DIR");
    const fs::path content = argv[1], out = argv[2];
    tf::log::setLevel(tf::LogLevel::Warning);
    tf::ProjectLoad project = tf::loadProjectSettings(content / "project.json");
    if (!project.settings) return fail(project.error);

    // Baked into a staging folder first: a failure leaves the previous meshes in place.
    const fs::path staging = fs::path(out.string() + ".staging");
    std::error_code ec;
    fs::remove_all(staging, ec);
    tf::NavMesh::setMemoryCacheEnabled(false);
    std::string index;
    for (const tf::SceneEntry& entry : project.settings->scenes) {
        const fs::path file = project.settings->contentDir / entry.file;
        tf::JsonFile doc = tf::readJsonFile(file);
        if (!doc.value) return fail(doc.error);
        tf::World world;
        world.makeCurrent();
        tf::SceneLoader loader(world, *project.settings, file.string());
        tf::SceneBuild build = loader.build(*doc.value);
        if (!build.ok) return fail(build.error);
        tf::SceneInfo scene;
        scene.name = entry.name;
        scene.file = entry.file;
        scene.settings = build.settings;
        scene.roots = build.roots;
        tf::NavigationSystem nav(staging);
        nav.sceneBuilt(world, scene);
        if (!nav.mesh()) {
            index += entry.name + "\t-\n";
            continue;
        }
        char key[17];
        std::snprintf(key, sizeof key, "%016llx", (unsigned long long)nav.mesh().inputHash());
        if (!fs::is_regular_file(nav.cacheDirectory() / (std::string(key) + ".navmesh"), ec))
            return fail("scene " + entry.name + ": the baked mesh was not written to " +
                        nav.cacheDirectory().string());
        index += entry.name + "\t" + key + ".navmesh\t" + std::to_string(nav.mesh().polygonCount()) +
                 " polygons\n";
    }
    const fs::path baked = staging / "cache" / "nav";
    fs::create_directories(baked, ec);
    {
        std::ofstream list(baked / "scenes.txt", std::ios::trunc);
        list << index;
        if (!list.flush()) return fail("cannot write " + (baked / "scenes.txt").string());
    }
    fs::remove_all(out, ec);
    fs::create_directories(out.parent_path(), ec);
    fs::rename(baked, out, ec);
    if (ec) return fail("cannot move the meshes to " + out.string() + ": " + ec.message());
    fs::remove_all(staging, ec);
    return 0;
}
