/*
 * Collects the shapes that NavigationStatic components mark in a scene and turns them into
 * triangles for the bake. A recursive walk first lists each shape with its transform and walkable
 * flag, and only then are triangles added, walkable shapes before obstacles. Walkable shapes keep
 * their surfaces, while obstacles become upright columns filled with vertical slabs, so that
 * nothing on or inside them counts as ground.
 */
#include "platform/nav/NavSceneGeometry.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavigationStatic.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tf {

namespace {

// Shared by walkable cylinders and cylinder obstacles, so both have the same 16-cornered outline,
// one corner every 22.5 degrees.
constexpr int kCylinderSides = 16;
// Bounds the triangles one obstacle can add; a bigger one is filled more coarsely.
constexpr int kMaxSlabs = 4096;
// Slabs closer than a cell guarantee every cell inside a footprint is crossed by one.
constexpr float kSlabSpacing = 0.9f;

// Scratch triangle list for one shape, handed to NavGeometry in a single call.
struct Mesh {
    std::vector<vec3> verts;
    std::vector<uint32_t> idx;

    uint32_t vertex(const vec3& v) {
        verts.push_back(v);
        return uint32_t(verts.size() - 1);
    }
    /// The voxeliser reads a triangle as facing cross(b - a, c - a); order it to face `outward`.
    void tri(uint32_t a, uint32_t b, uint32_t c, const vec3& outward) {
        // Both vertices and the direction must be in the same space. A triangle whose normal is at
        // right angles to the direction keeps its order.
        vec3 n = glm::cross(verts[b] - verts[a], verts[c] - verts[a]);
        if (glm::dot(n, outward) < 0.f) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    // Takes the corners in ring order and does no facing check: it is used for vertical faces,
    // which are not walkable from either side.
    void quad(const vec3& a, const vec3& b, const vec3& c, const vec3& d) {
        uint32_t i = vertex(a), j = vertex(b), k = vertex(c), l = vertex(d);
        idx.insert(idx.end(), {i, j, k, i, k, l});
    }
};

struct LocalBox {
    vec3 centre{0.f};
    vec3 size{1.f};
};

// Sizes before the transform is applied. Cylinders take the default unit cube, whose height
// addObstacle relies on.
LocalBox boundsOf(PrimitiveShape shape) {
    switch (shape) {
    case PrimitiveShape::Capsule:
        return {vec3(0.f), vec3(1.f, 2.f, 1.f)};
    case PrimitiveShape::Plane:
        return {vec3(0.f), vec3(1.f, 0.f, 1.f)};
    default:
        return {};
    }
}

vec3 apply(const mat4& m, const vec3& p) {
    return vec3(m * vec4(p, 1.f));
}

// Builds a closed prism of 64 triangles: 16 for each cap and 32 for the sides.
void addWalkableCylinder(NavGeometry& out, const mat4& toWorld) {
    Mesh m;
    std::vector<uint32_t> bottom, top;
    for (int i = 0; i < kCylinderSides; ++i) {
        float a = glm::two_pi<float>() * float(i) / kCylinderSides;
        vec3 rim(0.5f * std::sin(a), 0.f, 0.5f * std::cos(a));
        bottom.push_back(m.vertex(rim + vec3(0, -0.5f, 0)));
        top.push_back(m.vertex(rim + vec3(0, 0.5f, 0)));
    }
    uint32_t low = m.vertex(vec3(0, -0.5f, 0)), high = m.vertex(vec3(0, 0.5f, 0));
    for (int i = 0; i < kCylinderSides; ++i) {
        int j = (i + 1) % kCylinderSides;
        m.tri(high, top[i], top[j], vec3(0, 1, 0));
        m.tri(low, bottom[i], bottom[j], vec3(0, -1, 0));
        // The sum of two neighbouring rim points, flattened, points from the axis through the
        // middle of the side. Inside this loop the name hides the geometry parameter.
        vec3 out = m.verts[bottom[i]] + m.verts[bottom[j]];
        out.y = 0.f;
        m.tri(bottom[i], bottom[j], top[j], out);
        m.tri(bottom[i], top[j], top[i], out);
    }
    out.add(m.verts, m.idx, toWorld);
}

/// A solid column over a convex footprint (world x and z), from y0 to y1: its sides plus
/// vertical slabs across it, so that every cell of the footprint is filled to y1. No face is
/// horizontal, so no part of it is walkable.
void addColumn(NavGeometry& out, const std::vector<vec2>& footprint, float y0, float y1, float cellSize) {
    // The corners must form a convex ring, in either direction. Sides shorter than the threshold
    // are skipped, as a footprint squashed by its transform can have coinciding corners.
    const size_t n = footprint.size();
    Mesh m;
    for (size_t i = 0; i < n; ++i) {
        vec2 a = footprint[i], b = footprint[(i + 1) % n];
        if (glm::length(b - a) > 1e-6f)
            m.quad({a.x, y0, a.y}, {b.x, y0, b.y}, {b.x, y1, b.y}, {a.x, y1, a.y});
    }
    // Slabs run across the footprint's narrowest direction: fewest triangles.
    vec2 normal(0.f);
    float lo = 0.f, width = -1.f;
    // The narrowest width of a convex polygon lies at right angles to one of its edges, so trying
    // each edge's normal is enough. A 10 by 2 rectangle gives widths 10 and 2 and keeps 2.
    for (size_t i = 0; i < n; ++i) {
        vec2 e = footprint[(i + 1) % n] - footprint[i];
        if (glm::length(e) <= 1e-6f) continue;
        vec2 nrm = glm::normalize(vec2(-e.y, e.x));
        float mn = INFINITY, mx = -INFINITY;
        for (const vec2& p : footprint) {
            mn = std::min(mn, glm::dot(p, nrm));
            mx = std::max(mx, glm::dot(p, nrm));
        }
        if (width < 0.f || mx - mn < width) {
            normal = nrm;
            lo = mn;
            width = mx - mn;
        }
    }
    if (width > 1e-6f) {
        // For a width of 2 and cells of 0.25, the spacing limit is 0.225 and 2 / 0.225 rounds up
        // to 9 strips, each about 0.222 wide.
        int slabs = std::clamp(int(std::ceil(width / (kSlabSpacing * cellSize))), 1, kMaxSlabs);
        vec2 along(-normal.y, normal.x);
        // Starts at 1 and stops short of the count because the outer lines touch the footprint's
        // own border: 9 strips need 8 slabs.
        for (int k = 1; k < slabs; ++k) {
            float t = lo + width * float(k) / float(slabs);
            float smin = INFINITY, smax = -INFINITY;
            for (size_t i = 0; i < n; ++i) {
                vec2 a = footprint[i], b = footprint[(i + 1) % n];
                float da = glm::dot(a, normal) - t, db = glm::dot(b, normal) - t;
                // Skips edges that don't cross the slab line, which also keeps da - db from being
                // zero. With da = -1 and db = 3, the crossing lies a quarter of the way from a to
                // b.
                if ((da <= 0.f) == (db <= 0.f)) continue;
                float s = glm::dot(a + (b - a) * (da / (da - db)), along);
                smin = std::min(smin, s);
                smax = std::max(smax, s);
            }
            // Written this way round to also drop lines with no crossing, where the limits are
            // still infinite.
            if (!(smax > smin)) continue;
            vec2 p = normal * t + along * smin, q = normal * t + along * smax;
            m.quad({p.x, y0, p.y}, {q.x, y0, q.y}, {q.x, y1, q.y}, {p.x, y1, p.y});
        }
    }
    // The points are already in world space, so no transform is passed.
    if (!m.idx.empty()) out.add(m.verts, m.idx);
}

void addObstacle(NavGeometry& out, PrimitiveShape shape, const mat4& toWorld, const NavBuildSettings& s) {
    // The footprint is the shape's cross-section through its centre, seen from above; its
    // height range covers the whole shape.
    std::vector<vec3> section;
    LocalBox box = boundsOf(shape);
    if (shape == PrimitiveShape::Cylinder) {
        for (int i = 0; i < kCylinderSides; ++i) {
            float a = glm::two_pi<float>() * float(i) / kCylinderSides;
            section.emplace_back(0.5f * std::sin(a), 0.f, 0.5f * std::cos(a));
        }
    } else {
        vec3 h = box.size * 0.5f;
        // Corners go around the ring in order, since addColumn joins each to the next. An affine
        // transform keeps the ring convex.
        for (vec2 c : {vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, 1)})
            section.push_back(box.centre + vec3(c.x * h.x, 0.f, c.y * h.z));
    }
    std::vector<vec2> footprint;
    float y0 = INFINITY, y1 = -INFINITY;
    const float halfHeight = box.size.y * 0.5f;
    for (const vec3& p : section) {
        vec3 w = apply(toWorld, p);
        footprint.emplace_back(w.x, w.z);
        // Taking both ends at every section point covers a tilted shape's lowest and highest
        // corners.
        for (float dy : {-halfHeight, halfHeight}) {
            float y = apply(toWorld, p + vec3(0, dy, 0)).y;
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    // Has to come before addColumn, where an infinite width would have no defined conversion to a
    // slab count.
    for (const vec2& p : footprint)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(y0) || !std::isfinite(y1)) {
            log::warning("navigation: skipped an obstacle whose transform is not finite");
            return;
        }
    // Lower than a step, the voxeliser would let agents walk over it.
    y1 = std::max(y1, y0 + s.maxClimb + 2.f * s.cellHeight);
    // The raised top matters most for flat shapes: a level plane with a climb of 0.5 and a cell
    // height of 0.2 becomes a column 0.9 high.
    addColumn(out, footprint, y0, y1, s.cellSize);
}

struct Item {
    PrimitiveShape shape;
    mat4 toWorld;
    bool walkable;
};

struct Walk {
    std::vector<Item> items;
    std::vector<std::pair<const Entity*, int>> statics; // each NavigationStatic and its shape count
};

// The slot is an index into the walk's statics, not a pointer, because that list grows and may
// move during the walk. It is -1 exactly when no static governs the entity.
void visit(Walk& w, const Entity& e, const NavigationStatic* inherited, int inheritedSlot) {
    if (!e.activeFlag()) return; // an inactive entity's whole subtree is inactive
    const NavigationStatic* own = e.getComponent<NavigationStatic>();
    // A disabled component counts as absent, so the inherited one still applies.
    if (own && !own->enabled()) own = nullptr;
    const NavigationStatic* governing = own ? own : inherited;
    int slot = inheritedSlot;
    if (own) {
        slot = int(w.statics.size());
        w.statics.emplace_back(&e, 0);
    }
    if (governing) {
        for (const MeshRenderer* r : e.getComponents<MeshRenderer>()) {
            if (!r->enabled() || r->minimapOnly) continue; // markers are not part of the level
            w.items.push_back({r->mesh, e.transform().localToWorld(), governing->walkable});
            ++w.statics[size_t(slot)].second;
        }
    }
    // Children get the nearest governing static or none: one that excludes its children also cuts
    // them off from any static further up.
    const bool pass = governing && governing->includeChildren;
    for (const Entity* child : e.transform().children())
        visit(w, *child, pass ? governing : nullptr, pass ? slot : -1);
}

} // namespace

// Obstacles go to the column builder whatever their shape. A walkable capsule is added as its 1 by
// 2 by 1 bounding box.
void addNavShape(NavGeometry& out, PrimitiveShape shape, const mat4& toWorld, bool walkable,
                 const NavBuildSettings& settings) {
    if (!walkable) {
        addObstacle(out, shape, toWorld, settings);
        return;
    }
    switch (shape) {
    case PrimitiveShape::Plane:
        out.addPlane(toWorld, vec2(1.f));
        break;
    case PrimitiveShape::Cylinder:
        addWalkableCylinder(out, toWorld);
        break;
    default: {
        LocalBox box = boundsOf(shape);
        out.addBox(toWorld, box.centre, box.size);
        break;
    }
    }
}

int collectNavGeometry(const World& world, std::span<const EntityId> roots, const NavBuildSettings& settings,
                       NavGeometry& out) {
    Walk w;
    // Unknown ids are skipped. Each walk starts with no governing static, so a component above a
    // root has no effect, and a root nested under another would have its shapes added twice.
    for (EntityId id : roots)
        if (const Entity* root = world.get(id)) visit(w, *root, nullptr, -1);
    for (const auto& [entity, shapes] : w.statics)
        if (shapes == 0)
            log::warning("navigation: NavigationStatic on ", entity->path(),
                         " has no enabled MeshRenderer to take a shape from; it adds nothing");
    // The stable version keeps the walk order within both groups, so the same scene order gives
    // the same triangle order.
    std::stable_partition(w.items.begin(), w.items.end(), [](const Item& i) { return i.walkable; });
    for (const Item& i : w.items)
        addNavShape(out, i.shape, i.toWorld, i.walkable, settings);
    // Counts the shapes found, including an obstacle that was skipped for a non-finite transform.
    return int(w.items.size());
}

} // namespace tf
