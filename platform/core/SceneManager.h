#pragma once
// Loads scenes by index or name. A requested scene replaces the current one at the start
// of the next frame; a background load reads and parses the file on another thread and
// replaces the current scene at the start of the first frame after it is ready. A bad scene
// is refused with one message and the current scene carries on. Persistent entities stay.
#include "platform/core/Codec.h"
#include "platform/core/Handle.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/WorldSystem.h"

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tf {

class World;

struct SceneInfo {
    int index = -1;
    std::string name;
    std::string file;
    Json settings = Json::object();
    std::vector<EntityId> roots;
};

class SceneManager : public WorldSystem {
public:
    SceneManager(World& world, ProjectSettings project);
    ~SceneManager() override;

    /// Loads a scene now (the first scene, tests). Returns the error text, empty on success.
    std::string loadNow(int index);
    std::string loadNow(std::string_view name);
    /// Loads a scene from a document (tests and tools), as if it were at `index`.
    std::string loadDocument(const Json& doc, const std::string& fileName, int index = -1);

    /// Replaces the current scene at the start of the next frame.
    bool loadScene(int index);
    bool loadScene(std::string_view name);
    /// Reads the scene in the background; it replaces the current one when ready.
    bool loadSceneAsync(int index);
    bool loadSceneAsync(std::string_view name);
    bool loading() const { return pending_ >= 0 || async_ != nullptr; }
    /// Waits for a background load to finish reading (tests).
    void waitForBackground();
    /// A background scene that is read and parsed waits while held (a loading screen
    /// showing its progress holds it until the screen has had its moment).
    void holdBackground(bool hold) { holdBackground_ = hold; }
    /// A background load is under way and its file is read and parsed.
    bool backgroundReady() const;
    /// Background reads count as done at the first frame that asks (headless runs): the
    /// frame a scene comes in then depends on the frames alone, not on the machine's speed,
    /// so the same input gives the same run.
    void waitForBackgroundReads(bool wait) { waitForReads_ = wait; }

    const SceneInfo& active() const { return active_; }
    int activeIndex() const { return active_.index; }
    const std::string& lastError() const { return lastError_; }
    const ProjectSettings& project() const { return project_; }
    int sceneCount() const { return int(project_.scenes.size()); }

    void beginFrame(World& world) override;

private:
    struct Background;
    bool checkIndex(int index);
    std::string apply(const Json& doc, int index, const std::string& fileName);

    World& world_;
    ProjectSettings project_;
    SceneInfo active_;
    int pending_ = -1;
    std::unique_ptr<Background> async_;
    std::string lastError_;
    int nextSceneId_ = 1;
    bool holdBackground_ = false;
    bool waitForReads_ = false;
};

} // namespace tf
