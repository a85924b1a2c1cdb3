// Scene files through the loader: parse, build (templates, overrides, references, content
// checks), then discard. Nothing may crash, hang or leak whatever the bytes.
#include "platform/core/ContentFile.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

tf::ProjectSettings& project() {
    static tf::ProjectSettings p = [] {
        tf::ProjectSettings s;
        s.layers[8] = "Ground";
        s.layers[9] = "Projectile";
        s.layers[14] = "Player";
        return s;
    }();
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tf::JsonFile file = tf::parseJsonText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (!file.value) return 0;
    tf::World world;
    tf::SceneLoader loader(world, project(), "fuzz.json");
    tf::SceneBuild build = loader.build(*file.value);
    if (build.ok) {
        for (auto id : build.roots)
            if (tf::Entity* e = world.get(id)) world.discardHeld(*e);
        for (auto id : build.templates)
            if (tf::Entity* e = world.get(id)) world.discardHeld(*e);
    }
    return 0;
}
