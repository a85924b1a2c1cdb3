#include "platform/nav/NavPathCorners.h"

#include "platform/core/World.h"
#include "platform/nav/NavigationSystem.h"

namespace tf {

std::vector<vec3> pathCorners(World& world, const vec3& from, const vec3& to) {
    if (auto* nav = world.system<NavigationSystem>(); nav && nav->mesh().valid()) {
        NavPath p = nav->mesh().findPath(from, to);
        if (p.status != NavPathStatus::Invalid && p.corners.size() >= 2) {
            if (p.status == NavPathStatus::Partial) p.corners.push_back(to);
            return std::move(p.corners);
        }
    }
    return {from, to};
}

} // namespace tf
