// The loading scene shows its bar filling at a reader's pace and then hands over to the
// scene it loads, at a frame that depends on the frames alone.
#include "app/GameHost.h"
#include "platform/ui/Image.h"
#include "platform/ui/LoadingScreen.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(LoadingScene, TheBarFillsAndTheHomeSceneFollowsAtTheSameFrameEveryRun) {
    auto handOver = [](std::vector<float>* fills) {
        HostConfig config;
        config.contentDir = std::filesystem::path(TRIFORM_SOURCE_DIR) / "content";
        std::string error;
        auto host = GameHost::create(config, nullptr, error);
        EXPECT_TRUE(host) << error;
        if (!host) return -1;
        EXPECT_EQ(host->scenes->loadNow(2), "");
        for (int frame = 1; frame <= 300; ++frame) {
            host->run(1, 1 / 60.0f);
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
