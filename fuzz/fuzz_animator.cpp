// Animator controller files: read or refused; what is read runs for a few frames on an
// entity with root motion, its parameters driven from the input's last bytes.
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorControllerFile.h"
#include "platform/core/ContentFile.h"
#include "platform/core/World.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Returns early on input that does not parse as JSON or as controllers. Otherwise each controller
// gets its own entity and animator in one shared world, so they all step together.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tf::JsonFile file =
        tf::parseJsonText(std::string(reinterpret_cast<const char*>(data), size), "controllers.json");
    if (!file.value) return 0;
    tf::AnimatorControllerLoad load = tf::parseAnimatorControllers(*file.value, "controllers.json");
    if (!load) return 0;
    // The names are taken before the library is moved into the animation system below.
    std::vector<std::string> names = load.library->names();
    tf::World world;
    world.addSystem(std::make_unique<tf::AnimationSystem>(std::move(*load.library)));
    std::vector<tf::Animator*> animators;
    for (const std::string& name : names) {
        tf::Entity* e = world.createEntity(name);
        // Gives channels whose path is "Child" something to bind to; other child paths take the
        // missing-child route.
        world.createEntity("Child", e);
        auto* a = e->addComponent<tf::Animator>();
        a->controller = name;
        a->applyRootMotion = true;
        animators.push_back(a);
    }
    for (int frame = 0; frame < 8; ++frame) {
        for (tf::Animator* a : animators)
            if (const tf::AnimatorController* c = a->controllerData())
                for (size_t p = 0; p < c->parameters.size(); ++p) {
                    // Frame 2, parameter 3 reads byte 17, wrapped to 7 in a 10-byte input. The
                    // size test avoids a modulo by zero.
                    const int b = size ? data[(size_t(frame) * 7 + p) % size] : 0;
                    const int id = c->parameters[p].id;
                    switch (c->parameters[p].type) {
                    // Subtracting 100 gives values from -100 to 155, so both signs are tried.
                    case tf::AnimParamType::Float: a->setFloat(id, float(b) - 100.0f); break;
                    case tf::AnimParamType::Int: a->setInteger(id, b - 100); break;
                    case tf::AnimParamType::Bool: a->setBool(id, b & 1); break;
                    case tf::AnimParamType::Trigger:
                        if (b & 1) a->setTrigger(id);
                        break;
                    }
                }
        // Long and short steps alternate, starting with 0.25 s, so that some steps can jump past
        // cycle ends or whole transitions.
        world.frame(frame % 2 ? 1.0f / 60.0f : 0.25f);
    }
    return 0;
}
