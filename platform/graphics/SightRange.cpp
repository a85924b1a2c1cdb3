#include "platform/graphics/SightRange.h"

#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/QualitySettings.h"

#include <algorithm>

namespace tf {
namespace {

constexpr float kDefaultFogEnd = 180.0f; // the clear day of a scene that says nothing of fog

} // namespace

float sightRange(World& world, const Camera& camera) {
    float far = camera.farClipPlane;
    bool fog = true;
    float fogEnd = kDefaultFogEnd;
    if (auto* scenes = world.system<SceneManager>()) {
        const Json& settings = scenes->active().settings;
        if (settings.is_object() && settings.contains("fog") && settings["fog"].is_object()) {
            const Json& f = settings["fog"];
            if (f.contains("enabled") && f["enabled"].is_boolean()) fog = f["enabled"].get<bool>();
            if (f.contains("end") && f["end"].is_number() && f["end"].get<float>() > 0) fogEnd = f["end"].get<float>();
        }
        const auto& levels = scenes->project().qualityLevels;
        int level = world.app().qualityLevel();
        if (level >= 0 && size_t(level) < levels.size()) {
            QualitySettings q;
            if (QualitySettings::read(levels[size_t(level)].settings, q).empty()) {
                fog = fog && q.fog;
                if (q.viewDistance > 0) far = std::min(far, q.viewDistance);
                if (q.fogEnd > 0) fogEnd = std::min(fogEnd, q.fogEnd);
            }
        }
    }
    return fog ? std::min(fogEnd, far * 0.95f) : far;
}

} // namespace tf
