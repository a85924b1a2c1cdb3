// The order the camera passes draw in: nearest first, so that hidden pixels are not shaded.
#include "platform/render/DrawBatcher.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(DrawBatcher, NearestFirstOrdersBatchesAndTheirMembersByDistance) {
    MeshLibrary meshes;
    const MeshId box = meshes.box(), ball = meshes.sphere();
    auto at = [](MeshId mesh, MaterialId material, float z) {
        return DrawItem{mesh, material, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, z})};
    };
    // In scene order: a far box, a near ball, a box between them.
    const std::vector<DrawItem> items = {at(box, 1, -30.0f), at(ball, 1, -3.0f), at(box, 1, -10.0f)};
    const Frustum all = Frustum::fromMatrix(glm::ortho(-100.0f, 100.0f, -100.0f, 100.0f, -100.0f, 100.0f));
    DrawBatcher batcher;

    batcher.build(items, all, meshes, {});
    ASSERT_EQ(batcher.batches().size(), 2u);
    EXPECT_EQ(batcher.batches()[0].mesh, box) << "by mesh and material alone";
    EXPECT_EQ(batcher.matrices()[0][3].z, -30.0f) << "members in scene order";

    DrawBatcher::Options near;
    near.nearFirst = true;
    batcher.build(items, all, meshes, near);
    ASSERT_EQ(batcher.batches().size(), 2u) << "still one draw per pair";
    EXPECT_EQ(batcher.batches()[0].mesh, ball) << "the ball 3 m off is the nearest thing";
    const DrawBatch& boxes = batcher.batches()[1];
    ASSERT_EQ(boxes.count, 2u);
    EXPECT_EQ(batcher.matrices()[boxes.first][3].z, -10.0f);
    EXPECT_EQ(batcher.matrices()[boxes.first + 1][3].z, -30.0f);
}

} // namespace
} // namespace tf
