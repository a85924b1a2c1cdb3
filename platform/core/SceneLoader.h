#pragma once
// Builds a scene file's entities into the world, held (no hooks) until the caller releases
// them. A bad file is refused as a whole with one message naming the file, the entity path,
// the component and the field; nothing of it stays in the world.
//
// Scene files:
//   {
//     "settings": { ... },                       // read by the engine systems (navigation, ...)
//     "templates": { "Missile": { entity } },    // copied by components and by "template" below
//     "entities": [ { entity }, ... ]
//   }
// An entity: "name", "tag", "layer" (name or number), "active", "persistent" (roots only),
// "position", "rotation" (Euler degrees), "scale", "components" {"Type": {"field": value,
// "enabled": bool}}, "children" [ ... ]. "template": "Missile" starts from a copy of that
// template; then "components" change or add fields, "children" add entities and
// "overrides" {"Child/Path": {entity keys}} change parts inside the copy.
//
// A template name is looked up among the scene's own templates first, then in the shared
// folder: "template": "Tank" reads <content>/templates/Tank.json, one entity (the model) per
// file. Templates may be built from other templates; each is complete, with its own
// references resolved, before anything copies it.
//
// References are entity paths from a root ("Canvas/Panel/Label"); "#Missile/Body" names a
// template's entity. A component reference names the entity that carries the component.
//
// Once every reference is resolved, the content checks of the scene's component types run
// (see TypeBuilder::check); the first problem refuses the scene, naming the entity.
#include "platform/core/Codec.h"
#include "platform/core/Handle.h"
#include "platform/core/ProjectSettings.h"

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace tf {

class World;
class Entity;
class Component;
struct FieldInfo;

struct SceneBuild {
    bool ok = false;
    std::string error;
    std::vector<EntityId> roots;     // held; release them to make the scene live
    std::vector<EntityId> templates; // template roots of the scene (its own and the shared ones it uses)
    Json settings = Json::object();
};

class SceneLoader {
public:
    /// Children nest at most this deep below a root.
    static constexpr int kMaxDepth = 100;

    SceneLoader(World& world, const ProjectSettings& project, std::string fileName);
    /// Builds the document into the world's current scene (held roots). On failure nothing stays.
    SceneBuild build(const Json& doc);

private:
    // A reference recorded while reading a field. A field read again (two overrides of the
    // same child) makes the earlier records stale: their slots may be gone with the old value.
    struct FieldRead {
        const unsigned* current = nullptr; // the field's read count now; null outside fields
        unsigned seen = 0;                 // its read count when recorded
        bool stale() const { return current && *current != seen; }
    };
    struct PendingEntity {
        EntityId* slot;
        std::string path, where;
        FieldRead read;
    };
    struct PendingComponent {
        ComponentId* slot;
        const TypeInfo* type;
        std::string path, where;
        FieldRead read;
    };
    bool fail(const std::string& where, const std::string& what);
    Entity* buildEntity(const Json& j, Entity* parent, const std::string& parentPath, bool isTemplate,
                        const std::string& templateName, int depth);
    bool buildChildren(Entity& e, const Json& j, const std::string& path, const std::string& where, bool isTemplate,
                       const std::string& templateName, int depth);
    bool applyOverrides(Entity& e, const Json& j, const std::string& path, const std::string& where);
    bool applyProps(Entity& e, const Json& j, const std::string& where, bool allowStructure);
    bool applyComponents(Entity& e, const Json& comps, const std::string& where);
    /// The template of that name, built (and its references resolved) on first use; null if none.
    Entity* templateNamed(const std::string& name, const std::string& where);
    /// Resolves the references recorded since the given marks.
    bool resolve(size_t entityMark = 0, size_t componentMark = 0);
    bool runChecks();
    Entity* findPath(const std::string& path);
    ReadContext context(const std::string& where, FieldRead read);

    World& world_;
    const ProjectSettings& project_;
    std::string file_;
    std::string currentFile_; // the file being read: the scene or a shared template
    std::string error_;
    const Json* sceneTemplates_ = nullptr;
    std::map<std::string, Entity*> templates_;
    std::set<std::string> building_; // templates under construction, to refuse cycles
    std::vector<Entity*> roots_;
    std::unordered_map<std::string, std::vector<Entity*>> rootsByName_;
    std::map<std::pair<const Component*, const FieldInfo*>, unsigned> fieldReads_;
    std::vector<PendingEntity> pendingEntities_;
    std::vector<PendingComponent> pendingComponents_;
};

} // namespace tf
