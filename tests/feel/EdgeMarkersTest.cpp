// The edge markers keep off what a player taps: at every window shape, with the touch
// controls showing, no marker (its arrow or its distance) meets a button or a touch control,
// wherever round the player the target stands, and no two arrows meet.
#include "LevelFixture.h"

#include "platform/core/Entity.h"
#include "platform/ui/Button.h"
#include "platform/ui/TouchControls.h"
#include "platform/ui/UiSystem.h"
#include "player/KeepClear.h"
#include "player/TargetMarkers.h"
#include "support/ScreenRects.h"

#include <string>

namespace tf {
namespace {

using testsupport::meets;
using testsupport::show;

TEST(KeepClear, AMarkerSlidesAlongItsEdgeToTheNearestClearPlace) {
    const UiRect foot{-10, -10, 20, 20};
    const vec2 screen{1000, 600};
    const std::vector<UiRect> column{{900, 200, 80, 200}}; // a column of buttons at the right edge
    struct Case {
        const char* what;
        vec2 at;
        bool alongY;
        vec2 expected;
    } cases[] = {
        {"already clear", {950, 100}, true, {950, 100}},
        {"in its upper half: slides up past it", {950, 250}, true, {950, 200 - 2 - 10}},
        {"in its lower half: slides down past it", {950, 380}, true, {950, 400 + 2 + 10}},
        {"on the top edge beside it: stays", {500, 20}, false, {500, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hud::clearOf(c.at, foot, column, c.alongY, 30, 570, screen, 2), c.expected) << c.what;
    // Where the edge has no room past it, the marker comes in from the edge instead.
    const std::vector<UiRect> wall{{900, 0, 80, 600}};
    EXPECT_EQ(hud::clearOf({950, 300}, foot, wall, true, 30, 570, screen, 2), vec2(900 - 2 - 10, 300));
    // ... and past a second control that stands in the way there.
    const std::vector<UiRect> two{{900, 0, 80, 600}, {850, 250, 40, 100}};
    EXPECT_EQ(hud::clearOf({950, 300}, foot, two, true, 30, 570, screen, 2), vec2(850 - 2 - 10, 300));
}

class EdgeMarkers : public testsupport::LevelFixture {};

TEST_F(EdgeMarkers, KeepOffTheButtonsAndTouchControlsAtEveryWindowShape) {
    ASSERT_NO_FATAL_FAILURE(startLevel(1));
    calmEnemies();
    Entity* target = enemy(0);
    ASSERT_NE(target, nullptr);
    auto* markers = world().findComponent<TargetMarkers>();
    ASSERT_NE(markers, nullptr);
    for (TouchControls* t : world().findComponents<TouchControls>()) t->setTouchUsed(true);
    int onTheRight = 0;
    for (vec2 screen : {vec2{800, 600}, vec2{1280, 720}, vec2{2340, 1080}, vec2{720, 1280}}) {
        world().app().setScreenSize(screen.x, screen.y);
        const std::string size = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        for (int bearing = 0; bearing < 360; bearing += 10) {
            const float b = glm::radians(float(bearing));
            const vec3 from = robot->transform().position();
            place(*target, from + vec3(std::sin(b), 0.5f, std::cos(b)) * 25.0f, 0);
            frame();
            frame();
            std::vector<UiRect> controls;
            hud::controlRects(world(), screen, controls);
            ASSERT_FALSE(controls.empty());
            std::vector<UiRect> arrows;
            for (Entity* e : markers->entity().transform().children()) {
                if (!e->activeInHierarchy() || (e->name() != "Edge Marker" && e->name() != "Edge Distance")) continue;
                const UiRect r = UiSystem::screenRect(*e, screen);
                if (e->name() == "Edge Marker") {
                    if (r.center().x > screen.x * 0.8f) ++onTheRight;
                    for (const UiRect& a : arrows)
                        EXPECT_FALSE(meets(r, a)) << size << ", bearing " << bearing << ": two arrows meet at " << show(r);
                    arrows.push_back(r);
                }
                for (const UiRect& c : controls)
                    EXPECT_FALSE(meets(r, c)) << size << ", bearing " << bearing << ": " << e->name() << " "
                                              << show(r) << " meets a control at " << show(c);
            }
        }
    }
    EXPECT_GT(onTheRight, 10) << "the markers stood by the buttons' edge often enough to show it";
}

} // namespace
} // namespace tf
