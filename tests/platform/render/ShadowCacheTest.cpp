// What the kept shadow map draws again from frame to frame, and where the light's box sits.
#include "platform/render/ShadowCache.h"
#include "platform/render/ShadowCaster.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace tf {
namespace {

// The same side length goes to follow(), begin() and patched(), so the texels worked out in the
// tests are in the units of the cache's patches.
constexpr int kSize = 1024;

// The order of the members matters, since the tests fill them by position: {{20, 0, 20}} is a
// caster of radius 1 with mesh 1, and {{0, 0, 0}, 3.0f} changes only the radius.
struct Caster {
    glm::vec3 at;
    float radius = 1.0f;
    MeshId mesh = 1;
};

class ShadowCacheTest : public testing::Test {
  protected:
    // With the sun straight down, x and z alone decide where a caster lands on the map. follow()
    // has to come first, because frame() and patched() both read the matrix it sets.
    void SetUp() override {
        SunLight sun;
        sun.direction = {0.0f, -1.0f, 0.0f};
        sun.shadowDistance = 40.0f;
        caster.follow(glm::vec3(0.0f), sun, kSize);
    }

    /// One frame of `casters`; true when the whole map is to be drawn.
    bool frame(const std::vector<Caster>& casters, bool stale = false) {
        // The cache compares whole frames, so every caster is added between begin() and finish().
        // The key is made from mesh and transform, so a caster that moves arrives under a new key
        // while its old one goes missing.
        cache.begin(caster.viewProj(), kSize, stale);
        for (const Caster& c : casters)
            cache.add(ShadowCache::keyOf(c.mesh, glm::translate(glm::mat4(1.0f), c.at)), c.at, c.radius);
        return cache.finish();
    }

    /// Whether some patch holds the texel under `at`.
    bool patched(const glm::vec3& at) const {
        // There is no divide by w, which holds because a sun's projection is orthographic. Clip -1
        // to 1 becomes texel 0 to 1024, so the middle of the box, clip 0, is texel 512. A patch
        // includes x0 and y0 but not x1 and y1.
        glm::vec4 clip = caster.viewProj() * glm::vec4(at, 1.0f);
        int x = int((clip.x + 1.0f) * 0.5f * kSize), y = int((clip.y + 1.0f) * 0.5f * kSize);
        for (const ShadowCache::Rect& r : cache.patches())
            if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
        return false;
    }

    ShadowCaster caster;
    ShadowCache cache;
};

TEST_F(ShadowCacheTest, OnlyWhatMovedCameOrWentIsDrawnAgain) {
    const std::vector<Caster> start = {{{-20, 0, -20}}, {{20, 0, 20}}, {{0, 0, 0}, 3.0f}};
    EXPECT_TRUE(frame(start)) << "a new map is drawn whole";
    EXPECT_FALSE(frame(start));
    EXPECT_TRUE(cache.patches().empty()) << "nothing changed";

    // Each case is a change from `start`. A moved caster needs both places redrawn, the old one to
    // wipe its shadow and the new one to draw it. The twin has the same key as a caster already
    // there, so it shows only if equal keys are counted.
    struct Case {
        const char* what;
        std::vector<Caster> next;
        std::vector<glm::vec3> redrawn, kept;
    } cases[] = {
        {"one moved", {{{-20, 0, -20}}, {{25, 0, 20}}, {{0, 0, 0}, 3.0f}}, {{20, 0, 20}, {25, 0, 20}}, {{-20, 0, -20}, {0, 0, 0}}},
        {"one went", {{{-20, 0, -20}}, {{0, 0, 0}, 3.0f}}, {{20, 0, 20}}, {{-20, 0, -20}, {0, 0, 0}}},
        {"one came", {{{-20, 0, -20}}, {{20, 0, 20}}, {{0, 0, 0}, 3.0f}, {{-20, 0, 20}}}, {{-20, 0, 20}}, {{-20, 0, -20}, {20, 0, 20}}},
        {"a twin came", {{{-20, 0, -20}}, {{-20, 0, -20}}, {{20, 0, 20}}, {{0, 0, 0}, 3.0f}}, {{-20, 0, -20}}, {{20, 0, 20}}},
        {"another mesh in the same place", {{{-20, 0, -20}, 1.0f, 2}, {{20, 0, 20}}, {{0, 0, 0}, 3.0f}}, {{-20, 0, -20}}, {{20, 0, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(frame(c.next));
        for (const glm::vec3& p : c.redrawn)
            EXPECT_TRUE(patched(p)) << p.x << " " << p.z;
        for (const glm::vec3& p : c.kept)
            EXPECT_FALSE(patched(p)) << p.x << " " << p.z;
        // Going back to `start` makes the next case differ from `start` and not from the case
        // before it.
        frame(start); // back as it was (patches again), then still
        EXPECT_FALSE(frame(start));
        EXPECT_TRUE(cache.patches().empty());
    }
    // The casters equal those of the frame before, so only the stale flag, and after it clear(),
    // can bring about a whole draw.
    EXPECT_TRUE(frame(start, true)) << "placed afresh";
    cache.clear();
    EXPECT_TRUE(frame(start)) << "forgotten";
}

TEST_F(ShadowCacheTest, ManyChangesAreFewPatchesAndMostOfTheMapIsDrawnWhole) {
    std::vector<Caster> spread, moved;
    for (int i = 0; i < 30; ++i) {
        // A grid of six columns and five rows, 12 apart: i = 8 is column 2, row 1, so x = -6 and z
        // = -12. The integer division i / 6 picks the row.
        glm::vec3 at(float(i % 6) * 12.0f - 30.0f, 0.0f, float(i / 6) * 12.0f - 24.0f);
        spread.push_back({at, 0.5f});
        moved.push_back({at + glm::vec3(0.5f, 0.0f, 0.0f), 0.5f});
    }
    frame(spread);
    ASSERT_FALSE(frame(moved));
    const auto& patches = cache.patches();
    EXPECT_LE(int(patches.size()), ShadowCache::kMostPatches);
    for (size_t i = 0; i < patches.size(); ++i)
        for (size_t j = i + 1; j < patches.size(); ++j) {
            // Patches that only share an edge do not overlap, since the upper bounds are
            // exclusive; hence the strict comparisons.
            const auto &a = patches[i], &b = patches[j];
            EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1) << "patches overlap";
        }
    for (const Caster& c : spread)
        EXPECT_TRUE(patched(c.at));
    for (const Caster& c : moved)
        EXPECT_TRUE(patched(c.at));

    // A caster as wide as the covered region changes more than the share worth patching.
    std::vector<Caster> big = {{{0, 0, 0}, 40.0f}};
    // This frame only gives the next one something to differ from, so its result is not looked at.
    frame(big);
    big[0].at.x = 1.0f;
    EXPECT_TRUE(frame(big));
}

TEST(ShadowCaster, TheBoxStaysWhileTheCameraIsWithinTheMarginOrTheSunTheSame) {
    SunLight sun;
    sun.shadowDistance = 40.0f;
    ShadowCaster c;
    ASSERT_TRUE(c.follow({0, 2, 0}, sun, 2048));
    const glm::mat4 first = c.viewProj();
    // The box must still reach the full shadow distance when the camera has drifted to the edge of
    // the margin.
    EXPECT_GE(c.radius, 40.0f * (1.0f + ShadowCaster::kMargin));
    EXPECT_NEAR(c.texelSize(), 2.0f * c.radius / 2048.0f, 1e-4f);
    const float margin = 40.0f * ShadowCaster::kMargin;
    EXPECT_FALSE(c.follow({margin * 0.9f, 2, 0}, sun, 2048));
    // The matrix must be exactly equal, not just near: a kept map is only right for the matrix it
    // was drawn with.
    EXPECT_EQ(c.viewProj(), first);
    EXPECT_TRUE(c.follow({margin * 1.1f, 2, 0}, sun, 2048)) << "moved past the margin";
    // The same spot asked for again gives false, so the box was placed around the new camera
    // position. From here on each call that expects true changes one input, which must be the
    // cause.
    EXPECT_FALSE(c.follow({margin * 1.1f, 2, 0}, sun, 2048));
    EXPECT_TRUE(c.follow({margin * 1.1f, 2, 0}, sun, 1024)) << "another map size";
    sun.direction = {0.3f, -1.0f, 0.0f};
    EXPECT_TRUE(c.follow({margin * 1.1f, 2, 0}, sun, 1024)) << "another sun";
    sun.shadowDistance = 60.0f;
    EXPECT_TRUE(c.follow({margin * 1.1f, 2, 0}, sun, 1024)) << "another distance";
}

} // namespace
} // namespace tf
