#pragma once
// Project settings (content/project.json): the scene list from index to file, the 32 layer
// names and which layer pairs collide, quality levels, input bindings, time and gravity.
//
//   {
//     "scenes": ["scenes/home.json", {"name": "sandbox", "file": "scenes/sandbox.json"}],
//     "layers": {"8": "Ground", "9": "Projectile"},          // 0 "Default" and the rest as given
//     "ignoreCollisions": [["Projectile", "Projectile"]],     // layer pairs that never touch
//     "qualityLevels": [{"name": "Low", ...}, ...], "defaultQuality": 2,
//     "fixedTimestep": 0.02, "gravity": [0, -9.81, 0],
//     "killHeight": -100,                                      // bodies falling below it stop
//     "input": { ... },                                        // key bindings
//     "controls": { ... },                                     // the player's named inputs
//     "ads": { "mode": "fill", "latency": 0.5, ... },            // simulated ad networks
//     "links": {"privacy": "https://...", ...}                   // web addresses by name
//   }
#include "platform/core/Codec.h"

#include <array>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tf {

struct SceneEntry {
    std::string name; // the file's stem unless given
    std::string file; // relative to the content folder
};

struct QualityLevel {
    std::string name;
    Json settings; // the whole entry, for the systems that read it
};

struct ProjectSettings {
    std::vector<SceneEntry> scenes;
    std::array<std::string, 32> layers;
    std::array<uint32_t, 32> collides; // bit b of collides[a]: layers a and b touch
    std::vector<QualityLevel> qualityLevels;
    int defaultQuality = 0;
    float fixedTimestep = 0.02f;
    vec3 gravity{0, -9.81f, 0};
    /// Dynamic bodies that fall below this height leave the simulation (none when not set).
    float killHeight = -std::numeric_limits<float>::infinity();
    Json input; // bindings, read by the input system
    Json controls; // named inputs with their keyboard, gamepad and on-screen bindings (ControlBindings.h)
    Json ads;   // the simulated ad networks' behaviour (fill, latency, outcome)
    std::map<std::string, std::string> links; // web addresses the game opens, by name
    std::filesystem::path contentDir;

    ProjectSettings();
    /// Layer number of a name, or -1.
    int layerByName(std::string_view name) const;
    /// Scene index of a name, or -1.
    int sceneByName(std::string_view name) const;
    bool layersCollide(int a, int b) const { return a >= 0 && a < 32 && b >= 0 && b < 32 && (collides[a] >> b) & 1u; }
};

struct ProjectLoad {
    std::optional<ProjectSettings> settings;
    std::string error;
};

/// Reads and checks the project settings; the error names the file and the field.
ProjectLoad loadProjectSettings(const std::filesystem::path& file);
ProjectLoad parseProjectSettings(const Json& doc, const std::string& fileName, const std::filesystem::path& contentDir);

} // namespace tf
