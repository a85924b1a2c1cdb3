/*
 * Checks baking a walkable mesh from triangles, asking it for points and paths, and finding
 * earlier bakes again. The query tests share the arena scene, while the bake and geometry tests
 * look at refused input and its messages. The cache tests use a fixture, because the cache
 * directory, shipped folders and memory cache are set on NavMesh itself and outlive a single test.
 * They tell where a mesh came from by the result's source and by how far bakeCount has moved.
 */
#include "platform/core/Log.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavTestScene.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace tf {
namespace {

using namespace navtest;

TEST(NavMesh, NearestPointFindsTheGroundOnlyInsideTheSearchBox) {
    const NavMesh& mesh = arena();
    // The point hangs 1.5 m above the floor, within the 2 m box, so the hit lies straight below
    // it. Height gets a wider tolerance than x and z because the mesh need not lie exactly on the
    // floor.
    NavPoint hit = mesh.nearestPoint(vec3(3.f, 1.5f, -7.f), 2.f);
    ASSERT_TRUE(hit.found);
    EXPECT_NEAR(hit.point.x, 3.f, 0.01f);
    EXPECT_NEAR(hit.point.z, -7.f, 0.01f);
    EXPECT_NEAR(hit.point.y, 0.f, 0.25f);

    // Inside the wall the nearest mesh lies beside it, past the agent radius.
    NavPoint beside = mesh.nearestPoint(vec3(0.f, 0.f, 0.f), 2.f);
    ASSERT_TRUE(beside.found);
    EXPECT_GE(std::abs(beside.point.z), kWallHalfZ + 0.4f);

    EXPECT_FALSE(mesh.nearestPoint(vec3(3.f, 1.5f, -7.f), 1.f).found); // 1.5 m above, box 1 m
    EXPECT_FALSE(mesh.nearestPoint(kFarAway, 10.f).found);
    // A negative box, a NaN position and a mesh that was never baked all answer "not found".
    EXPECT_FALSE(mesh.nearestPoint(vec3(0.f), -1.f).found);
    EXPECT_FALSE(mesh.nearestPoint(vec3(NAN, 0.f, 0.f), 5.f).found);
    EXPECT_FALSE(NavMesh().nearestPoint(vec3(0.f), 5.f).found);
}

TEST(NavMesh, FindPathGoesAroundTheWall) {
    NavPath path = arena().findPath(vec3(0.f, 0.f, -8.f), vec3(0.f, 0.f, 8.f));
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    // A straight line would have two corners, its ends; going round the wall takes at least one
    // more.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().z, -8.f, 0.01f);
    EXPECT_NEAR(path.corners.back().z, 8.f, 0.01f);
    float length = 0.f;
    for (size_t i = 1; i < path.corners.size(); ++i) {
        length += glm::distance(path.corners[i - 1], path.corners[i]);
        // The two ends are at x = 0, level with the middle of the wall, so only the corners
        // between them are checked.
        if (i + 1 < path.corners.size())
            EXPECT_GE(std::abs(path.corners[i].x), kWallHalfX) << "corner " << i << " cuts the wall";
    }
    // Bending 5.5 m to the side makes each half sqrt(30.25 + 64), about 9.7 m. Twice that less 0.5
    // m of slack is about 18.9 m, well above the 16 m of a path straight through the wall.
    EXPECT_GT(length, 2.f * std::sqrt(5.5f * 5.5f + 8.f * 8.f) - 0.5f);
}

TEST(NavMesh, FindPathStatusForPointsOffOrOutOfReach) {
    struct Case {
        const char* name;
        vec3 to;
        NavPathStatus status;
    };
    const Case cases[] = {
        {"on an island", kIsland, NavPathStatus::Partial},
        {"on top of a tall block", kBlockTop, NavPathStatus::Partial},
        {"inside the wall", vec3(0.f, 1.f, 0.f), NavPathStatus::Partial},
        {"far off any mesh", kFarAway, NavPathStatus::Invalid},
        {"high above the ground", vec3(-10.f, 40.f, -10.f), NavPathStatus::Invalid},
    };
    // A goal that cannot be reached but has mesh near it gives Partial, with corners leading over
    // the ground the agent can walk. A goal with no mesh near it gives Invalid and no corners.
    for (const Case& c : cases) {
        NavPath path = arena().findPath(vec3(-10.f, 0.f, -10.f), c.to);
        EXPECT_EQ(path.status, c.status) << c.name;
        if (c.status == NavPathStatus::Partial) {
            // Has to stop the test on failure, as back() on an empty list is undefined.
            ASSERT_FALSE(path.corners.empty()) << c.name;
            EXPECT_LT(path.corners.back().y, 0.5f) << c.name << ": ends on the reachable ground";
        } else {
            EXPECT_TRUE(path.corners.empty()) << c.name;
        }
    }
    // A start far from any mesh is as invalid as such a goal.
    EXPECT_EQ(arena().findPath(kFarAway, vec3(0.f, 0.f, -8.f)).status, NavPathStatus::Invalid);
}

TEST(NavMesh, BakeRefusesBadInputWithAReason) {
    // Each of these settings breaks one value and leaves the others at their defaults, so the
    // error can be tied to that value.
    NavBuildSettings bad;
    bad.agentRadius = 0.f;
    NavBuildSettings steep;
    steep.maxSlopeDegrees = 90.f;
    NavBuildSettings nanCells;
    nanCells.cellSize = NAN;
    NavGeometry tooSteep; // a 60 degree ramp: nothing to stand on
    tooSteep.addPlane(glm::rotate(mat4(1), glm::radians(60.f), vec3(1, 0, 0)), vec2(10.f, 10.f));
    // One flat plane is enough here: the limit is on cells, which grow with the area covered.
    NavGeometry huge;
    huge.addPlane(mat4(1), vec2(5000.f, 5000.f));

    struct Case {
        const char* name;
        NavGeometry geometry;
        NavBuildSettings settings;
        const char* error;
    };
    const Case cases[] = {
        {"zero radius", arenaGeometry(), bad, "agent radius"},
        {"vertical slope", arenaGeometry(), steep, "max slope"},
        {"NaN cell size", arenaGeometry(), nanCells, "cell size"},
        {"no triangles", NavGeometry(), NavBuildSettings{}, "no triangles"},
        {"nothing walkable", tooSteep, NavBuildSettings{}, "walkable"},
        {"too many cells", huge, NavBuildSettings{}, "raise the cell size"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so a message from an earlier one cannot satisfy the log check.
        LogCapture log;
        NavBakeResult r = NavMesh::bake(c.geometry, c.settings);
        EXPECT_FALSE(r.ok()) << c.name;
        // Looks for a key phrase rather than the full text. The reason has to reach both the
        // caller, in the result, and the log.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
        EXPECT_TRUE(log.contains(c.error)) << c.name;
    }
}

TEST(NavGeometry, RejectsBrokenSourcesAndKeepsMirroredFloorsWalkable) {
    NavGeometry g;
    const vec3 tri[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    // Three vertices have indices 0 to 2, so 3 is one past the end.
    const uint32_t outOfRange[] = {0, 1, 3};
    // Two indices do not make up a triangle.
    const uint32_t notTriangles[] = {0, 1};
    const vec3 nanTri[] = {{0, 0, 0}, {0, NAN, 1}, {1, 0, 0}};
    const uint32_t ok[] = {0, 1, 2};
    LogCapture log;
    EXPECT_FALSE(g.add(tri, outOfRange));
    EXPECT_FALSE(g.add(tri, notTriangles));
    EXPECT_FALSE(g.add(nanTri, ok));
    // A refused source must leave nothing behind, not even its valid vertices. The bake below
    // relies on that, as it uses the same geometry.
    EXPECT_TRUE(g.empty());
    EXPECT_EQ(log.count("NavGeometry: skipped"), 3);

    // A mirroring transform must not turn the floor upside down (unwalkable).
    g.addPlane(glm::scale(mat4(1), vec3(-1.f, 1.f, 1.f)), vec2(10.f, 10.f));
    NavBakeResult r = NavMesh::bake(g, NavBuildSettings{});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.mesh.nearestPoint(vec3(2.f, 0.f, 2.f), 0.5f).found);
}

// Gives each test its own cache directory and an empty memory cache, with helpers to inspect what
// was written.
class NavMeshCacheTest : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = tmp_.path / "cache"; // made by the first bake
        // Without this, a mesh baked by an earlier test could answer from memory and no file would
        // be written.
        NavMesh::clearMemoryCache();
        NavMesh::setCacheDirectory(dir_);
    }
    // Resets the settings that hold for the whole process, including those that only some tests
    // change, so later tests do not use this fixture's directory.
    void TearDown() override {
        NavMesh::setCacheDirectory({});
        NavMesh::setShippedDirectories({});
        NavMesh::setMemoryCacheEnabled(true);
    }
    // Returns the one file in the cache directory and fails the test if there are more or none. It
    // uses EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a
    // value, hence the empty path as a fallback.
    std::filesystem::path onlyFile() const {
        std::vector<std::filesystem::path> files;
        for (auto& e : std::filesystem::directory_iterator(dir_))
            files.push_back(e.path());
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? std::filesystem::path() : files[0];
    }
    testsupport::TempDir tmp_{"triform-navcache"};
    std::filesystem::path dir_;
};

TEST_F(NavMeshCacheTest, HitsInMemoryThenOnDiskWithoutRebaking) {
    const NavGeometry g = arenaGeometry();
    // The count runs on across tests, so only the difference from this starting value means
    // anything.
    uint64_t bakes = NavMesh::bakeCount();
    NavBakeResult first = NavMesh::bake(g, NavBuildSettings{});
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.source, NavBakeSource::Baked);
    EXPECT_EQ(NavMesh::bakeCount(), bakes + 1);
    char name[32];
    // The file name is the input hash in 16 hex digits, padded with zeros. With the extension that
    // is 24 characters, which fits the buffer with its terminator. The cast matches the argument
    // to %llx whatever type uint64_t is.
    std::snprintf(name, sizeof name, "%016llx.navmesh", (unsigned long long)NavMesh::inputHash(g, {}));
    EXPECT_EQ(onlyFile().filename().string(), name);

    NavBakeResult again = NavMesh::bake(g, NavBuildSettings{});
    EXPECT_EQ(again.source, NavBakeSource::MemoryCache);
    // A memory hit hands back the same mesh. After the memory cache is cleared, the disk copy is a
    // separate mesh with equal content, so sameAs fails there while the content hashes agree.
    EXPECT_TRUE(again.mesh.sameAs(first.mesh));

    NavMesh::clearMemoryCache();
    NavBakeResult loaded = NavMesh::bake(g, NavBuildSettings{});
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.source, NavBakeSource::DiskCache);
    EXPECT_FALSE(loaded.mesh.sameAs(first.mesh));
    EXPECT_EQ(loaded.mesh.contentHash(), first.mesh.contentHash());
    EXPECT_EQ(loaded.mesh.findPath(vec3(0, 0, -8), vec3(0, 0, 8)).corners.size(),
              first.mesh.findPath(vec3(0, 0, -8), vec3(0, 0, 8)).corners.size());
    EXPECT_EQ(NavMesh::bakeCount(), bakes + 1);

    // Other settings are other inputs.
    NavBuildSettings wider;
    wider.agentRadius = 0.8f;
    // The settings are part of the hash, so a wider agent cannot be given the mesh baked for a
    // narrower one.
    EXPECT_NE(NavMesh::inputHash(g, wider), NavMesh::inputHash(g, NavBuildSettings{}));
    EXPECT_EQ(NavMesh::bake(g, wider).source, NavBakeSource::Baked);
    EXPECT_EQ(NavMesh::bakeCount(), bakes + 2);
}

TEST_F(NavMeshCacheTest, ShippedFoldersAnswerBeforeTheCacheAndAreNeverWritten) {
    const NavGeometry g = arenaGeometry();
    // Baked only to get a valid file, which is then moved to play the shipped mesh.
    ASSERT_TRUE(NavMesh::bake(g, NavBuildSettings{}).ok());
    const std::filesystem::path shippedDir = dir_.string() + "_shipped";
    std::filesystem::remove_all(shippedDir);
    std::filesystem::create_directories(shippedDir);
    // Both calls to onlyFile are evaluated before the rename runs, so they see the same file.
    // Afterwards the cache directory is empty.
    std::filesystem::rename(onlyFile(), shippedDir / onlyFile().filename());
    const std::filesystem::path missing = dir_.string() + "_none";
    // The first folder does not exist and must be passed over without hiding the second.
    NavMesh::setShippedDirectories({missing, shippedDir});

    NavMesh::clearMemoryCache();
    uint64_t bakes = NavMesh::bakeCount();
    NavBakeResult r = NavMesh::bake(g, NavBuildSettings{});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.source, NavBakeSource::Shipped);
    EXPECT_EQ(NavMesh::bakeCount(), bakes);
    EXPECT_TRUE(std::filesystem::is_empty(dir_)) << "a shipped mesh is not copied into the cache";

    // Other inputs miss the shipped folder and bake into the cache as before.
    NavBuildSettings wider;
    wider.agentRadius = 0.8f;
    EXPECT_EQ(NavMesh::bake(g, wider).source, NavBakeSource::Baked);
    // Still one file: the wider mesh went to the cache directory. A default directory_iterator
    // serves as the end.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shippedDir), {}), 1);

    // A damaged shipped mesh is skipped for the cache's own copy, or rebaked.
    const std::filesystem::path shipped = *std::filesystem::directory_iterator(shippedDir);
    // Cutting the file short leaves its name, and so its hash, intact, so it is still found and
    // has to be refused for its content.
    std::filesystem::resize_file(shipped, 40);
    NavMesh::clearMemoryCache();
    LogCapture log;
    // The cache directory holds just the wider mesh at this point, so nothing matches and a bake
    // is needed. That bake writes the copy that the disk lookup below finds.
    EXPECT_EQ(NavMesh::bake(g, NavBuildSettings{}).source, NavBakeSource::Baked);
    EXPECT_EQ(log.count("ignoring cache file"), 1);
    NavMesh::clearMemoryCache();
    EXPECT_EQ(NavMesh::bake(g, NavBuildSettings{}).source, NavBakeSource::DiskCache);
    EXPECT_EQ(std::filesystem::file_size(shipped), 40u) << "a shipped folder is only read";

    std::filesystem::remove_all(shippedDir);
}

TEST_F(NavMeshCacheTest, DamagedCacheFileIsIgnoredAndRebuilt) {
    const NavGeometry g = arenaGeometry();
    ASSERT_TRUE(NavMesh::bake(g, NavBuildSettings{}).ok());
    const std::filesystem::path file = onlyFile();
    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Makes sure there is enough data for the cuts and the flip below to damage a real file.
    ASSERT_GT(good.size(), 200u);

    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string flipped = good;
    // XOR with a nonzero value is sure to change the byte.
    flipped[flipped.size() / 2] ^= 0x5a;
    std::string badHeader = good;
    badHeader[0] = 'X';
    const Case cases[] = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() - 7)},
        {"flipped byte", flipped},
        {"foreign header", badHeader},
        {"trailing bytes", good + "extra"},
    };
    for (const Case& c : cases) {
        {
            // The inner block closes the stream, so the bytes are on file before the bake opens
            // it.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        // A mesh left in memory would answer first, and the damaged file would not be looked at.
        NavMesh::clearMemoryCache();
        uint64_t bakes = NavMesh::bakeCount();
        LogCapture log;
        NavBakeResult r = NavMesh::bake(g, NavBuildSettings{});
        ASSERT_TRUE(r.ok()) << c.name;
        EXPECT_EQ(r.source, NavBakeSource::Baked) << c.name;
        // Damage costs one extra bake and one warning, but the caller still gets a good mesh.
        EXPECT_EQ(NavMesh::bakeCount(), bakes + 1) << c.name;
        EXPECT_EQ(log.count("ignoring cache file"), 1) << c.name;

        // Clearing memory again forces a read from disk, which shows that the rebake replaced the
        // damaged file.
        NavMesh::clearMemoryCache();
        EXPECT_EQ(NavMesh::bake(g, NavBuildSettings{}).source, NavBakeSource::DiskCache)
            << c.name << ": rewritten";
    }
}

TEST_F(NavMeshCacheTest, BakingIsDeterministicWithTheCacheOff) {
    NavMesh::setCacheDirectory({});
    // Both caches have to be off, or the second bake would return the first one's mesh and prove
    // nothing.
    NavMesh::setMemoryCacheEnabled(false);
    const NavGeometry g = arenaGeometry();
    uint64_t bakes = NavMesh::bakeCount();
    NavBakeResult a = NavMesh::bake(g, NavBuildSettings{});
    NavBakeResult b = NavMesh::bake(g, NavBuildSettings{});
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(NavMesh::bakeCount(), bakes + 2);
    // Two separate meshes with equal content: the same input gives the same result, which is what
    // lets a stored mesh stand in for a new bake.
    EXPECT_FALSE(a.mesh.sameAs(b.mesh));
    EXPECT_EQ(a.mesh.contentHash(), b.mesh.contentHash());
    EXPECT_EQ(a.mesh.inputHash(), NavMesh::inputHash(g, NavBuildSettings{}));
    // Two empty meshes would match as well, so this makes sure there was something to compare.
    EXPECT_GT(a.mesh.polygonCount(), 0);
}

} // namespace
} // namespace tf
