// The three controls pages of the shipped game (F1 in play, the pause panel's, the settings'):
// one table in a player's words, every action of the game in it, and each page covering the
// panel that opened it so that no title shows through its list.
#include "ScreenHost.h"

#include "platform/core/Entity.h"
#include "platform/input/ControlBindings.h"
#include "platform/input/ControlWords.h"
#include "platform/input/InputBindings.h"
#include "platform/ui/ControlsHelp.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <sstream>

namespace tf {
namespace {

using ::testing::HasSubstr;

const vec2 kScreen{1280, 720};

std::vector<std::string> linesOf(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

bool overlap(const UiRect& a, const UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool contains(const UiRect& outer, const UiRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

TEST(ControlWords, BindingsReadAsAPlayerSaysThem) {
    const InputBindings b = InputBindings::defaults();
    struct Case {
        const char* binding;
        std::string words;
    } keyboard[] = {{"Alpha9", "9"},
                    {"1", "1"},
                    {"space", "Space"},
                    {"left shift", "Left Shift"},
                    {"right alt", "Right Alt"},
                    {"f1", "F1"},
                    {"Fire1", "Left mouse or Left Ctrl"},
                    {"Fire2", "Q or Left Alt"},
                    {"W A S D or the arrows", "W A S D or the arrows"},
                    {"", ""}};
    for (const Case& c : keyboard) EXPECT_EQ(keyboardWords(c.binding, b), c.words) << c.binding;
    Case pad[] = {{"x", "Pad X"}, {"A", "Pad A"}, {"leftstick", "Left stick press"},
                  {"rightshoulder", "Right bumper"}, {"left stick", "Left stick"}, {"", ""}};
    for (const Case& c : pad) EXPECT_EQ(gamepadWords(c.binding), c.words) << c.binding;
    ControlEntry fly;
    fly.input.touch = "Alpha9";
    EXPECT_EQ(touchWords(fly), "") << "a feed's name is no word for a player";
    fly.touchLabel = "Fly button";
    EXPECT_EQ(touchWords(fly), "Fly button");
}

class ControlsPages : public screentest::ScreenHost {
  protected:
    UiRect rectOf(const std::string& path) { return UiSystem::screenRect(*find(path), kScreen); }

    /// The page at `page` is shown, lists every control in a player's words, and hides the
    /// window at `behind` (the panel it was opened from) whole, so nothing of it shows through.
    void expectPage(const std::string& page, const std::string& behind) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(find(page)->activeInHierarchy());
        const std::vector<ControlEntry> controls = ControlBindings::of(world());
        std::string all;
        for (const char* column : {"Actions", "Keyboard", "Gamepad", "Touch"}) {
            Text* t = find(page + "/Window/" + column)->getComponent<Text>();
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(linesOf(t->text).size(), controls.size() + 1) << column << ": a heading and a row per control";
            all += t->text + "\n";
            EXPECT_FALSE(overlap(rectOf(page + "/Window/Title"), rectOf(page + "/Window/" + column))) << column;
        }
        for (const char* internal : {"Alpha", "Fire1", "Fire2", "pad ", "leftstick", "rightstick", "leftshoulder",
                                     "rightshoulder"})
            EXPECT_THAT(all, ::testing::Not(HasSubstr(internal)));
        // An on-screen button's feed name alone ("Jump", "button") means nothing either.
        for (const std::string& line : linesOf(all))
            for (const char* feed : {"Jump", "button", "joystick"}) EXPECT_NE(line, feed);
        // Every action: the form keys, the flight keys, the lock and the missiles.
        for (const char* word : {"\n1\n", "\n2\n", "\n3\n", "\n9\n", "\n8\n", "\n7\n", "Left Alt", "Left Shift",
                                 "lock on", "missile", "Pad X", "Left stick press", "LOCK button", "MISSILE button"})
            EXPECT_THAT(all, HasSubstr(word));
        Entity* window = find(page + "/Window");
        EXPECT_FLOAT_EQ(window->getComponent<Image>()->color.a, 1.f) << "an opaque page";
        EXPECT_TRUE(contains(rectOf(page + "/Window"), rectOf(behind))) << "the page covers " << behind;
        // ... and is drawn over it.
        const std::vector<UiDrawItem> items = UiSystem::collectDrawList(world(), kScreen);
        Entity* under = find(behind);
        int pageAt = -1, behindLast = -1;
        for (int i = 0; i < int(items.size()); ++i) {
            if (items[i].entity == window->id() && pageAt < 0) pageAt = i;
            for (Entity* e = world().get(items[i].entity); e; e = e->transform().parent())
                if (e == under) behindLast = i;
        }
        EXPECT_GT(pageAt, behindLast);
    }
};

TEST_F(ControlsPages, EachPageListsEveryActionInAPlayersWordsOverThePanelThatOpenedIt) {
    store->setInt("currentLevel", 1);
    loadScene(1);
    frame(130); // past the briefing
    Input* in = world().input();
    ASSERT_NE(in, nullptr);
    in->keyEvent(Key::F1, true);
    frame();
    in->keyEvent(Key::F1, false);
    frame();
    expectPage("HUD/Help Overlay", "HUD/Mission Panel");
    in->keyEvent(Key::F1, true);
    frame();
    in->keyEvent(Key::F1, false);
    frame();
    EXPECT_FALSE(find("HUD/Help Overlay")->activeInHierarchy()) << "F1 closes it again";

    click("HUD/Pause Button");
    click("HUD/Paused/Window/Controls");
    expectPage("HUD/Paused/Controls Page", "HUD/Paused/Window");
    click("HUD/Paused/Controls Page/Window/Close");
    EXPECT_FALSE(find("HUD/Paused/Controls Page")->activeInHierarchy());

    loadScene(0);
    frame();
    click("Canvas/Panel/Settings");
    click("Canvas/Settings/Window/Controls");
    expectPage("Canvas/Controls Page", "Canvas/Settings/Window");
}

} // namespace
} // namespace tf
