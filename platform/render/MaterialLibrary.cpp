/*
 * Stores materials in a vector where an id is the index plus one, leaving kNoMaterial for "none".
 * Entries are only appended or overwritten in place, so ids stay valid.
 */
#include "platform/render/MaterialLibrary.h"

#include "platform/core/Log.h"

namespace tf {

MaterialId MaterialLibrary::add(const std::string& name, const RenderMaterial& material) {
    if (!name.empty()) {
        // kNoMaterial tests as false, so this branch is taken only for a name already in use.
        if (MaterialId existing = find(name)) {
            log::warning("material '", name, "' is already defined; keeping the first one");
            return existing;
        }
    }
    materials_.push_back(material);
    auto id = static_cast<MaterialId>(materials_.size());
    if (!name.empty()) byName_[name] = id;
    return id;
}

MaterialId MaterialLibrary::color(const std::string& name, const glm::vec3& albedo) {
    RenderMaterial m;
    m.albedo = albedo;
    return add(name, m);
}

MaterialId MaterialLibrary::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? kNoMaterial : it->second;
}

// The pointer leads into the vector, so a later add may invalidate it; keep the id instead.
const RenderMaterial* MaterialLibrary::get(MaterialId id) const {
    if (id == kNoMaterial || id > materials_.size()) return nullptr;
    return &materials_[id - 1];
}

// The name lookup is untouched, so the material keeps its name and id.
bool MaterialLibrary::set(MaterialId id, const RenderMaterial& material) {
    if (id == kNoMaterial || id > materials_.size()) return false;
    materials_[id - 1] = material;
    return true;
}

} // namespace tf
