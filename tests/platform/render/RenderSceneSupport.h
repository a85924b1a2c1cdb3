#pragma once
// Shared by the render system tests: a world whose scene is loaded from a document through
// the scene manager (as the game loads its scenes), with a render system in it.
#include "platform/core/ContentFile.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tf::rendertest {

class RenderScene {
  public:
    RenderScene() {
        ProjectSettings p;
        p.scenes = {{"test", "test.json"}};
        auto sm = std::make_unique<SceneManager>(world, p);
        scenes = sm.get();
        world.addSystem(std::move(sm));
        auto rs = std::make_unique<RenderSystem>();
        render = rs.get();
        world.addSystem(std::move(rs));
    }

    /// Loads the document as scene 0; returns the loader's error, empty on success.
    std::string load(const std::string& json) {
        auto f = parseJsonText(json, "test.json");
        if (!f.value) return f.error;
        return scenes->loadDocument(*f.value, "test.json", 0);
    }

    World world;
    SceneManager* scenes = nullptr;
    RenderSystem* render = nullptr;
};

} // namespace tf::rendertest
