/*
 * Turns load requests into scene swaps. Each route, whether immediate, queued in pending_ or read
 * by a std::async task in async_, ends in apply, which builds the new scene beside the old one and
 * swaps only on success. beginFrame drives the queued and background routes, and serves pending_
 * first. Failures are logged and leave their text in lastError_, which a successful apply clears.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/ContentFile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"

#include <chrono>

namespace tf {

struct SceneManager::Background {
    int index;
    std::future<JsonFile> file;
};

SceneManager::SceneManager(World& world, ProjectSettings project) : world_(world), project_(std::move(project)) {
    world_.time().setFixedDeltaTime(project_.fixedTimestep);
}

SceneManager::~SceneManager() {
    if (async_ && async_->file.valid()) async_->file.wait();
}

// With 3 scenes listed, 0 to 2 pass; -1 and 3 are refused.
bool SceneManager::checkIndex(int index) {
    if (index >= 0 && index < int(project_.scenes.size())) return true;
    lastError_ = "no scene with index " + std::to_string(index) + " (the project lists " +
                 std::to_string(project_.scenes.size()) + ")";
    log::error(lastError_);
    return false;
}

std::string SceneManager::loadNow(int index) {
    if (!checkIndex(index)) return lastError_;
    auto file = project_.contentDir / project_.scenes[index].file;
    JsonFile f = readJsonFile(file);
    if (!f.value) {
        lastError_ = f.error;
        log::error("scene refused: ", lastError_);
        return lastError_;
    }
    return apply(*f.value, index, file.string());
}

std::string SceneManager::loadNow(std::string_view name) {
    int index = project_.sceneByName(name);
    if (index < 0) {
        lastError_ = "no scene named \"" + std::string(name) + "\"";
        log::error(lastError_);
        return lastError_;
    }
    return loadNow(index);
}

std::string SceneManager::loadDocument(const Json& doc, const std::string& fileName, int index) {
    // An index outside the list, such as the default -1, appends an entry: with 3 scenes the
    // document becomes number 3, and fileName serves as both its name and file.
    if (index < 0 || index >= int(project_.scenes.size())) {
        project_.scenes.push_back({fileName, fileName});
        index = int(project_.scenes.size()) - 1;
    }
    return apply(doc, index, fileName);
}

std::string SceneManager::apply(const Json& doc, int index, const std::string& fileName) {
    const SceneEntry& entry = project_.scenes[index];
    int old = world_.currentScene();
    int id = nextSceneId_++;
    // The loader builds into the current scene, so the new id must be set first to keep old and
    // new entities apart. A refusal restores the old id; the one used up is not handed out again.
    world_.setCurrentScene(id);
    SceneLoader loader(world_, project_, fileName);
    SceneBuild build = loader.build(doc);
    if (!build.ok) {
        world_.setCurrentScene(old);
        lastError_ = build.error;
        log::error("scene refused: ", lastError_);
        return lastError_;
    }
    // The new scene is complete: only now does the old one go.
    world_.unloadScene(old);
    SceneInfo info;
    info.index = index;
    info.name = entry.name;
    info.file = entry.file;
    info.settings = build.settings;
    info.roots = build.roots;
    // Set before the systems are told, since sceneBuilt receives active_. The roots are still held
    // then and are released only after every system has run.
    active_ = info;
    lastError_.clear();
    for (auto* s : world_.systemsList()) s->sceneBuilt(world_, active_);
    world_.release(build.roots);
    log::info("scene ", entry.name, " (", index, ") loaded");
    return {};
}

bool SceneManager::loadScene(int index) {
    if (!checkIndex(index)) return false;
    pending_ = index;
    // Drops a background load in favour of this request. Destroying a std::async future waits for
    // its task, so this can block until the read ends.
    async_.reset();
    return true;
}

bool SceneManager::loadScene(std::string_view name) {
    int index = project_.sceneByName(name);
    if (index < 0) {
        lastError_ = "no scene named \"" + std::string(name) + "\"";
        log::error(lastError_);
        return false;
    }
    return loadScene(index);
}

bool SceneManager::loadSceneAsync(int index) {
    if (!checkIndex(index)) return false;
    if (async_ && async_->file.valid()) async_->file.wait();
    auto path = project_.contentDir / project_.scenes[index].file;
    async_ = std::make_unique<Background>();
    async_->index = index;
    // The path is captured by value, so the reading thread touches neither project_ nor the world;
    // building happens later in beginFrame.
    async_->file = std::async(std::launch::async, [path] { return readJsonFile(path); });
    return true;
}

bool SceneManager::loadSceneAsync(std::string_view name) {
    int index = project_.sceneByName(name);
    if (index < 0) {
        lastError_ = "no scene named \"" + std::string(name) + "\"";
        log::error(lastError_);
        return false;
    }
    return loadSceneAsync(index);
}

bool SceneManager::backgroundReady() const {
    // With waitForReads_ set, this query blocks until the file is read.
    if (waitForReads_ && async_ && async_->file.valid()) async_->file.wait();
    return async_ && async_->file.valid() &&
           async_->file.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void SceneManager::waitForBackground() {
    if (async_ && async_->file.valid()) async_->file.wait();
}

void SceneManager::beginFrame(World&) {
    if (pending_ >= 0) {
        int index = pending_;
        // Cleared before loading, so a refused scene isn't retried every frame and a request made
        // during the load survives for the next one.
        pending_ = -1;
        loadNow(index);
        return;
    }
    if (!holdBackground_ && backgroundReady()) {
        // Moving the load out empties async_, so even a failed read is consumed once and a load
        // started during apply gets its own slot.
        auto bg = std::move(async_);
        JsonFile f = bg->file.get();
        if (!f.value) {
            lastError_ = f.error;
            log::error("scene refused: ", lastError_);
            return;
        }
        apply(*f.value, bg->index, (project_.contentDir / project_.scenes[bg->index].file).string());
    }
}

} // namespace tf
