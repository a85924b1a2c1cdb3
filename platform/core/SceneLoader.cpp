#include "platform/core/SceneLoader.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tf {
namespace {
const char* kEntityKeys[] = {"name",       "tag",        "layer",    "active",   "persistent", "position",
                             "rotation",   "scale",      "components", "children", "template",  "overrides"};
bool isEntityKey(const std::string& k) {
    for (auto* x : kEntityKeys)
        if (k == x) return true;
    return false;
}
} // namespace

SceneLoader::SceneLoader(World& world, const ProjectSettings& project, std::string fileName)
    : world_(world), project_(project), file_(std::move(fileName)) {}

bool SceneLoader::fail(const std::string& where, const std::string& what) {
    if (error_.empty()) error_ = file_ + ": " + (where.empty() ? "" : where + ": ") + what;
    return false;
}

ReadContext SceneLoader::context(const std::string& where) {
    ReadContext ctx;
    ctx.layerByName = [this](std::string_view n) { return project_.layerByName(n); };
    ctx.entityRef = [this, where](EntityId& slot, const std::string& path) {
        pendingEntities_.push_back({&slot, path, where});
    };
    ctx.componentRef = [this, where](ComponentId& slot, const TypeInfo& type, const std::string& path) {
        pendingComponents_.push_back({&slot, &type, path, where});
    };
    return ctx;
}

SceneBuild SceneLoader::build(const Json& doc) {
    SceneBuild out;
    auto discard = [&] {
        for (auto* r : roots_) world_.discardHeld(*r);
        for (auto& [n, t] : templates_) world_.discardHeld(*t);
        roots_.clear();
        templates_.clear();
        out.ok = false;
        out.error = error_;
        return out;
    };
    if (!doc.is_object()) {
        fail("", "expected an object with \"entities\"");
        return discard();
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "settings" && it.key() != "templates" && it.key() != "entities") {
            fail("", "unknown key \"" + it.key() + "\" (expected settings, templates, entities)");
            return discard();
        }
    if (doc.contains("settings")) {
        if (!doc["settings"].is_object()) {
            fail("settings", "expected an object");
            return discard();
        }
        out.settings = doc["settings"];
    }
    // Templates first: scene entities may be copies of them, and a copy must carry the
    // template's resolved references so that they can be remapped into the copy.
    if (doc.contains("templates")) {
        const Json& ts = doc["templates"];
        if (!ts.is_object()) {
            fail("templates", "expected an object from template name to entity");
            return discard();
        }
        for (auto it = ts.begin(); it != ts.end(); ++it) {
            Entity* t = buildEntity(it.value(), nullptr, "", true, it.key());
            if (!t) return discard();
            templates_[it.key()] = t;
        }
        if (!resolve()) return discard();
    }
    if (!doc.contains("entities") || !doc["entities"].is_array()) {
        fail("", "expected \"entities\": a list of entities");
        return discard();
    }
    for (auto& e : doc["entities"]) {
        Entity* root = buildEntity(e, nullptr, "", false, "");
        if (!root) return discard();
        roots_.push_back(root);
    }
    if (!resolve()) return discard();
    out.ok = true;
    for (auto* r : roots_) out.roots.push_back(r->id());
    for (auto& [n, t] : templates_) out.templates.push_back(t->id());
    return out;
}

Entity* SceneLoader::buildEntity(const Json& j, Entity* parent, const std::string& parentPath, bool isTemplate,
                                 const std::string& templateName) {
    std::string name = isTemplate && !parent ? templateName : "Entity";
    if (!j.is_object()) {
        fail("entity under '" + (parentPath.empty() ? std::string("(scene)") : parentPath) + "'",
             std::string("expected an object, got ") + jsonTypeName(j));
        return nullptr;
    }
    if (j.contains("name")) {
        if (!j["name"].is_string() || j["name"].get<std::string>().empty() ||
            j["name"].get<std::string>().find('/') != std::string::npos) {
            fail("entity under '" + parentPath + "'", "field 'name': expected a name without '/'");
            return nullptr;
        }
        if (!(isTemplate && !parent)) name = j["name"].get<std::string>();
    }
    std::string path = parentPath.empty() ? (isTemplate ? "#" + name : name) : parentPath + "/" + name;
    std::string where = "entity '" + path + "'";
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!isEntityKey(it.key())) {
            fail(where, "unknown key \"" + it.key() + "\"");
            return nullptr;
        }

    Entity* e = nullptr;
    if (j.contains("template")) {
        if (!j["template"].is_string()) {
            fail(where, "field 'template': expected a template name");
            return nullptr;
        }
        auto t = templates_.find(j["template"].get<std::string>());
        if (t == templates_.end()) {
            fail(where, "no template '" + j["template"].get<std::string>() + "'");
            return nullptr;
        }
        e = world_.copyAsHeld(*t->second);
        if (!j.contains("name")) name = t->second->name();
        e->setName(name);
        path = parentPath.empty() ? name : parentPath + "/" + name;
        where = "entity '" + path + "'";
        if (parent) world_.reparent(*e, parent);
    } else if (parent) {
        e = world_.createEntity(name, parent);
    } else {
        e = world_.createHeldRoot(name, isTemplate);
    }
    if (!applyProps(*e, j, where, true)) {
        if (!parent) world_.discardHeld(*e);
        return nullptr;
    }
    if (j.contains("persistent")) {
        if (!j["persistent"].is_boolean()) {
            fail(where, "field 'persistent': expected true or false");
            if (!parent) world_.discardHeld(*e);
            return nullptr;
        }
        if (j["persistent"].get<bool>()) {
            if (parent || isTemplate) {
                fail(where, "field 'persistent': only scene root entities can survive scene loads");
                if (!parent) world_.discardHeld(*e);
                return nullptr;
            }
            world_.makePersistent(*e);
        }
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) {
            fail(where, "field 'children': expected a list of entities");
            if (!parent) world_.discardHeld(*e);
            return nullptr;
        }
        for (auto& c : j["children"])
            if (!buildEntity(c, e, path, isTemplate, templateName)) {
                if (!parent) world_.discardHeld(*e);
                return nullptr;
            }
    }
    if (j.contains("overrides")) {
        const Json& ov = j["overrides"];
        if (!ov.is_object() || !j.contains("template")) {
            fail(where, "field 'overrides': expected an object of child paths, on a template copy");
            if (!parent) world_.discardHeld(*e);
            return nullptr;
        }
        for (auto it = ov.begin(); it != ov.end(); ++it) {
            Entity* target = e->transform().find(it.key());
            std::string w = "entity '" + path + "/" + it.key() + "'";
            if (!target) {
                fail(where, "field 'overrides': the template has no child '" + it.key() + "'");
                if (!parent) world_.discardHeld(*e);
                return nullptr;
            }
            if (!it.value().is_object() || !applyProps(*target, it.value(), w, false)) {
                if (error_.empty()) fail(w, "expected an object of entity fields");
                if (!parent) world_.discardHeld(*e);
                return nullptr;
            }
        }
    }
    return e;
}

bool SceneLoader::applyProps(Entity& e, const Json& j, const std::string& where, bool allowStructure) {
    ReadContext ctx = context(where);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        if (!allowStructure && (k == "children" || k == "template" || k == "overrides" || k == "persistent" ||
                                k == "name"))
            return fail(where, "field '" + k + "' cannot be overridden");
        if (k == "tag") {
            if (!v.is_string()) return fail(where, "field 'tag': expected text");
            e.setTag(v.get<std::string>());
        } else if (k == "layer") {
            int layer = -1;
            if (v.is_string()) layer = project_.layerByName(v.get<std::string>());
            else if (v.is_number_integer()) layer = v.get<int>();
            if (layer < 0 || layer > 31)
                return fail(where, "field 'layer': " + v.dump() + " is not a layer name or number 0 to 31");
            e.setLayer(layer);
        } else if (k == "active") {
            if (!v.is_boolean()) return fail(where, "field 'active': expected true or false");
            e.setActive(v.get<bool>());
        } else if (k == "position") {
            vec3 p;
            auto err = Codec<vec3>::read(v, p, ctx);
            if (!err.empty()) return fail(where, "field 'position': " + err);
            e.transform().setLocalPosition(p);
        } else if (k == "rotation") {
            quat r;
            auto err = Codec<quat>::read(v, r, ctx);
            if (!err.empty()) return fail(where, "field 'rotation': " + err);
            e.transform().setLocalRotation(r);
        } else if (k == "scale") {
            vec3 s;
            auto err = v.is_number() ? (s = vec3(v.get<float>()), std::string())
                                     : Codec<vec3>::read(v, s, ctx);
            if (!err.empty()) return fail(where, "field 'scale': " + err);
            e.transform().setLocalScale(s);
        } else if (k == "components") {
            if (!applyComponents(e, v, where)) return false;
        } else if (!isEntityKey(k)) {
            return fail(where, "unknown key \"" + k + "\"");
        }
    }
    return true;
}

bool SceneLoader::applyComponents(Entity& e, const Json& comps, const std::string& where) {
    if (!comps.is_object()) return fail(where, "field 'components': expected an object from type name to fields");
    for (auto it = comps.begin(); it != comps.end(); ++it) {
        const TypeInfo* type = TypeRegistry::instance().byName(it.key());
        std::string cw = where + ": component '" + it.key() + "'";
        if (!type) return fail(where, "unknown component '" + it.key() + "'");
        if (!it.value().is_object()) return fail(cw, "expected an object of field values");
        Component* c = nullptr;
        for (auto* x : e.components())
            if (&x->type() == type) c = x;
        if (!c) c = e.addComponent(*type);
        if (!c) return fail(cw, "cannot be created");
        for (auto f = it.value().begin(); f != it.value().end(); ++f) {
            std::string fw = cw + ": field '" + f.key() + "'";
            if (f.key() == "enabled") {
                if (!f.value().is_boolean()) return fail(fw, "expected true or false");
                c->setEnabled(f.value().get<bool>());
                continue;
            }
            const FieldInfo* field = type->findField(f.key());
            if (!field) return fail(cw, "unknown field '" + f.key() + "'");
            ReadContext ctx = context(fw);
            auto err = field->read(c, f.value(), ctx);
            if (!err.empty()) return fail(fw, err);
        }
    }
    return true;
}

Entity* SceneLoader::findPath(const std::string& path) const {
    if (path.empty()) return nullptr;
    bool inTemplates = path[0] == '#';
    std::string_view p(path);
    if (inTemplates) p.remove_prefix(1);
    auto slash = p.find('/');
    std::string head(p.substr(0, slash));
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : p.substr(slash + 1);
    auto within = [&](Entity* root) -> Entity* { return rest.empty() ? root : root->transform().find(rest); };
    if (inTemplates) {
        auto t = templates_.find(head);
        return t == templates_.end() ? nullptr : within(t->second);
    }
    for (auto* r : roots_)
        if (r->name() == head)
            if (Entity* e = within(r)) return e;
    // Entities that survived an earlier scene load can be named too.
    for (auto* r : world_.roots())
        if (r->persistent() && r->name() == head)
            if (Entity* e = within(r)) return e;
    return nullptr;
}

bool SceneLoader::resolve() {
    for (auto& p : pendingEntities_) {
        Entity* e = findPath(p.path);
        if (!e) return fail(p.where, "no entity at path '" + p.path + "'");
        *p.slot = e->id();
    }
    for (auto& p : pendingComponents_) {
        Entity* e = findPath(p.path);
        if (!e) return fail(p.where, "no entity at path '" + p.path + "'");
        Component* c = e->getComponent(*p.type);
        if (!c) return fail(p.where, "entity '" + p.path + "' has no " + p.type->name + " component");
        *p.slot = c->id();
    }
    pendingEntities_.clear();
    pendingComponents_.clear();
    return true;
}

} // namespace tf
