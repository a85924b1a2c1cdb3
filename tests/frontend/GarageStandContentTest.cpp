// The shipped garage: its stand shows every robot of the gameplay scene, in garage order and
// in that robot's own look, as shapes only (nothing on the stand walks, falls or reads input).
#include "support/ShippedContent.h"

#include "frontend/robotSelection.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/Rigidbody.h"
#include "player/TransformObject.h"

#include <map>

namespace tf {
namespace {

// Every painted shape below an entity, by its path under it.
using Look = std::map<std::string, std::tuple<PrimitiveShape, Color, vec3>>;

void collect(const Entity& e, const std::string& path, Look& out) {
    for (Entity* c : e.transform().children()) {
        const std::string p = path.empty() ? c->name() : path + "/" + c->name();
        if (auto* mesh = c->getComponent<MeshRenderer>(); mesh && !mesh->minimapOnly)
            out[p] = {mesh->mesh, mesh->color, c->transform().localPosition()};
        collect(*c, p, out);
    }
}

int componentsBelow(const Entity& e) {
    int n = int(e.components().size());
    for (Entity* c : e.transform().children()) n += componentsBelow(*c);
    return n;
}

using GarageStandContent = testsupport::ShippedContent;

TEST_F(GarageStandContent, TheStandShowsEveryPlayableRobotInItsOwnLookWithoutItsBody) {
    loadScene(0);
    frame();
    Entity* panel = host->world.findByPath("Canvas/Garage");
    ASSERT_NE(panel, nullptr);
    auto* garage = panel->getComponent<robotSelection>();
    ASSERT_NE(garage, nullptr);
    const size_t prices = garage->robotPrices.size();
    std::vector<Look> stand;
    for (const EntityRef& model : garage->nRobots) {
        ASSERT_TRUE(model.get());
        SCOPED_TRACE(model->path());
        EXPECT_EQ(model->getComponent<Rigidbody>(), nullptr);
        Look look;
        collect(*model.get(), "", look);
        EXPECT_GE(look.size(), 10u);
        // Only renderers: no collider, body, controller or input anywhere on the model.
        EXPECT_EQ(componentsBelow(*model.get()) - int(look.size()), 0) << "more than shapes on the stand";
        stand.push_back(look);
    }

    loadScene(1);
    frame();
    auto* player = host->world.findComponent<TransformObject>();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->Robots.size(), stand.size()) << "one stand model per playable robot";
    ASSERT_EQ(prices, stand.size());
    for (size_t i = 0; i < stand.size(); ++i) {
        SCOPED_TRACE("robot " + std::to_string(i));
        Entity* robot = player->Robots[i].get();
        ASSERT_TRUE(robot);
        Entity* look = robot->transform().find("Look");
        ASSERT_TRUE(look) << robot->path() << " has no Look";
        Look played;
        collect(*look, "", played);
        EXPECT_EQ(played, stand[i]) << "the stand shows another look than " << robot->path();
        if (i > 0) {
            EXPECT_NE(stand[i], stand[i - 1]) << "each robot has its own paint";
        }
    }
}

} // namespace
} // namespace tf
