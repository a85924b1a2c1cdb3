/*
 * Finds the game's content, builds a world with its engine systems from it, and runs frames
 * without a window. create() goes from the project settings to the store, input bindings and
 * systems, and gives up with a message at the first part that fails to load. The world owns the
 * systems; the host keeps plain pointers to a few of them for its callers. run() then steps that
 * world and can time each frame.
 */
#include "app/GameHost.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/AnimatorControllerFile.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/Log.h"
#include "platform/device/SystemInfo.h"
#include "platform/device/UrlOpener.h"
#include "platform/input/InputSystem.h"
#include "platform/packages/devices/DeviceRouter.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/packages/ads/AdNetworks.h"
#include "platform/packages/analytics/AnalyticsService.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/store/Store.h"
#include "rules/SavedKeys.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>

namespace tf {
namespace fs = std::filesystem;

// Lists candidates without testing that they exist; defaultContentDir() does that, and create()
// prints the whole list when none fits. For /usr/bin/triform the first three are /usr/bin/content,
// /usr/share/triform/content and /usr/content. If the executable's path cannot be read, only the
// XDG folders remain.
std::vector<fs::path> contentSearchPath() {
    std::vector<fs::path> out;
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (!ec) {
        fs::path bin = exe.parent_path();
        out.push_back(bin / "content");                                 // a build folder, a copied folder
        out.push_back(bin.parent_path() / "share" / "triform" / "content"); // installed: <prefix>/bin
        out.push_back(bin.parent_path() / "content");                   // the tests, in a build's subfolder
    }
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // An empty variable counts as unset, as the XDG base directory specification asks.
    std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    // Empty and relative entries are skipped. With "/a:/b" the passes start at 0 and 3; the last
    // sets `start` to 6, past the size of 5, which ends the loop.
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string dir = list.substr(start, end - start);
        if (!dir.empty() && dir[0] == '/') out.push_back(fs::path(dir) / "triform" / "content");
        start = end + 1;
    }
    return out;
}

fs::path defaultContentDir() {
    std::error_code ec;
    // The error_code overload makes a folder that is missing or cannot be read count as "no",
    // where the other overload could throw.
    for (const fs::path& p : contentSearchPath())
        if (fs::is_regular_file(p / "project.json", ec)) return p.lexically_normal();
    return {};
}

// Unlike contentSearchPath(), returns only folders that exist, so the result may be empty.
std::vector<fs::path> shippedBuildDirectories(const std::string& name) {
    std::vector<fs::path> out;
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) return out;
    const fs::path dir = exe.parent_path();
    // The build folder (the executable's or, for the tests, its parent) and an install.
    for (fs::path p : {dir / name, dir.parent_path() / name, dir.parent_path() / "share" / "triform" / name})
        if (fs::is_directory(p, ec)) out.push_back(p);
    return out;
}

std::vector<fs::path> shippedNavDirectories() {
    return shippedBuildDirectories("nav");
}

// `store` may be null. Each early return destroys the half-built host through its unique_ptr, so a
// caller gets either a complete host or null with `error` set.
std::unique_ptr<GameHost> GameHost::create(const HostConfig& config, Store* store, std::string& error) {
    fs::path content = config.contentDir.empty() ? defaultContentDir() : config.contentDir;
    if (content.empty()) {
        error = "cannot find the game's content (project.json) in any of:";
        for (const fs::path& p : contentSearchPath()) error += " " + p.string();
        error += "; pass --content-dir DIR";
        return nullptr;
    }
    log::info("content from ", content.string());
    ProjectLoad project = loadProjectSettings(content / "project.json");
    if (!project.settings) {
        error = project.error;
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<GameHost> host(new GameHost());
    World& world = host->world;
    world.makeCurrent();
    world.random().setSeed(config.seed);
    world.setStore(store);
    if (store) store->setDurableKeys(durableKeys());
    world.app().setSystemMemoryMb(config.deviceMemoryMb > 0 ? config.deviceMemoryMb : readSystemMemoryMb());
    std::vector<std::string> quality;
    for (auto& q : project.settings->qualityLevels) quality.push_back(q.name);
    world.app().setQualityLevels(quality, project.settings->defaultQuality);
    // audioDevice is set for windowed runs, so it also decides whether links may open on the
    // desktop. Other runs get no opener from here.
    if (config.audioDevice) world.app().setUrlOpener([](const std::string& url) { openUrlWithDesktop(url); });

    // The defaults come first and the project's 'input' field is loaded over them; without that
    // field they stand as they are.
    InputBindings bindings = InputBindings::defaults();
    if (!project.settings->input.is_null()) {
        auto err = bindings.load(nlohmann::json::parse(project.settings->input.dump()));
        if (!err.empty()) {
            error = (content / "project.json").string() + ": field 'input': " + err;
            return nullptr;
        }
    }
    host->input.setBindings(std::move(bindings));
    world.setInput(&host->input);

    // Frame steps 1 and 2: scene loads, then input.
    auto scenes = std::make_unique<SceneManager>(world, *project.settings);
    // The pointer has to be taken before the move, which leaves `scenes` null. The same holds for
    // `animation` and `audio` below. The world owns these systems, so the pointers must not be
    // deleted.
    host->scenes = scenes.get();
    world.addSystem(std::move(scenes));
    world.addSystem(std::make_unique<InputSystem>(host->input));
    // Device events (a window's or a script's) reach the UI and touch controls headless too.
    auto devices = std::make_unique<DeviceRouter>(host->input);
    devices->attach(world);
    world.addSystem(std::move(devices));
    // Frame step 3: the physics step after each fixed update.
    world.addSystem(std::make_unique<PhysicsSystem>(world, *project.settings));
    // Frame step 6 runs the agents before the animators and the audio.
    auto nav = std::make_unique<NavigationSystem>(config.dataDir);
    nav->setShippedDirectories(shippedNavDirectories());
    world.addSystem(std::move(nav));

    auto anim = std::make_unique<AnimationSystem>();
    fs::path controllers = content / "anim" / "controllers.json";
    // A project without this file runs with no controllers loaded, but a file that is there and
    // does not load stops the build of the host.
    if (fs::exists(controllers)) {
        AnimatorControllerLoad load = loadAnimatorControllers(controllers);
        if (!load) {
            error = "animator controllers not loaded: " + load.error;
            return nullptr;
        }
        anim->setControllers(std::move(*load.library));
    }
    host->animation = anim.get();
    world.addSystem(std::move(anim));

    auto audio = std::make_unique<AudioSystem>(config.audioDevice);
    if (fs::exists(content / "audio" / "clips.json"))
        audio->loadClips(content / "audio" / "clips.json", shippedBuildDirectories("clips"));
    host->audio = audio.get();
    world.addSystem(std::move(audio));
    world.addSystem(std::make_unique<AnalyticsService>(config.dataDir));

    // Two layers in rising priority: the project's 'ads' field, then the --ads text. AdNetworks is
    // created only after both, so it starts with the final settings.
    AdSettings ads;
    if (!project.settings->ads.is_null()) {
        auto err = ads.applyJson(project.settings->ads);
        if (!err.empty()) {
            error = (content / "project.json").string() + ": field 'ads': " + err;
            return nullptr;
        }
    }
    if (!config.ads.empty()) {
        auto err = ads.applyText(config.ads);
        if (!err.empty()) {
            error = "--ads: " + err;
            return nullptr;
        }
    }
    world.addSystem(std::make_unique<AdNetworks>(ads));
    return host;
}

// Returns the number of frames that ran. The quit request is tested before each frame, so a quit
// during the tenth frame still counts it and returns 10. A count of 0 or below runs nothing, so
// the -1 of Options::frames must be resolved by the caller.
int64_t GameHost::run(int64_t frames, float frameStep) {
    // Headless frames take no wall time to speak of: background reads count as done when
    // asked, and the ad network's thread delivers within the frame, so a run depends on its
    // frames and input alone.
    scenes->waitForBackgroundReads(true);
    if (auto* ads = world.system<AdNetworks>()) ads->waitForEventsEachStep(true);
    int64_t ran = 0;
    for (; ran < frames && !world.app().quitRequested(); ++ran) {
        if (!frameTimes) {
            world.frame(frameStep);
            continue;
        }
        const auto t0 = std::chrono::steady_clock::now();
        world.frame(frameStep);
        const auto t1 = std::chrono::steady_clock::now();
        // Set once and kept across calls of run(), so the second value passed to add() goes on
        // growing. If the first frame takes 4 ms and the next follows at once and takes 5 ms, they
        // are added as (0.004, 0.004) and (0.005, 0.009).
        if (!started_) started_ = t0;
        frameTimes->add(std::chrono::duration<double>(t1 - t0).count(),
                        std::chrono::duration<double>(t1 - *started_).count(), {world.app().qualityLevel()});
    }
    return ran;
}

} // namespace tf
