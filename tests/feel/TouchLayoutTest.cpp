// The round touch controls of every form's panel keep apart at every window shape: no two
// meet, none leaves the screen, none meets one of the HUD's buttons. The wide layouts stay
// where they always were, and a tall window keeps the 4:3 spacing across its bottom.
#include "LevelFixture.h"

#include "platform/core/Entity.h"
#include "platform/ui/TouchControls.h"
#include "player/KeepClear.h"
#include "support/ScreenRects.h"

#include <algorithm>
#include <string>

namespace tf {
namespace {

using testsupport::show;

// Whether a round control reaches into a rectangle.
bool touches(const TouchVisual::Round& c, const UiRect& r) {
    const vec2 nearest = glm::clamp(c.centre, vec2(r.x, r.y), vec2(r.x + r.width, r.y + r.height));
    return glm::length(c.centre - nearest) < c.radius;
}

class TouchLayout : public testsupport::LevelFixture {};

TEST_F(TouchLayout, ControlsKeepApartAndOnScreenAtEveryWindowShape) {
    ASSERT_NO_FATAL_FAILURE(startLevel(1));
    std::vector<TouchControls*> panels = world().findComponents<TouchControls>(true);
    ASSERT_EQ(panels.size(), 3u) << "the robot's, the car's and the flyer's panels";
    for (vec2 screen : {vec2{800, 600}, vec2{1280, 720}, vec2{844, 390}, vec2{2340, 1080}, vec2{720, 1280},
                        vec2{390, 844}, vec2{1080, 2340}}) {
        world().app().setScreenSize(screen.x, screen.y);
        for (TouchControls* shown : panels) {
            for (TouchControls* t : panels) {
                t->entity().setActive(t == shown);
                t->setTouchUsed(false);
            }
            const std::string where = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)) + ", " +
                                      shown->entity().name();
            std::vector<UiRect> hudButtons; // with the touch controls hidden: the buttons alone
            hud::controlRects(world(), screen, hudButtons);
            ASSERT_FALSE(hudButtons.empty()) << where;
            const TouchVisual v = shown->visual(screen);
            std::vector<TouchVisual::Round> rounds{v.base};
            rounds.insert(rounds.end(), v.buttons.begin(), v.buttons.end());
            for (size_t i = 0; i < rounds.size(); ++i) {
                const auto& a = rounds[i];
                const std::string name = where + ": " + (i == 0 ? "the joystick" : a.label);
                EXPECT_GE(a.centre.x - a.radius, 0) << name << " leaves the screen";
                EXPECT_GE(a.centre.y - a.radius, 0) << name << " leaves the screen";
                EXPECT_LE(a.centre.x + a.radius, screen.x) << name << " leaves the screen";
                EXPECT_LE(a.centre.y + a.radius, screen.y) << name << " leaves the screen";
                for (size_t j = i + 1; j < rounds.size(); ++j)
                    EXPECT_GE(glm::length(a.centre - rounds[j].centre), a.radius + rounds[j].radius)
                        << name << " meets " << (j == 0 ? "the joystick" : rounds[j].label);
                for (const UiRect& r : hudButtons)
                    EXPECT_FALSE(touches(a, r)) << name << " meets a button at " << show(r);
            }
        }
    }
}

TEST(TouchControlsLayout, WideScreensKeepTheirPlacesAndTallOnesTheFourByThreeSpacing) {
    TouchControls t;
    t.buttons = {{"Jump", "Jump", {0.6f, 0.86f}, 0.07f}};
    struct Case {
        vec2 screen;
        vec2 stick;
        float stickRadius;
        vec2 jump;
        float jumpRadius;
    };
    // 16:9 and wider, and 4:3: fractions of the screen, radii of its height. Taller: a band as
    // wide as the screen and 3/4 of that high, at its bottom.
    for (const Case& c : {Case{{1280, 720}, {192, 518.4f}, 86.4f, {768, 619.2f}, 50.4f},
                          Case{{844, 390}, {126.6f, 280.8f}, 46.8f, {506.4f, 335.4f}, 27.3f},
                          Case{{800, 600}, {120, 432}, 72, {480, 516}, 42},
                          Case{{720, 1280}, {108, 740 + 388.8f}, 64.8f, {432, 740 + 464.4f}, 37.8f}}) {
        const TouchVisual v = t.visual(c.screen);
        const std::string size = std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y));
        EXPECT_NEAR(v.base.centre.x, c.stick.x, 0.01f) << size;
        EXPECT_NEAR(v.base.centre.y, c.stick.y, 0.01f) << size;
        EXPECT_NEAR(v.base.radius, c.stickRadius, 0.01f) << size;
        EXPECT_NEAR(v.buttons[0].centre.x, c.jump.x, 0.01f) << size;
        EXPECT_NEAR(v.buttons[0].centre.y, c.jump.y, 0.01f) << size;
        EXPECT_NEAR(v.buttons[0].radius, c.jumpRadius, 0.01f) << size;
    }
}

} // namespace
} // namespace tf
