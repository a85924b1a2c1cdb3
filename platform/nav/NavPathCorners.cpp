#include "platform/nav/NavPathCorners.h"

#include "platform/core/World.h"
#include "platform/nav/NavigationSystem.h"

namespace tf {

namespace {
// Room for the corners of the paths across a level, so replanning in play allocates nothing.
constexpr size_t kUsualCorners = 32;
} // namespace

void reservePathCorners(std::vector<vec3>& out) {
    if (out.capacity() < kUsualCorners) out.reserve(kUsualCorners);
}

void pathCorners(World& world, const vec3& from, const vec3& to, std::vector<vec3>& out) {
    reservePathCorners(out);
    if (auto* nav = world.system<NavigationSystem>(); nav && nav->mesh().valid()) {
        const NavPathStatus status = nav->mesh().findPath(from, to, out);
        if (status != NavPathStatus::Invalid && out.size() >= 2) {
            if (status == NavPathStatus::Partial) out.push_back(to);
            return;
        }
    }
    out.clear();
    out.push_back(from);
    out.push_back(to);
}

} // namespace tf
