// The loading scene shows its bar filling at a reader's pace and then hands over to the
// scene it loads, at a frame that depends on the frames alone.
#include "platform/ui/Image.h"
#include "platform/ui/LoadingScreen.h"
#include "platform/ui/Text.h"
#include "support/SceneHarness.h"

namespace tf {
namespace {

using LoadingScene = testsupport::SceneHarness;

TEST_F(LoadingScene, TheBarFillsAndTheHomeSceneFollowsAtTheSameFrameEveryRun) {
    step = 1 / 60.0f;
    auto handOver = [this](std::vector<float>* fills) {
        makeHost(); // a fresh host each time
        if (!host) return -1;
        EXPECT_EQ(host->scenes->loadNow(2), "");
        for (int frame = 1; frame <= 300; ++frame) {
            frames(1);
            if (host->scenes->activeIndex() != 2) return frame;
            Entity* bar = host->world.findByPath("Canvas/Bar Frame/Bar");
            Entity* label = host->world.findByPath("Canvas/Label");
            if (!bar || !label) return -1;
            fills->push_back(bar->getComponent<Image>()->fillAmount);
            EXPECT_EQ(label->getComponent<Text>()->text.rfind("Loading... ", 0), 0u);
        }
        return -1;
    };
    std::vector<float> fills, again;
    int first = handOver(&fills);
    EXPECT_EQ(handOver(&again), first) << "the hand-over frame must not depend on the machine";
    // Shown for at least its 1.2 s: the bar never goes back and ends full.
    EXPECT_GE(first, 72);
    EXPECT_LT(first, 90);
    ASSERT_FALSE(fills.empty());
    for (size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]);
    EXPECT_FLOAT_EQ(fills.back(), 1.0f);
}

} // namespace
} // namespace tf
