// Both air-defence ranges lead back home: their Home button and the back key (Escape) load
// the home scene, at normal speed even from slow motion.
#include "support/ShippedContent.h"

#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/UiSystem.h"

namespace tf {
namespace {

using RangeWayBack = testsupport::ShippedContent;

TEST_F(RangeWayBack, HomeButtonAndEscapeLoadTheHomeSceneFromEitherRange) {
    for (const char* range : {"Example Scene", "Example1 Scene"}) {
        for (bool escape : {false, true}) {
            SCOPED_TRACE(std::string(range) + (escape ? ", Escape" : ", Home button"));
            const int index = host->scenes->project().sceneByName(range);
            loadScene(index);
            frame();
            ASSERT_EQ(host->scenes->activeIndex(), index);
            world().time().setTimeScale(0.2f); // slow motion on
            if (escape) {
                world().input()->keyEvent(Key::Escape, true);
            } else {
                std::string why;
                ASSERT_TRUE(UiSystem::click(world(), "HUD/Home", &why)) << why;
            }
            frame();
            if (escape) world().input()->keyEvent(Key::Escape, false);
            frame();
            EXPECT_EQ(host->scenes->activeIndex(), 0);
            EXPECT_FLOAT_EQ(world().time().timeScale(), 1.f);
        }
    }
}

} // namespace
} // namespace tf
