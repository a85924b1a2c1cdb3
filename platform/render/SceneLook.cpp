/*
 * Fills a SceneLook from a scene's JSON settings or from an Atmosphere. Both routes start from a
 * default-built look. The JSON route hands each output field to a small reader that overwrites it
 * only once the value has passed its type check, so one bad field leaves its neighbours in effect.
 */
#include "platform/render/SceneLook.h"

#include "platform/core/Log.h"

namespace tf {
namespace {

// Holds a reference to the scene name, so it must not outlive the string it was built from.
class Reader {
  public:
    explicit Reader(const std::string& scene) : scene_(scene) {}

    void colour(const Json& obj, const char* group, const char* key, glm::vec3& out) {
        if (!obj.contains(key)) return;
        Color c;
        ReadContext ctx;
        std::string err = Codec<Color>::read(obj[key], c, ctx);
        if (!err.empty()) return warn(group, key, err);
        // An alpha given in the file is read but dropped here.
        out = {c.r, c.g, c.b};
    }

    void number(const Json& obj, const char* group, const char* key, float& out) {
        if (!obj.contains(key)) return;
        if (!obj[key].is_number()) return warn(group, key, "expected a number");
        out = obj[key].get<float>();
    }

    void flag(const Json& obj, const char* group, const char* key, bool& out) {
        if (!obj.contains(key)) return;
        if (!obj[key].is_boolean()) return warn(group, key, "expected true or false");
        out = obj[key].get<bool>();
    }

    bool object(const Json& settings, const char* group) {
        if (!settings.contains(group)) return false;
        if (settings[group].is_object()) return true;
        warn(group, nullptr, "expected an object");
        return false;
    }

    // Null parts are skipped when the path is built: "fog" with "end" gives settings.fog.end, a
    // null group with "ambient" gives settings.ambient.
    void warn(const char* group, const char* key, const std::string& what) {
        std::string field = "settings";
        for (const char* part : {group, key})
            if (part) field += std::string(".") + part;
        log::warning("render: scene '", scene_, "': ", field, ": ", what, "; using the default");
    }

  private:
    const std::string& scene_;
};

} // namespace

SceneLook readSceneLook(const Json& settings, const std::string& sceneName) {
    SceneLook look;
    if (!settings.is_object()) return look;
    Reader r(sceneName);
    if (r.object(settings, "sky")) {
        const Json& sky = settings["sky"];
        r.colour(sky, "sky", "top", look.sky.top);
        r.colour(sky, "sky", "horizon", look.sky.horizon);
        r.colour(sky, "sky", "bottom", look.sky.bottom);
    }
    // Has to sit between the sky and the fog: it needs the final horizon, and an explicit fog
    // colour must be able to replace it.
    look.fog.color = look.sky.horizon;
    if (r.object(settings, "fog")) {
        const Json& fog = settings["fog"];
        r.flag(fog, "fog", "enabled", look.fog.enabled);
        r.colour(fog, "fog", "color", look.fog.color);
        // Read into locals because the two distances are only valid as a pair. Start 50 with end
        // 30 fails the check, and both keep their defaults, not just the end.
        float start = look.fog.start, end = look.fog.end;
        r.number(fog, "fog", "start", start);
        r.number(fog, "fog", "end", end);
        if (start < 0 || end <= start) {
            r.warn("fog", "end", "the fog must end beyond where it starts");
        } else {
            look.fog.start = start;
            look.fog.end = end;
        }
    }
    if (settings.contains("ambient")) r.colour(settings, nullptr, "ambient", look.ambient);
    return look;
}

// The fog's enabled flag is not set from the place, so it keeps the FogSettings default.
SceneLook placeLook(const Atmosphere& place) {
    SceneLook look;
    auto rgb = [](const Color& c) { return glm::vec3(c.r, c.g, c.b); };
    look.sky = {rgb(place.skyTop), rgb(place.skyHorizon), rgb(place.skyBottom)};
    look.fog.color = rgb(place.effectiveFogColor());
    look.fog.start = place.fogStart;
    look.fog.end = place.fogEnd;
    look.ambient = rgb(place.ambient);
    return look;
}

} // namespace tf
