/*
 * Turns a scene's JSON into held entities and templates, or refuses the whole document with one
 * error. Templates are built before scene entities, and buildEntity recurses through children,
 * copying templates and applying properties, components and overrides. References in fields are
 * queued as slots with paths, because their targets may not exist yet; resolve fills them for each
 * template once it is built and for the scene once its roots stand. Content checks run last. The
 * pending lists and the current file name are shared, so a nested template build that succeeds
 * hands both back as it found them.
 */
#include "platform/core/SceneLoader.h"

#include "platform/core/ContentFile.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace tf {
namespace {
// A new entity key has to be added here as well as where it is handled, because buildEntity checks
// an object's keys against this list before it creates the entity.
const char* kEntityKeys[] = {"name",       "tag",        "layer",    "active",   "persistent", "position",
                             "rotation",   "scale",      "components", "children", "template",  "overrides"};
bool isEntityKey(const std::string& k) {
    for (auto* x : kEntityKeys)
        if (k == x) return true;
    return false;
}
} // namespace

SceneLoader::SceneLoader(World& world, const ProjectSettings& project, std::string fileName)
    : world_(world), project_(project), file_(std::move(fileName)), currentFile_(file_) {}

// Keeps the first error: later calls, made while the failure unwinds, change nothing. The constant
// false lets callers report and return in one statement.
bool SceneLoader::fail(const std::string& where, const std::string& what) {
    if (error_.empty()) error_ = currentFile_ + ": " + (where.empty() ? "" : where + ": ") + what;
    return false;
}

// Gives the codecs callbacks that only record a reference: the address to fill, the path, and the
// place to name in an error. The slots are raw pointers, so the storage behind them has to stay
// put until resolve runs or a newer read outdates the entry.
ReadContext SceneLoader::context(const std::string& where, FieldRead read) {
    ReadContext ctx;
    ctx.layerByName = [this](std::string_view n) { return project_.layerByName(n); };
    ctx.entityRef = [this, where, read](EntityId& slot, const std::string& path) {
        pendingEntities_.push_back({&slot, path, where, read});
    };
    ctx.componentRef = [this, where, read](ComponentId& slot, const TypeInfo& type, const std::string& path) {
        pendingComponents_.push_back({&slot, &type, path, where, read});
    };
    return ctx;
}

SceneBuild SceneLoader::build(const Json& doc) {
    SceneBuild out;
    // Hands over the roots in reverse order of creation, then the templates, and clears the maps
    // that point to them. Roots that survived an earlier load are in rootsByName_ but not in
    // roots_, so a refused scene leaves them alive.
    auto discard = [&] {
        std::vector<Entity*> doomed(roots_.rbegin(), roots_.rend());
        for (auto& [n, t] : templates_) doomed.push_back(t);
        world_.discardHeld(doomed);
        roots_.clear();
        rootsByName_.clear();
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
    // Entities that survived an earlier scene load can be named too.
    for (auto* r : world_.roots())
        if (r->persistent()) rootsByName_[r->name()].push_back(r);
    // Templates first: scene entities may be copies of them, and a copy must carry the
    // template's resolved references so that they can be remapped into the copy.
    if (doc.contains("templates")) {
        const Json& ts = doc["templates"];
        if (!ts.is_object()) {
            fail("templates", "expected an object from template name to entity");
            return discard();
        }
        sceneTemplates_ = &ts;
        for (auto it = ts.begin(); it != ts.end(); ++it)
            if (!templateNamed(it.key(), "templates")) return discard();
    }
    if (!doc.contains("entities") || !doc["entities"].is_array()) {
        fail("", "expected \"entities\": a list of entities");
        return discard();
    }
    // Later-loaded roots come before persistent ones of the same name.
    std::unordered_map<std::string, std::vector<Entity*>> persistent;
    std::swap(persistent, rootsByName_);
    for (auto& e : doc["entities"]) {
        Entity* root = buildEntity(e, nullptr, "", false, "", 0);
        if (!root) return discard();
        roots_.push_back(root);
        rootsByName_[root->name()].push_back(root);
    }
    for (auto& [name, list] : persistent)
        for (auto* r : list) rootsByName_[name].push_back(r);
    if (!resolve() || !runChecks()) return discard();
    out.ok = true;
    for (auto* r : roots_) out.roots.push_back(r->id());
    for (auto& [n, t] : templates_) out.templates.push_back(t->id());
    return out;
}

// Builds a template on first request and returns the same entity afterwards, so templates may copy
// one another whatever their order in the document. A name still in building_ means the chain has
// come back to itself: A copying B copying A fails at the second request for A.
Entity* SceneLoader::templateNamed(const std::string& name, const std::string& where) {
    if (auto t = templates_.find(name); t != templates_.end()) return t->second;
    if (building_.count(name)) {
        fail(where, "template '" + name + "' is built from itself");
        return nullptr;
    }
    const Json* source = nullptr;
    std::optional<Json> shared;
    std::string file = currentFile_;
    // A scene template takes precedence over a shared one of the same name. The shared lookup
    // accepts plain names only, since the name becomes a file name: 'a/b', '.' and '..' go
    // straight to the no-template error.
    if (sceneTemplates_ && sceneTemplates_->contains(name)) {
        source = &(*sceneTemplates_)[name];
    } else if (!project_.contentDir.empty() && !name.empty() && name.find_first_of("/\\") == std::string::npos &&
               name != "." && name != "..") {
        auto path = project_.contentDir / "templates" / (name + ".json");
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            JsonFile f = readJsonFile(path);
            if (!f.value) {
                fail(where, "template '" + name + "': " + f.error);
                return nullptr;
            }
            shared = std::move(f.value);
            source = &*shared;
            file = path.string();
        }
    }
    if (!source) {
        fail(where, "no template '" + name + "' (in the scene or in the shared templates)");
        return nullptr;
    }
    // Everything recorded from here on belongs to this template and is resolved before
    // anything copies it.
    size_t entityMark = pendingEntities_.size(), componentMark = pendingComponents_.size();
    // The error text starts with currentFile_, so problems in a shared template name that file;
    // the second swap puts the caller's file back on success and failure alike.
    std::swap(file, currentFile_);
    building_.insert(name);
    Entity* t = buildEntity(*source, nullptr, "", true, name, 0);
    // Registered before resolving, so that a template's references to its own entities, such as
    // '#Orc/Arm' inside Orc, find it. It also puts the entity where build's discard reaches it if
    // resolving fails.
    if (t) templates_[name] = t;
    bool ok = t && resolve(entityMark, componentMark);
    building_.erase(name);
    std::swap(file, currentFile_);
    return ok ? t : nullptr;
}

// Builds one entity and its subtree. For a template copy the order is copy, own properties,
// children, overrides, so that each step works on what the earlier ones made. Returns null once an
// error is recorded.
Entity* SceneLoader::buildEntity(const Json& j, Entity* parent, const std::string& parentPath, bool isTemplate,
                                 const std::string& templateName, int depth) {
    const bool templateRoot = isTemplate && !parent;
    // A template's root is named by its key or file, whatever its own 'name' says, because '#'
    // paths look it up that way; the 'name' field is still checked.
    std::string name = templateRoot ? templateName : "Entity";
    const std::string under = "entity under '" + (parentPath.empty() ? std::string("(scene)") : parentPath) + "'";
    if (!j.is_object()) {
        fail(under, std::string("expected an object, got ") + jsonTypeName(j));
        return nullptr;
    }
    // A template's body is counted from zero, so the limit bounds the nesting written in one
    // template or scene entity, not the depth of the finished tree.
    if (depth > kMaxDepth) {
        fail(under, "children nest deeper than " + std::to_string(kMaxDepth) + " levels");
        return nullptr;
    }
    if (j.contains("name")) {
        const Json& n = j["name"];
        if (!n.is_string()) {
            fail(under, std::string("field 'name': expected text, got ") + jsonTypeName(n));
            return nullptr;
        }
        const auto& s = n.get_ref<const std::string&>();
        if (s.empty() || s.find('/') != std::string::npos) {
            fail(under, "field 'name': expected a name without '/', got \"" + s + "\"");
            return nullptr;
        }
        if (!templateRoot) name = s;
    }
    // Gives the path by which findPath looks the entity up: child Arm of template Orc is
    // '#Orc/Arm', while a scene root Orc is just 'Orc'.
    auto pathOf = [&](const std::string& n) {
        return parentPath.empty() ? (isTemplate ? "#" + n : n) : parentPath + "/" + n;
    };
    std::string path = pathOf(name);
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
        Entity* model = templateNamed(j["template"].get<std::string>(), where);
        if (!model) return nullptr;
        e = world_.copyAsHeld(*model, templateRoot);
        // A nameless copy takes the template's name, so the path and error location, first made
        // with the default 'Entity', are rebuilt below.
        if (!j.contains("name") && !templateRoot) name = model->name();
        e->setName(name);
        path = pathOf(name);
        where = "entity '" + path + "'";
        if (parent) world_.reparent(*e, parent);
    } else if (parent) {
        e = world_.createEntity(name, parent);
    } else {
        e = world_.createHeldRoot(name, isTemplate);
    }
    // A child goes down with its root: the failure passes up through each buildEntity call, and
    // the one without a parent discards the whole tree.
    auto refuse = [&]() -> Entity* {
        if (!parent) world_.discardHeld(*e);
        return nullptr;
    };
    if (!applyProps(*e, j, where, true)) return refuse();
    if (j.contains("persistent")) {
        if (!j["persistent"].is_boolean()) {
            fail(where, "field 'persistent': expected true or false");
            return refuse();
        }
        if (j["persistent"].get<bool>()) {
            if (parent || isTemplate) {
                fail(where, "field 'persistent': only scene root entities can survive scene loads");
                return refuse();
            }
            world_.makePersistent(*e);
        }
    }
    if (!buildChildren(*e, j, path, where, isTemplate, templateName, depth)) return refuse();
    if (!applyOverrides(*e, j, path, where)) return refuse();
    return e;
}

bool SceneLoader::buildChildren(Entity& e, const Json& j, const std::string& path, const std::string& where,
                                bool isTemplate, const std::string& templateName, int depth) {
    if (!j.contains("children")) return true;
    if (!j["children"].is_array()) return fail(where, "field 'children': expected a list of entities");
    for (auto& c : j["children"])
        if (!buildEntity(c, &e, path, isTemplate, templateName, depth + 1)) return false;
    return true;
}

// Keys are paths below the copy, looked up on the live entity after its children were built. An
// entry 'Arm/Hand' with 'active' false switches off that one child of this copy and leaves the
// template alone.
bool SceneLoader::applyOverrides(Entity& e, const Json& j, const std::string& path, const std::string& where) {
    if (!j.contains("overrides")) return true;
    const Json& ov = j["overrides"];
    if (!ov.is_object() || !j.contains("template"))
        return fail(where, "field 'overrides': expected an object of child paths, on a template copy");
    for (auto it = ov.begin(); it != ov.end(); ++it) {
        Entity* target = e.transform().find(it.key());
        std::string w = "entity '" + path + "/" + it.key() + "'";
        if (!target) return fail(where, "field 'overrides': the template has no child '" + it.key() + "'");
        if (!it.value().is_object()) return fail(w, "expected an object of entity fields");
        if (!applyProps(*target, it.value(), w, false)) return false;
    }
    return true;
}

// Applies the keys that set a value on the entity itself. In a full entity object the structural
// keys pass through, as buildEntity handles them; in an override they are refused.
bool SceneLoader::applyProps(Entity& e, const Json& j, const std::string& where, bool allowStructure) {
    ReadContext ctx = context(where, FieldRead{});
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
            // -1 stands for no valid layer, so a number the codec refuses and a value of the wrong
            // type end in the same range error; 31 passes and 32 fails.
            int layer = -1;
            if (v.is_string()) layer = project_.layerByName(v.get<std::string>());
            else if (v.is_number() && !Codec<int>::read(v, layer, ctx).empty()) layer = -1;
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
            float uniform = 1;
            auto err = v.is_number() ? Codec<float>::read(v, uniform, ctx) : Codec<vec3>::read(v, s, ctx);
            if (v.is_number()) s = vec3(uniform);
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
        // An exact type match is edited in place, so a copied component keeps the template's
        // values for fields not listed here; a derived type does not count. Among several of the
        // same type, the last one is taken.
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
            // Counts the readings of this field on this component. Each pending reference keeps
            // the counter's address and the number of its own reading: when an override reads the
            // field again, the counter goes from 1 to 2 and the entry numbered 1 is recognisably
            // outdated. The map must keep its elements in place for this.
            unsigned& reads = fieldReads_[{c, field}];
            ++reads;
            ReadContext ctx = context(fw, FieldRead{&reads, reads});
            auto err = field->read(c, f.value(), ctx);
            if (!err.empty()) return fail(fw, err);
        }
    }
    return true;
}

// Splits at the first slash: '#Orc/Arm/Hand' searches template Orc for 'Arm/Hand', and 'Orc' alone
// gives the root itself. Null means nothing was found, which resolve turns into an error.
Entity* SceneLoader::findPath(const std::string& path) {
    if (path.empty()) return nullptr;
    bool inTemplates = path[0] == '#';
    std::string_view p(path);
    if (inTemplates) p.remove_prefix(1);
    auto slash = p.find('/');
    std::string head(p.substr(0, slash));
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : p.substr(slash + 1);
    auto within = [&](Entity* root) -> Entity* { return rest.empty() ? root : root->transform().find(rest); };
    if (inTemplates) {
        // A reference can name a template nothing has copied yet: build it now.
        if (!templates_.count(head) && !building_.count(head)) {
            std::string saved = error_;
            Entity* t = templateNamed(head, "");
            if (!t) {
                error_ = saved; // reported as a missing path by the caller
                return nullptr;
            }
        }
        auto t = templates_.find(head);
        return t == templates_.end() ? nullptr : within(t->second);
    }
    // Roots can share a name, so each is tried until one holds the rest of the path: with two
    // roots named Orc, 'Orc/Arm' finds the first that has an Arm.
    if (auto it = rootsByName_.find(head); it != rootsByName_.end())
        for (auto* r : it->second)
            if (Entity* e = within(r)) return e;
    return nullptr;
}

// Resolves the entries recorded since the marks and leaves older ones to the caller. If 3 entity
// references are pending when a template build starts and it adds 2, the mark is 3, entries 3 and
// 4 are resolved here and the list shrinks back to 3.
bool SceneLoader::resolve(size_t entityMark, size_t componentMark) {
    // Take this batch out first: resolving can build a template, which records and resolves
    // its own references on the same lists.
    std::vector<PendingEntity> entities(pendingEntities_.begin() + entityMark, pendingEntities_.end());
    std::vector<PendingComponent> components(pendingComponents_.begin() + componentMark, pendingComponents_.end());
    pendingEntities_.resize(entityMark);
    pendingComponents_.resize(componentMark);
    for (auto& p : entities) {
        // A later reading of the same field may have replaced the storage this slot points to, so
        // an outdated entry must be dropped before the slot is written.
        if (p.read.stale()) continue;
        Entity* e = findPath(p.path);
        if (!error_.empty()) return false;
        if (!e) return fail(p.where, "no entity at path '" + p.path + "'");
        *p.slot = e->id();
    }
    for (auto& p : components) {
        if (p.read.stale()) continue;
        Entity* e = findPath(p.path);
        if (!error_.empty()) return false;
        if (!e) return fail(p.where, "no entity at path '" + p.path + "'");
        Component* c = e->getComponent(*p.type);
        if (!c) return fail(p.where, "entity '" + p.path + "' has no " + p.type->name + " component");
        *p.slot = c->id();
    }
    return true;
}

// Walks the scene's trees with an explicit stack; pushing roots and children in reverse makes the
// visit follow scene order, parent before children, which decides the problem reported first.
// Templates are not walked themselves, only their copies in the scene.
bool SceneLoader::runChecks() {
    std::vector<Entity*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        Entity* e = stack.back();
        stack.pop_back();
        for (auto* c : e->components())
            for (const TypeInfo* t = &c->type(); t; t = t->base()) {
                // The component's own type comes first, then its bases, so a derived class with
                // its own check still has to pass the base's.
                if (!t->check) continue;
                std::string problem = t->check(*c);
                if (!problem.empty())
                    return fail("entity '" + e->path() + "': component '" + c->type().name + "'", problem);
            }
        for (int i = e->transform().childCount() - 1; i >= 0; --i) stack.push_back(e->transform().child(i));
    }
    return true;
}

} // namespace tf
