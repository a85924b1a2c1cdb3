#pragma once
// Engine systems that take part in the frame (scene loading, input, physics, navigation and
// animation, rendering). The world calls them at fixed points of the frame.
#include <string>

namespace tf {

class World;
struct SceneInfo;

class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// Frame steps 1 and 2: scene loads, input.
    virtual void beginFrame(World&) {}
    /// Frame step 3, after the fixed updates of one fixed step.
    virtual void fixedStep(World&, float) {}
    /// Frame step 6: agents, animators, particles.
    virtual void animate(World&, float) {}
    /// Frame step 8 (windowed runs only).
    virtual void render(World&) {}
    /// A scene has been built and is about to go live (its entities exist, no hooks ran yet).
    virtual void sceneBuilt(World&, const SceneInfo&) {}
    /// After the end-of-frame destructions.
    virtual void endFrame(World&) {}
};

} // namespace tf
