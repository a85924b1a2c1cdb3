#pragma once
// The world's navigation: bakes each scene's mesh from its NavigationStatic geometry when the
// scene is built, owns the crowd the scene's NavMeshAgents walk in, and moves them in frame
// step 6 by the scaled frame step.
//
// Bake settings come from the scene file's settings:
//   "settings": {"navigation": {"agentRadius": 0.5, "agentHeight": 2, "maxClimb": 0.4,
//                               "maxSlope": 45, "cellSize": 0.2, "cellHeight": 0.1}}
// Every key is optional; a bad value is logged naming its field and the default kept.
// Baked meshes are cached by a hash of their inputs in memory and, when the app gives a
// folder, in its cache/nav subfolder; meshes baked with the game (shipped folders, read only)
// are looked up before that. A scene without navigation geometry (or whose bake
// fails) has no mesh: its agents log one line for the scene and report invalid paths.
#include "platform/core/Codec.h"
#include "platform/core/Handle.h"
#include "platform/core/WorldSystem.h"
#include "platform/nav/NavBuildSettings.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMesh.h"

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tf {

class World;
class NavMeshAgent;

class NavigationSystem : public WorldSystem {
  public:
    /// `cacheRoot`: the app's data folder (meshes go to its cache/nav); empty keeps them in
    /// memory only. `maxAgents`: the crowd's capacity.
    explicit NavigationSystem(std::filesystem::path cacheRoot = {}, int maxAgents = 128);
    ~NavigationSystem() override;

    void setCacheRoot(std::filesystem::path cacheRoot) { cacheRoot_ = std::move(cacheRoot); }
    /// cacheRoot/cache/nav, or empty without a root. Used from the next bake on.
    std::filesystem::path cacheDirectory() const;
    /// Folders of meshes baked with the game, by the same key; used from the next bake on.
    void setShippedDirectories(std::vector<std::filesystem::path> directories) {
        shipped_ = std::move(directories);
    }

    void sceneBuilt(World& world, const SceneInfo& scene) override;
    void animate(World& world, float dt) override;

    /// What sceneBuilt does: replaces the mesh with one baked from the NavigationStatic
    /// geometry under `roots`. Agents already walking move over to the new mesh. False when
    /// there is no mesh afterwards.
    bool bake(World& world, std::span<const EntityId> roots, const NavBuildSettings& settings,
              const std::string& sceneName);

    /// The bake settings of a scene's "settings" object; `where` names the scene in messages.
    static NavBuildSettings readSettings(const Json& sceneSettings, const std::string& where);

    /// The nearest point on the world's navigation mesh within `maxDistance` of `position`;
    /// not found without a mesh (or a NavigationSystem).
    static NavPoint samplePosition(World& world, const vec3& position, float maxDistance);
    NavPoint samplePosition(const vec3& position, float maxDistance) const;

    const NavMesh& mesh() const { return mesh_; }
    /// Null while there is no mesh.
    NavCrowd* crowd() const { return crowd_.get(); }
    const NavBuildSettings& settings() const { return settings_; }
    int agentCount() const { return int(agents_.size()); }

  private:
    friend class NavMeshAgent;
    struct Member {
        ComponentId owner;
        NavAgentId id;
    };
    /// Adds the agent to the crowd at `position`; false, with one line logged, when it cannot.
    NavAgentId join(NavMeshAgent& agent, const vec3& position);
    void leave(NavMeshAgent& agent, NavAgentId id);

    std::filesystem::path cacheRoot_;
    std::vector<std::filesystem::path> shipped_;
    int maxAgents_;
    NavBuildSettings settings_;
    NavMesh mesh_;
    std::unique_ptr<NavCrowd> crowd_;
    std::vector<Member> agents_;
    std::vector<NavMeshAgent*> live_; // this frame's agents, kept so a frame allocates nothing
    std::string sceneName_;
    bool noMeshLogged_ = false;
};

} // namespace tf
