#pragma once
// The composition root: a world with every engine system the game runs on, built from
// the project's content. The executable, the bot and the game's tests all start here.
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tf {

class Store;
class AudioSystem;
class AnimationSystem;
class FrameTimes;

struct HostConfig {
    std::filesystem::path contentDir;
    uint64_t seed = 1;
    bool audioDevice = false; // open a real audio device (windowed runs)
    int deviceMemoryMb = -1;  // -1: read it from the system
    std::filesystem::path dataDir; // analytics and other files; empty: log only
    std::string ads;               // ad behaviour on top of the project's (the --ads text)
};

class GameHost {
public:
    /// Builds the host; on failure returns null and sets `error` (naming the file and field).
    static std::unique_ptr<GameHost> create(const HostConfig& config, Store* store, std::string& error);

    World world;
    Input input;
    SceneManager* scenes = nullptr;
    AudioSystem* audio = nullptr;
    AnimationSystem* animation = nullptr;
    /// When set, run() puts each frame's wall time here.
    FrameTimes* frameTimes = nullptr;

    /// Runs frames of the given step until `frames` ran or the game asked to quit.
    int64_t run(int64_t frames, float frameStep);

private:
    GameHost() = default;
    std::optional<std::chrono::steady_clock::time_point> started_; // of the first timed frame
};

/// Where the game looks for its content, in order: beside the executable, in the installed
/// data folder (<prefix>/share/triform beside <prefix>/bin), one folder up (the tests of a
/// build folder), then triform/content in each of $XDG_DATA_DIRS.
std::vector<std::filesystem::path> contentSearchPath();
/// The first folder of contentSearchPath holding a project.json; empty when none does.
std::filesystem::path defaultContentDir();

/// The folders named `name` of what the build made for the game (navigation meshes "nav",
/// clip banks "clips") that exist: beside the executable or one folder up (the build folder),
/// and an install's share/triform/<name>.
std::vector<std::filesystem::path> shippedBuildDirectories(const std::string& name);
/// shippedBuildDirectories("nav").
std::vector<std::filesystem::path> shippedNavDirectories();

} // namespace tf
