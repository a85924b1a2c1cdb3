// The menu tells the truth: a locked level says which level to win first, the keyboard's and
// gamepad's focus stays in the open panel, the stand shows the chosen robot whenever the main
// panel is up, and the out-of-cash panel says how much the robot needs.
#include "ScreenHost.h"

#include "frontend/LockedBadge.h"
#include "platform/core/Entity.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace tf {
namespace {

// Drives the menu scene through clicks, focus steps and direct writes to the store, then reads
// back the words, the focused entity or the robot on the stand. Each test starts from the same
// saved progress, with level 2 complete and robot 0 chosen. Time passes only through frame, so the
// timed checks count frames at 60 a second.
const vec2 kScreen{1280, 720};

class MenuTruths : public screentest::ScreenHost {
  protected:
    void SetUp() override {
        ScreenHost::SetUp();
        // Written before the scene loads, so the menu starts up with these values already in the
        // store.
        store->setInt("levelComplete", 2);
        store->setInt("myRobot", 0);
        loadScene(0);
        frame();
    }
    bool under(Entity* e, const std::string& panel) {
        // The panel itself counts as under the panel. A null entity gives false.
        for (Entity* p = find(panel); e; e = e->transform().parent())
            if (e == p) return true;
        return false;
    }
    std::string shownRobot() {
        std::string out;
        // Appends the name of each robot switched on, so two at once would read "Robot 0Robot 1"
        // and none would read as empty. Either fails the comparison with a single name.
        for (const char* r : {"Robot 0", "Robot 1", "Robot 2"})
            if (find(std::string("Garage Stand/") + r)->activeFlag()) out += r;
        return out;
    }
};

TEST_F(MenuTruths, ALockedLevelSaysInPlaceForTwoSecondsWhichLevelToWinFirst) {
    click("Canvas/Panel/Play");
    const std::string badge = "Canvas/Level Select/Window/Grid/Level 5/Lock";
    Text* words = find(badge)->getComponent<Text>();
    ASSERT_EQ(words->text, "LOCKED");
    const UiRect button = UiSystem::screenRect(*find("Canvas/Level Select/Window/Grid/Level 5"), kScreen);
    UiSystem::pointerClick(world(), button.center(), kScreen);
    frame();
    EXPECT_EQ(words->text, LockedBadge::winFirst(2));
    EXPECT_EQ(words->text, "WIN LEVEL 2\nFIRST");
    EXPECT_EQ(store->getInt("currentLevel"), 0) << "nothing starts";
    // With the frame after the click this makes 111 frames, or 1.85 s. The 12 below bring it to
    // 123, or 2.05 s, so the two checks sit on either side of the two seconds.
    frame(110); // 1.85 s
    EXPECT_EQ(words->text, "WIN LEVEL 2\nFIRST");
    frame(12);
    EXPECT_EQ(words->text, "LOCKED");
}

TEST_F(MenuTruths, TabAndThePadMoveTheFocusOnlyInsideTheOpenPanel) {
    // The clicks leave the controls page open over the settings, with the level selection already
    // closed again.
    for (const char* open : {"Canvas/Panel/Play", "Canvas/Level Select/Window/Back", "Canvas/Panel/Settings",
                             "Canvas/Settings/Window/Controls"}) {
        click(open);
    }
    struct Case {
        const char* panel;
        const char* close;
    } cases[] = {{"Canvas/Controls Page", "Canvas/Controls Page/Window/Close"},
                 {"Canvas/Settings", "Canvas/Settings/Window/Close"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        for (int i = 0; i < 12; ++i) {
            // Two steps forward and one back, repeated, so both directions are tried and the focus
            // still advances through the panel.
            Entity* e = i % 3 == 2 ? UiSystem::focusPrevious(world()) : UiSystem::focusNext(world());
            ASSERT_NE(e, nullptr);
            EXPECT_TRUE(under(e, c.panel)) << e->path();
        }
        // Closing the controls page makes the settings the open panel for the next case, so the
        // order of the cases matters.
        click(c.close);
    }
    click("Canvas/Panel/Play");
    for (int i = 0; i < 20; ++i) {
        Entity* e = UiSystem::focusNext(world());
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(under(e, "Canvas/Level Select")) << e->path();
    }
}

TEST_F(MenuTruths, TheStandShowsTheChosenRobotWheneverTheMainPanelIsUp) {
    EXPECT_EQ(shownRobot(), "Robot 0");
    click("Canvas/Panel/Garage");
    // The garage's buttons count from 1 and the stand's robots from 0, so button 3 shows "Robot
    // 2".
    click("Canvas/Garage/Robot 3");
    EXPECT_EQ(shownRobot(), "Robot 2") << "browsing shows the robot";
    click("Canvas/Garage/Back");
    EXPECT_EQ(shownRobot(), "Robot 0") << "back on the menu: the chosen one";
    // Changes the store without a click: one frame is enough for the stand to follow the saved
    // choice.
    store->setInt("myRobot", 1);
    frame();
    EXPECT_EQ(shownRobot(), "Robot 1");
}

TEST_F(MenuTruths, TheOutOfCashPanelSaysHowMuchIsNeededAndEqualCashIsNotEnough) {
    store->setInt("Cash", 1500);
    click("Canvas/Panel/Garage");
    click("Canvas/Garage/Robot 2"); // price 1500
    // Cash equals the price exactly, and the purchase is still refused: the panel opens and the
    // 1500 stays untouched.
    click("Canvas/Garage/Buy");
    ASSERT_TRUE(find("Canvas/Out Of Cash")->activeInHierarchy());
    EXPECT_EQ(find("Canvas/Out Of Cash/Window/Need")->getComponent<Text>()->text, "You need more than 1500");
    EXPECT_EQ(store->getInt("Cash"), 1500);
}

} // namespace
} // namespace tf
