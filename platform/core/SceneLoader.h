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
// References are entity paths from a root ("Canvas/Panel/Label"); "#Missile/Body" names a
// template's entity. A component reference names the entity that carries the component.
#include "platform/core/Codec.h"
#include "platform/core/Handle.h"
#include "platform/core/ProjectSettings.h"

#include <map>
#include <string>
#include <vector>

namespace tf {

class World;
class Entity;

struct SceneBuild {
    bool ok = false;
    std::string error;
    std::vector<EntityId> roots;     // held; release them to make the scene live
    std::vector<EntityId> templates; // template roots of the scene
    Json settings = Json::object();
};

class SceneLoader {
public:
    SceneLoader(World& world, const ProjectSettings& project, std::string fileName);
    /// Builds the document into the world's current scene (held roots). On failure nothing stays.
    SceneBuild build(const Json& doc);

private:
    struct PendingEntity {
        EntityId* slot;
        std::string path, where;
    };
    struct PendingComponent {
        ComponentId* slot;
        const TypeInfo* type;
        std::string path, where;
    };
    bool fail(const std::string& where, const std::string& what);
    Entity* buildEntity(const Json& j, Entity* parent, const std::string& parentPath, bool isTemplate,
                        const std::string& templateName);
    bool applyProps(Entity& e, const Json& j, const std::string& where, bool allowStructure);
    bool applyComponents(Entity& e, const Json& comps, const std::string& where);
    bool resolve();
    Entity* findPath(const std::string& path) const;
    ReadContext context(const std::string& where);

    World& world_;
    const ProjectSettings& project_;
    std::string file_;
    std::string error_;
    std::map<std::string, Entity*> templates_;
    std::vector<Entity*> roots_;
    std::vector<PendingEntity> pendingEntities_;
    std::vector<PendingComponent> pendingComponents_;
};

} // namespace tf
