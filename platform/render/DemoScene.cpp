/*
 * Assembles a complete frame from fixed placements: camera, sun and fog first, then mesh items,
 * then particles. The mesh items do not depend on `time`; the smoke and spark loops at the end are
 * what it moves, so equal times give equal placements. Materials are found by name before being
 * added, which lets the function run once per frame on the same library. Local lambdas append to
 * the frame, and the soldier's parts share one parent matrix.
 */
#include "platform/render/DemoScene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace tf {
namespace {

// Returns the material already stored under `name` if there is one, ignoring the other arguments.
// Editing a colour here therefore shows only in a library that does not hold that name yet. An id
// of 0 counts as not found.
MaterialId material(MaterialLibrary& lib, const char* name, glm::vec3 albedo, float specular = 0.15f,
                    glm::vec3 emissive = glm::vec3(0.0f)) {
    if (MaterialId id = lib.find(name)) return id;
    RenderMaterial m;
    m.albedo = albedo;
    m.specular = specular;
    m.emissive = emissive;
    return lib.add(name, m);
}

// Applied to a vertex from right to left: scale, then yaw about the vertical axis, then the move.
// Scaling thus follows the mesh's own axes, and the yaw turns the mesh in place instead of
// swinging it around the world's origin.
glm::mat4 place(glm::vec3 at, glm::vec3 scale, float yawDegrees = 0.0f) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
    m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0, 1, 0));
    return glm::scale(m, scale);
}

} // namespace

RenderFrame buildDemoFrame(MeshLibrary& meshes, MaterialLibrary& materials, float time) {
    const MeshId box = meshes.box(), sphere = meshes.sphere(), rock = meshes.sphere(7, 5),
                 capsule = meshes.capsule(0.3f, 1.2f), cylinder = meshes.cylinder(8), cone = meshes.cone(7),
                 ground = meshes.plane();
    const MaterialId grass = material(materials, "demo.grass", {0.46f, 0.64f, 0.32f}, 0.02f),
                     sand = material(materials, "demo.sand", {0.86f, 0.78f, 0.58f}, 0.02f),
                     crate = material(materials, "demo.crate", {0.76f, 0.52f, 0.30f}),
                     stone = material(materials, "demo.stone", {0.62f, 0.62f, 0.60f}),
                     leaves = material(materials, "demo.leaves", {0.22f, 0.50f, 0.30f}, 0.05f),
                     bark = material(materials, "demo.bark", {0.45f, 0.30f, 0.20f}, 0.05f),
                     olive = material(materials, "demo.olive", {0.40f, 0.46f, 0.26f}),
                     skin = material(materials, "demo.skin", {0.92f, 0.72f, 0.58f}),
                     red = material(materials, "demo.red", {0.86f, 0.20f, 0.16f}, 0.4f),
                     blue = material(materials, "demo.blue", {0.22f, 0.46f, 0.85f}, 0.5f),
                     lamp = material(materials, "demo.lamp", {1.0f, 0.85f, 0.4f}, 0.0f, {0.9f, 0.6f, 0.15f});

    RenderFrame f;
    RenderCamera cam = RenderCamera::lookingAt({6.5f, 3.0f, 9.5f}, {-0.5f, 1.2f, 0.0f});
    cam.fovDegrees = 55.0f;
    cam.farPlane = 300.0f;
    f.cameras.push_back(cam);
    f.sun.direction = {0.35f, -1.0f, -0.55f};
    f.sun.intensity = 1.05f;
    // Fog in the horizon's colour lets the distant ground melt into the sky without a visible
    // edge.
    f.fog.color = f.sky.horizon;
    f.fog.start = 30.0f;
    f.fog.end = 140.0f;

    auto add = [&f](MeshId mesh, MaterialId mat, const glm::mat4& model) {
        f.items.push_back({mesh, mat, model});
    };

    add(ground, grass, place({0, 0, 0}, {400, 1, 400}));
    // Raised by 0.01 because two planes at the same height would flicker through each other.
    add(ground, sand, place({-3, 0.01f, 2}, {7, 1, 5}, 20));

    // Crates, one stacked, one knocked over.
    add(box, crate, place({-2.5f, 0.5f, 1.0f}, {1, 1, 1}, 15));
    add(box, crate, place({-1.3f, 0.5f, 1.6f}, {1, 1, 1}, -10));
    // Its centre is one crate height above the other two, at 1.5 against 0.5, and lies between
    // them.
    add(box, crate, place({-1.9f, 1.5f, 1.3f}, {1, 1, 1}, 40));
    add(box, red, place({3.0f, 0.4f, -1.5f}, {2.2f, 0.8f, 1.2f}, 30));

    // Balls and rocks.
    add(sphere, blue, place({1.5f, 0.6f, 3.0f}, glm::vec3(1.2f)));
    add(sphere, red, place({2.6f, 0.35f, 4.0f}, glm::vec3(0.7f)));
    add(rock, stone, place({-5.0f, 0.4f, -2.0f}, {2.0f, 1.2f, 1.6f}, 25));
    add(rock, stone, place({-4.0f, 0.25f, -0.8f}, {0.9f, 0.6f, 0.8f}, 70));

    // A soldier: legs, body, arms, head under a helmet, pack and rifle.
    glm::vec3 s(1.6f, 0.0f, 4.0f);
    // Parts are given relative to the soldier's feet, so changing `s` or the yaw here moves or
    // turns the whole figure.
    glm::mat4 body = place(s, glm::vec3(1.0f), -25.0f);
    // Scales a part, pitches it about its own centre, moves it to `at` in the soldier's space and
    // lastly applies `body`. Positive z is the front: the rifle lies at 0.42 and the pack at
    // -0.22.
    auto part = [&](MeshId mesh, MaterialId mat, glm::vec3 at, glm::vec3 scale, float pitch = 0.0f) {
        glm::mat4 m = glm::translate(body, at);
        m = glm::rotate(m, glm::radians(pitch), glm::vec3(1, 0, 0));
        add(mesh, mat, glm::scale(m, scale));
    };
    const MaterialId boots = material(materials, "demo.boots", {0.25f, 0.22f, 0.20f});
    part(capsule, olive, {-0.12f, 0.42f, 0.0f}, {0.45f, 0.7f, 0.45f});
    // This leg is tilted and set 0.06 forward, and its boot 0.07 further than the other, for a
    // slight stride.
    part(capsule, olive, {0.12f, 0.42f, 0.06f}, {0.45f, 0.7f, 0.45f}, -12.0f);
    part(box, boots, {-0.12f, 0.06f, 0.05f}, {0.18f, 0.12f, 0.28f});
    part(box, boots, {0.12f, 0.06f, 0.12f}, {0.18f, 0.12f, 0.28f});
    part(capsule, olive, {0.0f, 1.13f, 0.0f}, {0.85f, 0.62f, 0.6f});
    part(capsule, olive, {-0.3f, 1.12f, 0.12f}, {0.3f, 0.55f, 0.3f}, 55.0f);
    part(capsule, olive, {0.3f, 1.12f, 0.14f}, {0.3f, 0.55f, 0.3f}, 65.0f);
    part(sphere, skin, {0.0f, 1.6f, 0.0f}, glm::vec3(0.27f));
    // Wider and flatter than the head and centred 0.08 higher, so the face stays visible beneath
    // it.
    part(sphere, olive, {0.0f, 1.68f, 0.0f}, {0.34f, 0.2f, 0.36f});
    part(box, bark, {0.0f, 1.15f, -0.22f}, {0.32f, 0.38f, 0.16f});
    part(box, boots, {0.04f, 1.12f, 0.42f}, {0.06f, 0.09f, 0.8f});

    // Tufts of grass.
    const MaterialId tuft = material(materials, "demo.tuft", {0.36f, 0.56f, 0.24f}, 0.02f);
    for (int i = 0; i < 40; ++i) {
        // Turning by the golden angle, about 137.5 degrees, while the radius grows with the square
        // root spreads the tufts evenly without visible rows. The radius runs from 2 for the first
        // to about 17 for the last.
        float a = static_cast<float>(i) * 2.39996f, r = 2.0f + std::sqrt(static_cast<float>(i)) * 2.4f;
        add(cone, tuft, place({std::cos(a) * r, 0.12f, std::sin(a) * r}, {0.25f, 0.25f, 0.25f}, a * 50.0f));
    }

    // Low hills far off, half sunk into the ground.
    const MaterialId hill = material(materials, "demo.hill", {0.40f, 0.58f, 0.30f}, 0.02f);
    // The centres lie 6 to 8 below the ground, so just the upper part shows. At 73 to 85 units
    // from the camera, the hills sit inside the fog's range of 30 to 140 and look faded.
    add(rock, hill, place({-40, -6, -60}, {50, 22, 34}, 10));
    add(rock, hill, place({10, -8, -75}, {60, 26, 40}, -20));
    add(rock, hill, place({55, -7, -45}, {44, 22, 36}, 40));
    add(rock, hill, place({-70, -6, -10}, {40, 18, 50}, 70));

    // Trees around the clearing, leaving the view open.
    const glm::vec4 trees[] = {
        {-9, 0, -8, 3.0f},  {-4, 0, -13, 3.6f}, {2, 0, -15, 3.2f},  {8, 0, -12, 3.8f},
        {13, 0, -6, 2.8f},  {-13, 0, -2, 3.4f}, {-11, 0, 5, 2.6f},  {-16, 0, -14, 3.0f},
        {-7, 0, -22, 3.6f}, {6, 0, -24, 3.2f},  {16, 0, -18, 3.4f}, {20, 0, -4, 3.0f},
        {-20, 0, 6, 3.6f},  {-24, 0, -8, 3.2f}, {14, 0, 3, 2.4f},   {-2, 0, -30, 3.8f}};
    int n = 0;
    for (const glm::vec4& t : trees) {
        glm::vec3 at(t);
        // The fourth component is the height of the lower cone; the yaw differs from tree to tree
        // so that the few-sided cones don't look copied.
        float h = t.w, yaw = static_cast<float>(n++) * 37.0f;
        add(cylinder, bark, place(at + glm::vec3(0, 0.5f, 0), {0.35f, 1.0f, 0.35f}));
        // Two overlapping cones make the crown. With h = 3 the lower is centred at 2.4, and the
        // upper at 3.75 with a height of 2.1, so they grow together with h.
        add(cone, leaves, place(at + glm::vec3(0, 0.9f + h * 0.5f, 0), {1.8f, h, 1.8f}, yaw));
        add(cone, leaves, place(at + glm::vec3(0, 1.2f + h * 0.85f, 0), {1.3f, h * 0.7f, 1.3f}, yaw + 20.0f));
    }

    // A lamp post.
    add(cylinder, stone, place({6.0f, 1.25f, -4.0f}, {0.12f, 2.5f, 0.12f}));
    add(sphere, lamp, place({6.0f, 2.6f, -4.0f}, glm::vec3(0.35f)));

    // Smoke rising from behind the red block, and a few sparks.
    for (int i = 0; i < 24; ++i) {
        // The puff's age from 0 to 1, repeating about every 1.67 seconds. Offsets of 1/24 spread
        // the puffs along the column: at time 1, puff 12 has 0.6 + 0.5 = 1.1, which wraps to 0.1.
        // `time` should not be negative, as fmod keeps the sign.
        float t = std::fmod(time * 0.6f + static_cast<float>(i) / 24.0f, 1.0f);
        RenderParticle p;
        p.position = {3.4f + std::sin(static_cast<float>(i) * 1.7f) * 0.3f * (1 + t), 0.9f + t * 4.0f,
                      -2.0f + std::cos(static_cast<float>(i) * 2.3f) * 0.3f};
        p.size = 0.4f + t * 1.2f;
        // Fades to nothing at the end of its life, which hides the jump back to the bottom.
        p.color = {0.55f, 0.55f, 0.58f, 0.55f * (1.0f - t)};
        f.particles.push_back(p);
    }
    for (int i = 0; i < 8; ++i) {
        RenderParticle p;
        // Sparks hover around the lamp's position; time sways them along x, while height and depth
        // stay fixed.
        p.position = {6.0f + std::sin(i * 0.8f + time) * 0.5f, 2.6f + std::cos(i * 1.3f) * 0.4f,
                      -4.0f + std::cos(i * 0.8f) * 0.5f};
        p.size = 0.12f;
        p.color = {1.0f, 0.8f, 0.3f, 0.9f};
        f.particles.push_back(p);
    }
    return f;
}

} // namespace tf
