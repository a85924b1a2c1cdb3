#pragma once
// Colour materials by id. Colours are given as a designer picks them (sRGB, 0..1); the
// renderer lights them in linear space.
#include "platform/render/RenderFrame.h"

#include <glm/glm.hpp>

#include <map>
#include <string>
#include <vector>

namespace tf {

struct RenderMaterial {
    glm::vec3 albedo{0.8f};
    glm::vec3 emissive{0.0f}; // added after lighting: lamps, screens, muzzle flashes
    bool unlit = false;       // albedo as is, no light or shadow (markers, minimap icons)
    float specular = 0.25f;   // strength of the highlight
    float shininess = 32.0f;  // tightness of the highlight
};

class MaterialLibrary {
  public:
    /// Adds a material. An empty name is allowed; a name already in use logs a warning and
    /// returns the existing material.
    MaterialId add(const std::string& name, const RenderMaterial& material);
    /// Shorthand for a plain lit colour.
    MaterialId color(const std::string& name, const glm::vec3& albedo);
    /// kNoMaterial when no material has the name.
    MaterialId find(const std::string& name) const;
    /// nullptr for an unknown id.
    const RenderMaterial* get(MaterialId id) const;
    /// Changes a material in place (flashing on hit, team colours). False for an unknown id.
    bool set(MaterialId id, const RenderMaterial& material);
    /// Ids run from 1 to count().
    std::size_t count() const { return materials_.size(); }

  private:
    std::vector<RenderMaterial> materials_;
    std::map<std::string, MaterialId> byName_;
};

} // namespace tf
