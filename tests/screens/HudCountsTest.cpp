// The play screen shows the targets left once: each form's panel carries the level
// controller's summary and no other label with a count, on a panel styled like the clock's.
#include "support/ShippedContent.h"

#include "platform/core/Entity.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/GameManager.h"

#include <cctype>
#include <functional>

namespace tf {
namespace {

using HudCounts = testsupport::ShippedContent;

bool holdsACount(const std::string& s) {
    if (s.find("Robots") != std::string::npos) return true;
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

TEST_F(HudCounts, EachFormPanelShowsTheSummaryAndNoSecondCopy) {
    loadLevel(3);
    frames(10);
    auto* gm = world().findComponent<GameManager>();
    ASSERT_NE(gm, nullptr);
    const Ref<Text>* summaries[] = {&gm->ingamemissionstatement, &gm->ingamemissionstatement1,
                                    &gm->ingamemissionstatement2};
    Entity* clock = world().findByPath("HUD/Clock Panel");
    ASSERT_NE(clock, nullptr);
    for (int form = 0; form < 3; ++form) {
        Entity* panel = gm->playerUI[form].get();
        ASSERT_NE(panel, nullptr);
        SCOPED_TRACE(panel->path());
        std::vector<Text*> counts;
        std::function<void(Entity&)> walk = [&](Entity& e) {
            if (auto* t = e.getComponent<Text>(); t && holdsACount(t->text)) counts.push_back(t);
            for (Entity* c : e.transform().children()) walk(*c);
        };
        walk(*panel);
        ASSERT_EQ(counts.size(), 1u);
        Text* summary = summaries[form]->get();
        ASSERT_EQ(counts[0], summary);
        EXPECT_EQ(summary->text, "Still Left\nRobots = 2\nCars = 2\nFlying = 0");
        // Styled like the rest of the HUD: the clock's panel, bold white words.
        Entity* back = summary->entity().transform().parent();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getComponent<Image>()->color, clock->getComponent<Image>()->color);
        EXPECT_TRUE(summary->bold);
        EXPECT_EQ(summary->color, (Color{1, 1, 1, 1}));
    }
    for (const Ref<Text>* counter : {&gm->robos, &gm->hovers, &gm->flyings, &gm->Hrobos, &gm->Hhovers, &gm->Hflyings,
                                     &gm->Frobos, &gm->Fhovers, &gm->Fflyings})
        EXPECT_EQ(counter->get(), nullptr);
}

} // namespace
} // namespace tf
