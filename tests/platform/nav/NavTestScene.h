#pragma once
// The arena the navigation tests walk in: a 40 x 40 ground (x and z in [-20, 20]) with a wall
// across the middle, a 3 m block whose top is walkable but out of reach, and an island
// beyond the ground's east edge.
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace tf::navtest {

// The wall: x in [-5, 5], z in [-0.5, 0.5], 2 m tall.
constexpr float kWallHalfX = 5.f, kWallHalfZ = 0.5f;
inline const vec3 kBlockTop{12.f, 3.f, 12.f};
inline const vec3 kIsland{30.f, 0.f, 0.f};
inline const vec3 kFarAway{200.f, 0.f, 200.f};

inline bool insideWall(const vec3& p) {
    return std::abs(p.x) < kWallHalfX && std::abs(p.z) < kWallHalfZ;
}

inline NavGeometry arenaGeometry() {
    NavGeometry g;
    g.addPlane(mat4(1), vec2(40.f, 40.f));
    g.addBox(mat4(1), vec3(0.f, 1.f, 0.f), vec3(2 * kWallHalfX, 2.f, 2 * kWallHalfZ));
    g.addBox(mat4(1), vec3(12.f, 1.5f, 12.f), vec3(4.f, 3.f, 4.f));
    g.addPlane(glm::translate(mat4(1), kIsland), vec2(6.f, 6.f));
    return g;
}

/// Baked once per test run; a copy of the handle names the same mesh.
inline const NavMesh& arena() {
    static const NavMesh mesh = [] {
        NavBakeResult r = NavMesh::bake(arenaGeometry(), NavBuildSettings{});
        EXPECT_TRUE(r.ok()) << r.error;
        return r.mesh;
    }();
    return mesh;
}

} // namespace tf::navtest
