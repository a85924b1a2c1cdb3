// The tutorial's hints as a player sees them: each hint shown in levels 1 to 7 rings its
// control or has words (never an empty box); its words fit the form in play; with the touch
// controls hidden they name the key instead; several hints at once stack their words in a
// strip at the side; and no words cover a button or leave the screen.
#include "ScreenHost.h"

#include "frontend/HintTarget.h"
#include "frontend/TutorialManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TouchControls.h"

#include <gmock/gmock.h>

#include <functional>

namespace tf {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const vec2 kScreen{1280, 720};

bool overlap(const UiRect& a, const UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class TutorialHints : public screentest::ScreenHost {
  protected:
    std::vector<HintTarget*> hints() { return world().findComponents<HintTarget>(true); }
    HintTarget* hint(const std::string& name) { return find("HUD/Tutorial Hints/" + name)->getComponent<HintTarget>(); }
    UiRect rectOf(const EntityRef& e) { return UiSystem::screenRect(*e.get(), kScreen); }
    void show(const std::string& name) {
        find("HUD/Tutorial Hints/" + name)->getComponent<Image>()->setEnabled(true);
        frame();
    }
    /// Every hint up now rings its control or has words; the words of all of them stay on the
    /// screen, clear of each other and of every button.
    void expectReadable(const std::string& when) {
        SCOPED_TRACE(when);
        std::vector<Entity*> buttons;
        std::function<void(Entity&)> walk = [&](Entity& e) {
            if (!e.activeInHierarchy()) return;
            if (e.getComponent<Button>()) buttons.push_back(&e);
            for (Entity* c : e.transform().children()) walk(*c);
        };
        walk(*find("HUD"));
        std::vector<std::pair<std::string, UiRect>> words;
        for (HintTarget* h : hints()) {
            EXPECT_EQ(h->getComponent<Image>()->color.a, 0.f) << "a hint's own image is never a box";
            if (!h->shown()) continue;
            const std::string name = h->entity().name();
            EXPECT_TRUE(h->ringShown() || !h->currentWords().empty()) << name << " shows nothing";
            EXPECT_THAT(h->currentWords(), Not(HasSubstr("{"))) << name;
            if (h->currentWords().empty()) continue;
            const UiRect r = rectOf(h->words);
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= kScreen.x && r.y + r.height <= kScreen.y) << name;
            for (Entity* b : buttons)
                EXPECT_FALSE(overlap(r, UiSystem::screenRect(*b, kScreen))) << name << " covers " << b->path();
            for (auto& [other, o] : words) EXPECT_FALSE(overlap(r, o)) << name << " meets " << other;
            words.push_back({name, r});
        }
    }
    void toForm(const char* button, const char* panel) {
        click(button);
        frames(300);
        ASSERT_TRUE(find(panel)->activeInHierarchy()) << panel;
    }
};

TEST_F(TutorialHints, EveryHintShownInLevelsOneToSevenRingsItsControlOrHasWords) {
    for (int level = 1; level <= 7; ++level) {
        loadLevel(level);
        frames(360); // past the briefing: the form's buttons are up
        int up = 0;
        for (HintTarget* h : hints()) up += h->shown();
        if (level != 2) EXPECT_GT(up, 0) << "level " << level;
        expectReadable("level " + std::to_string(level));
    }
}

TEST_F(TutorialHints, WithoutTouchTheWordsNameTheKeyAndWithTouchTheyRingTheControl) {
    loadLevel(2); // no hints of its own
    frames(360);
    show("Joystick Pointer");
    HintTarget* stick = hint("Joystick Pointer");
    EXPECT_FALSE(stick->ringShown());
    EXPECT_EQ(stick->currentWords(), "Move with W A S D");
    // A finger on the screen (on the view, away from every control) brings the touch controls up.
    DeviceEvent touch;
    touch.type = DeviceEventType::TouchDown;
    touch.finger = 3;
    touch.position = {0.5f, 0.3f};
    host->input.deviceEvent(touch, kScreen);
    frame();
    touch.type = DeviceEventType::TouchUp;
    host->input.deviceEvent(touch, kScreen);
    frame();
    EXPECT_TRUE(stick->ringShown());
    EXPECT_EQ(stick->currentWords(), "Move with the stick");
    const UiRect ring = rectOf(stick->ring);
    EXPECT_NEAR(ring.center().x, 0.15f * kScreen.x, 2) << "round the stick";
    // At every window shape the ring goes round the stick where it is drawn, a little wider.
    TouchControls* panel = find("HUD/Robot Buttons")->getComponent<TouchControls>();
    for (vec2 screen : {vec2{844, 390}, vec2{2340, 1080}, vec2{720, 1280}, vec2{390, 844}, kScreen}) {
        const std::string size = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        world().app().setScreenSize(screen.x, screen.y);
        frame();
        const TouchVisual::Round base = panel->visual(screen).base;
        const UiRect r = UiSystem::screenRect(*stick->ring.get(), screen);
        EXPECT_NEAR(r.center().x, base.centre.x, 2) << size;
        EXPECT_NEAR(r.center().y, base.centre.y, 2) << size;
        EXPECT_GE(r.width, 2 * base.radius) << size;
        EXPECT_LE(r.width, 2 * base.radius + 30) << size;
    }
    // A control that is always on screen is ringed where it is, and its key is named.
    show("Lock Pointer");
    HintTarget* lock = hint("Lock Pointer");
    EXPECT_TRUE(lock->ringShown());
    EXPECT_EQ(lock->currentWords(), "Lock on to the enemy (Q)");
    const UiRect button = UiSystem::screenRect(*find("HUD/Robot Buttons/Lock"), kScreen);
    EXPECT_NEAR(rectOf(lock->ring).center().x, button.center().x, 1);
    EXPECT_NEAR(rectOf(lock->ring).center().y, button.center().y, 1);
    expectReadable("level 2, touched");
}

TEST_F(TutorialHints, EachHintsWordsFitTheFormInPlay) {
    loadLevel(4);
    frames(360);
    show("Punch Pointer");
    EXPECT_EQ(hint("Punch Pointer")->currentWords(), "Punch it! (Left mouse)");
    toForm("HUD/Robot Buttons/Car", "HUD/Car Buttons");
    EXPECT_EQ(hint("Punch Pointer")->currentWords(), "Fire the guns (Left mouse)") << "a car does not punch";
    EXPECT_EQ(hint("Lock Pointer")->currentWords(), "");
    show("Lock Pointer");
    EXPECT_EQ(hint("Lock Pointer")->currentWords(), "Missile at the enemy (Q)");
    EXPECT_TRUE(hint("Lock Pointer")->ringShown()) << "round the MISSILE button";
    expectReadable("level 4, car");
}

TEST_F(TutorialHints, HintsThatCanBeUpTogetherStayReadableInTheFormTheyComeIn) {
    // What a level can show at one moment: the hints of a chain come one after another, those
    // that follow the player (the chase, the attack, a locked target) at any time.
    struct Moment {
        const char* what;
        int level;
        const char* toCar; // the button that takes the robot into the car first, if any
        std::vector<const char*> hints;
    } moments[] = {
        {"level 1, the enemy hint", 1, nullptr, {"Enemy Pointer", "Lock Pointer", "Punch Pointer"}},
        {"level 1, the stick hint", 1, nullptr, {"Joystick Pointer", "Lock Pointer", "Punch Pointer"}},
        {"level 3, steering", 3, "HUD/Robot Buttons/Car", {"Turn Pointer", "Race Pointer", "Missile Pointer"}},
        {"level 3, the map", 3, "HUD/Robot Buttons/Car", {"Map Pointer", "Missile Pointer"}},
        {"level 3, the guns", 3, "HUD/Robot Buttons/Car", {"Gun Pointer", "Missile Pointer"}},
        {"level 5, in the car", 5, "HUD/Robot Buttons/Car",
         {"Car Transform", "Plane Image", "Airplane Pointer", "Fly Missile Pointer"}},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        loadLevel(m.level);
        frames(360);
        if (m.toCar) toForm(m.toCar, "HUD/Car Buttons");
        for (HintTarget* h : hints()) h->getComponent<Image>()->setEnabled(false);
        for (const char* name : m.hints) show(name);
        frame();
        for (const char* name : m.hints) {
            HintTarget* h = hint(name);
            EXPECT_TRUE(h->ringShown() || !h->currentWords().empty()) << name;
        }
        expectReadable(m.what);
    }
}

TEST_F(TutorialHints, FromLevelSixTheFourCaptionsStackInAStripAtTheSide) {
    loadLevel(6);
    frames(360);
    const char* four[] = {"Car Transform", "Plane Transform", "Robot Image", "Plane Image"};
    float lastY = -1;
    for (const char* name : four) {
        HintTarget* h = hint(name);
        ASSERT_TRUE(h->shown()) << name;
        const UiRect r = rectOf(h->words);
        EXPECT_LT(r.x + r.width, kScreen.x * 0.35f) << name << " stays at the side";
        EXPECT_GT(r.y, lastY) << name << " in strip order";
        lastY = r.y;
    }
    EXPECT_TRUE(hint("Car Transform")->ringShown()) << "the ring stays on the TO CAR button";
    expectReadable("level 6");
}

} // namespace
} // namespace tf
