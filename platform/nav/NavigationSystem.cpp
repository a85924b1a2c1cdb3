/*
 * Bakes a navigation mesh when a scene is built and steps the crowd that walks on it. sceneBuilt
 * reads the settings and calls bake, which replaces mesh and crowd together and then lets the
 * agents that were walking join again. agents_ pairs a crowd id with the component that holds it:
 * join and leave edit the list, and animate prunes it before stepping. Owners are kept by id and
 * looked up again on use, since a component may vanish in between.
 */
#include "platform/nav/NavigationSystem.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavSceneGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace tf {

namespace {

// Ties a content key to the setting it fills, so that one loop in readSettings can check and store
// every setting alike.
struct SettingField {
    const char* key;
    float NavBuildSettings::*field;
};

// Cell sizes first: the agent's sizes are checked against them.
constexpr SettingField kSettingFields[] = {
    {"cellSize", &NavBuildSettings::cellSize},       {"cellHeight", &NavBuildSettings::cellHeight},
    {"agentRadius", &NavBuildSettings::agentRadius}, {"agentHeight", &NavBuildSettings::agentHeight},
    {"maxClimb", &NavBuildSettings::maxClimb},       {"maxSlope", &NavBuildSettings::maxSlopeDegrees},
};

bool knownSetting(const std::string& key) {
    return std::any_of(std::begin(kSettingFields), std::end(kSettingFields),
                       [&](const SettingField& f) { return key == f.key; });
}

const char* sourceNote(NavBakeSource source) {
    switch (source) {
    case NavBakeSource::Baked:
        return "";
    case NavBakeSource::Shipped:
        return " (baked with the game)";
    default:
        return " (from the cache)";
    }
}

// Sampling reports points within the distance; the mesh query searches a box around it.
constexpr float kSampleSlack = 1e-4f;

} // namespace

// The capacity is at least 1, so 0 or -5 becomes 1; bake converts it to size_t, where a negative
// number would turn into a huge reservation.
NavigationSystem::NavigationSystem(std::filesystem::path cacheRoot, int maxAgents)
    : cacheRoot_(std::move(cacheRoot)), maxAgents_(std::max(1, maxAgents)) {}

NavigationSystem::~NavigationSystem() = default;

std::filesystem::path NavigationSystem::cacheDirectory() const {
    // An empty root must stay an empty path: appending to it would give the relative folder
    // cache/nav instead.
    return cacheRoot_.empty() ? std::filesystem::path() : cacheRoot_ / "cache" / "nav";
}

NavBuildSettings NavigationSystem::readSettings(const Json& sceneSettings, const std::string& where) {
    NavBuildSettings s;
    if (!sceneSettings.is_object()) return s;
    auto nav = sceneSettings.find("navigation");
    if (nav == sceneSettings.end()) return s;
    if (!nav->is_object()) {
        log::error(where, ": settings field navigation must be an object, not ", jsonTypeName(*nav),
                   "; using the default navigation settings");
        return s;
    }
    for (const auto& [key, value] : nav->items())
        if (!knownSetting(key))
            log::warning(where, ": settings field navigation.", key,
                         " is unknown (known: agentRadius, agentHeight, maxClimb, maxSlope, cellSize, "
                         "cellHeight); ignored");
    for (const SettingField& f : kSettingFields) {
        auto it = nav->find(f.key);
        if (it == nav->end()) continue;
        const double value = it->is_number() ? it->get<double>() : 0.0;
        // The range is checked while the value is still a double: 1e39 is finite there but beyond
        // the largest float, about 3.4e38, and could not be converted below.
        if (!it->is_number() || !std::isfinite(value) || std::abs(value) > double(FLT_MAX)) {
            log::error(where, ": settings field navigation.", f.key, " must be a number, not ", it->dump(),
                       "; keeping ", s.*f.field);
            continue;
        }
        // The value is tried on a copy, so one that validate refuses leaves the settings as they
        // were. Later fields are checked together with those accepted so far, which is why the
        // table's order matters.
        NavBuildSettings trial = s;
        trial.*f.field = float(value);
        if (std::string why = trial.validate(); !why.empty()) {
            log::error(where, ": settings field navigation.", f.key, ": ", why, "; keeping ", s.*f.field);
            continue;
        }
        s = trial;
    }
    return s;
}

void NavigationSystem::sceneBuilt(World& world, const SceneInfo& scene) {
    std::string name = scene.name.empty() ? scene.file : scene.name;
    bake(world, scene.roots, readSettings(scene.settings, "scene " + name), name);
}

bool NavigationSystem::bake(World& world, std::span<const EntityId> roots, const NavBuildSettings& settings,
                            const std::string& sceneName) {
    // Agents still walking (on persistent entities) leave the old crowd and join the new one.
    std::vector<ComponentId> walking;
    // The owners are noted before the list is cleared, and each agent drops the crowd while that
    // crowd still exists.
    for (const Member& m : agents_) {
        walking.push_back(m.owner);
        if (auto* a = static_cast<NavMeshAgent*>(world.get(m.owner))) a->dropCrowd();
    }
    agents_.clear();
    crowd_.reset();
    mesh_ = {};
    settings_ = settings;
    sceneName_ = sceneName;
    noMeshLogged_ = false;

    NavGeometry geometry;
    int shapes = collectNavGeometry(world, roots, settings, geometry);
    // When there is nothing to bake or the bake fails, mesh_ stays the empty one set above, so the
    // previous scene's mesh is not kept.
    if (shapes > 0 && !geometry.empty()) {
        // Both folders are static settings of NavMesh, not of this system, so they are passed
        // again before each bake.
        NavMesh::setCacheDirectory(cacheDirectory());
        NavMesh::setShippedDirectories(shipped_);
        NavBakeResult result = NavMesh::bake(geometry, settings); // a failure logs why
        if (result.ok()) {
            mesh_ = result.mesh;
            log::info("navigation: scene ", sceneName, ": ", mesh_.polygonCount(), " polygons from ", shapes,
                      " shapes", sourceNote(result.source));
        }
    }
    if (mesh_) {
        crowd_ = std::make_unique<NavCrowd>(mesh_, maxAgents_);
        // An invalid crowd is dropped, so a non-null crowd_ can be used without further checks.
        // The mesh stays and still answers samplePosition.
        if (!crowd_->valid()) crowd_.reset();
        // Room for a full crowd: agents joining in play (soldiers landing) allocate nothing.
        agents_.reserve(size_t(maxAgents_));
        live_.reserve(size_t(maxAgents_));
    }
    for (ComponentId id : walking)
        if (auto* a = static_cast<NavMeshAgent*>(world.get(id)); a && a->isActiveAndEnabled())
            a->join(a->transform().position());
    return crowd_ != nullptr;
}

NavAgentId NavigationSystem::join(NavMeshAgent& agent, const vec3& position) {
    if (!crowd_) {
        // bake clears the flag, so the line appears once per bake however many agents try to join.
        if (!noMeshLogged_) {
            noMeshLogged_ = true;
            log::warning("navigation: ", sceneName_.empty() ? std::string("no scene") : "scene " + sceneName_,
                         " has no navigation mesh; its agents do nothing (first: ", agent.entity().path(),
                         ")");
        }
        return {};
    }
    // Within the box the crowd snaps in, so its own refusal (and log line) cannot follow.
    const vec3 ext = mesh_.searchExtents();
    if (!mesh_.nearestPoint(position, std::min({ext.x, ext.y, ext.z})).found) {
        log::warning("navigation: agent ", agent.entity().path(), " at (", position.x, ", ", position.y, ", ",
                     position.z, ") is not near the navigation mesh; it does nothing");
        return {};
    }
    NavAgentId id = crowd_->add(position, agent.params()); // a full crowd logs why
    // A refused agent is not recorded, so each member starts out with a real crowd id.
    if (id) agents_.push_back({agent.id(), id});
    return id;
}

void NavigationSystem::leave(NavMeshAgent& agent, NavAgentId id) {
    if (crowd_) crowd_->remove(id);
    std::erase_if(agents_, [&](const Member& m) { return m.owner == agent.id(); });
}

void NavigationSystem::animate(World& world, float dt) {
    if (!crowd_) return;
    // Members whose component went without its hooks (a discarded hierarchy) are dropped.
    std::vector<NavMeshAgent*>& live = live_;
    live.clear();
    for (size_t i = 0; i < agents_.size();) {
        auto* a = static_cast<NavMeshAgent*>(world.get(agents_[i].owner));
        // A component whose id_ differs from the recorded one no longer belongs to this entry. The
        // entry and its crowd agent go, but dropCrowd is called only when the ids match, so that a
        // newer membership is left alone. After an erase the next member slides into index i,
        // hence no increment.
        if (!a || a->id_ != agents_[i].id || !a->isActiveAndEnabled()) {
            crowd_->remove(agents_[i].id);
            if (a && a->id_ == agents_[i].id) a->dropCrowd();
            agents_.erase(agents_.begin() + std::ptrdiff_t(i));
            continue;
        }
        live.push_back(a);
        ++i;
    }
    // The crowd moves all agents in one update, so beforeStep runs for every live agent ahead of
    // it and afterStep only once it is done.
    for (NavMeshAgent* a : live)
        a->beforeStep(*crowd_);
    crowd_->update(dt);
    for (NavMeshAgent* a : live)
        a->afterStep(*crowd_, dt);
}

NavPoint NavigationSystem::samplePosition(World& world, const vec3& position, float maxDistance) {
    const NavigationSystem* system = world.system<NavigationSystem>();
    return system ? system->samplePosition(position, maxDistance) : NavPoint{};
}

NavPoint NavigationSystem::samplePosition(const vec3& position, float maxDistance) const {
    NavPoint p = mesh_.nearestPoint(position, maxDistance);
    // The box reaches further than the distance at its corners: with maxDistance 1, a point offset
    // by 0.9 in both x and z is inside the box but about 1.27 away, so it is refused. The slack
    // keeps points on the limit from failing by rounding.
    if (p.found && glm::distance(p.point, position) > maxDistance + kSampleSlack) return {};
    return p;
}

} // namespace tf
