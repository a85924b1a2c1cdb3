#include "platform/graphics/SightRange.h"

#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/graphics/Atmosphere.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/QualitySettings.h"

#include <algorithm>

namespace tf {
namespace {

constexpr float kDefaultFogEnd = 180.0f; // the clear day of a scene that says nothing of fog

/// A quality level's entry as read, the defaults when it does not read. The player's view
/// asks every frame: an entry is read again only when it is not the one read last.
const QualitySettings& readQuality(const Json& entry) {
    struct Read {
        Json entry;
        QualitySettings q;
    };
    thread_local Read last{Json(), QualitySettings{}};
    if (last.entry.is_null() || last.entry != entry) {
        last.entry = entry;
        if (!QualitySettings::read(entry, last.q).empty()) last.q = QualitySettings{};
    }
    return last.q;
}

} // namespace

float sightRange(World& world, const Camera& camera) {
    // The fog as the renderer draws it: the place in play's own, else the scene's settings.
    bool fog = true;
    float fogEnd = kDefaultFogEnd;
    auto* scenes = world.system<SceneManager>();
    if (const auto* place = world.findComponent<Atmosphere>(); place && place->enabled()) {
        fogEnd = place->fogEnd;
    } else if (scenes) {
        const Json& settings = scenes->active().settings;
        if (settings.is_object() && settings.contains("fog") && settings["fog"].is_object()) {
            const Json& f = settings["fog"];
            if (f.contains("enabled") && f["enabled"].is_boolean()) fog = f["enabled"].get<bool>();
            if (f.contains("end") && f["end"].is_number() && f["end"].get<float>() > 0) fogEnd = f["end"].get<float>();
        }
    }
    QualitySettings q;
    if (scenes) {
        const auto& levels = scenes->project().qualityLevels;
        int level = world.app().qualityLevel();
        if (level >= 0 && size_t(level) < levels.size()) q = readQuality(levels[size_t(level)].settings);
    }
    float far = q.viewDistance > 0 ? std::min(camera.farClipPlane, q.viewDistance) : camera.farClipPlane;
    fog = fog && q.fog;
    return fog ? drawnFogEnd(fogEnd, true, q, far) : far;
}

} // namespace tf
