// The banners never cover a button: in every panel of the menu and of a level, with the
// banners that panel shows, at each supported screen shape, no button a player can press
// meets a banner's rectangle.
#include "ScreenHost.h"

#include "platform/core/Entity.h"
#include "platform/packages/ads/AdOverlayLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "support/ScreenRects.h"

#include <algorithm>
#include <functional>

namespace tf {
namespace {

using testsupport::meets;
using testsupport::show;

// Walks the live menu and level scenes panel by panel and compares the rectangles of the buttons
// there with banner rectangles worked out for five screen sizes. The banners come from an
// AdOverlay filled in by hand and passed to layoutAdOverlay, so no advert has to be loaded or
// shown. The tests open a panel with click, or with setActive, and then measure whatever the world
// holds at that moment, so the order of the clicks decides what is checked. The second test
// measures rows of text instead of buttons, using the draw list.
class BannerRoom : public screentest::ScreenHost {
  protected:
    /// Every button a player can press now (active, and the top widget at its centre) is clear
    /// of the banners, at every screen size.
    void expectClear(const std::string& what, bool rectangle) {
        SCOPED_TRACE(what);
        AdOverlay overlay;
        overlay.banners.push_back({"top", BannerSize::Standard, BannerPosition::Top, 320, 50});
        // The flag says whether the panel under test also shows the big rectangle. The top banner
        // is in every check.
        if (rectangle) overlay.banners.push_back({"rect", BannerSize::MediumRectangle, BannerPosition::BottomLeft, 300, 250});
        std::vector<Entity*> buttons;
        std::function<void(Entity&)> walk = [&](Entity& e) {
            // An inactive entity ends the walk for its whole subtree, so an active button inside a
            // closed panel is not collected.
            if (!e.activeInHierarchy()) return;
            if (auto* b = e.getComponent<Button>(); b && b->enabled()) buttons.push_back(&e);
            for (Entity* c : e.transform().children()) walk(*c);
        };
        // The buttons are gathered once, before the loop over sizes, because only their rectangles
        // and the hit test depend on the screen.
        for (Entity* root : world().roots()) walk(*root);
        int pressable = 0;
        for (vec2 screen : {vec2{800, 600}, vec2{1024, 768}, vec2{1280, 720}, vec2{1920, 1080}, vec2{2340, 1080}}) {
            const AdOverlayLayout layout = layoutAdOverlay(overlay, screen);
            for (Entity* b : buttons) {
                const UiRect r = UiSystem::screenRect(*b, screen);
                Entity* top = UiSystem::hitTest(world(), r.center(), screen);
                bool reachable = false;
                // The hit test can return a child of the button, such as its label, so the climb
                // goes from the hit entity through its parents and accepts the button anywhere on
                // the way. A null hit leaves reachable false, and a button covered by another
                // panel at its centre is skipped.
                for (Entity* e = top; e; e = e->transform().parent()) reachable |= e == b;
                if (!reachable) continue;
                ++pressable;
                for (const AdBannerLayout& banner : layout.banners)
                    EXPECT_FALSE(meets(r, banner.rect))
                        << int(screen.x) << "x" << int(screen.y) << ": " << b->path() << " " << show(r) << " meets the "
                        << overlay.banners[banner.banner].unitId << " banner " << show(banner.rect);
            }
        }
        // Without this a panel with nothing to press would pass with no comparison made. The count
        // runs over all five sizes together, so it proves at least one pressable button at one
        // size, not one at each.
        EXPECT_GT(pressable, 0);
    }
};

TEST_F(BannerRoom, NoButtonOfAnyPanelMeetsABannerAtAnySupportedSize) {
    store->setInt("levelComplete", 12);
    loadScene(0);
    frame();
    expectClear("main menu", false);
    click("Canvas/Panel/Play");
    expectClear("level selection", false);
    click("Canvas/Level Select/Window/Back");
    click("Canvas/Panel/Garage");
    expectClear("garage", false);
    click("Canvas/Garage/Back");
    click("Canvas/Panel/Settings");
    expectClear("settings", true);
    click("Canvas/Settings/Window/Controls");
    expectClear("settings, controls", true);
    // The controls page was opened on top of the settings, so the two are closed in reverse order
    // before the main panel's Quit is clicked.
    click("Canvas/Controls Page/Window/Close");
    click("Canvas/Settings/Window/Close");
    click("Canvas/Panel/Quit");
    expectClear("quit", true);
    click("Canvas/Quit Panel/Window/No");
    // Switched on directly, since no purchase is attempted here. It stays open, which is why it
    // comes last before the level scene is loaded.
    find("Canvas/Out Of Cash")->setActive(true);
    expectClear("out of cash", false);

    store->setInt("currentLevel", 1);
    for (const char* panel : {"HUD/Paused", "HUD/Paused/Controls Page", "HUD/Level Complete", "HUD/Level Failed"}) {
        // Each panel starts from a newly loaded scene, so the panel switched on in the previous
        // pass does not cover this one.
        loadScene(1);
        frame();
        find(panel)->setActive(true);
        // This page is a child of the pause panel. With the parent inactive the walk in
        // expectClear would stop there and never reach the page's buttons.
        if (std::string(panel) == "HUD/Paused/Controls Page") find("HUD/Paused")->setActive(true);
        frame();
        expectClear(panel, true);
    }
}

// The settings' controls page: every row of its table is on the screen and clear of the
// banners the settings show, on a 4:3 screen as on wide ones.
TEST_F(BannerRoom, EveryRowOfTheSettingsControlsPageShowsAboveTheBanners) {
    loadScene(0);
    frame();
    click("Canvas/Panel/Settings");
    click("Canvas/Settings/Window/Controls");
    ASSERT_TRUE(find("Canvas/Controls Page")->activeInHierarchy());
    AdOverlay overlay;
    overlay.banners.push_back({"top", BannerSize::Standard, BannerPosition::Top, 320, 50});
    overlay.banners.push_back({"rect", BannerSize::MediumRectangle, BannerPosition::BottomLeft, 300, 250});
    for (vec2 screen : {vec2{800, 600}, vec2{1024, 768}, vec2{1280, 720}, vec2{1920, 1080}, vec2{2340, 1080}}) {
        const std::string size = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        const AdOverlayLayout layout = layoutAdOverlay(overlay, screen);
        const std::vector<UiDrawItem> items = UiSystem::collectDrawList(world(), screen);
        for (const char* column : {"Actions", "Keyboard", "Gamepad", "Touch"}) {
            const EntityId id = find(std::string("Canvas/Controls Page/Window/") + column)->id();
            // Matches on the kind as well as the entity, because the text and font size read below
            // have to come from a text item.
            const auto item = std::find_if(items.begin(), items.end(), [&](const UiDrawItem& i) {
                return i.entity == id && i.kind == UiDrawKind::Text;
            });
            // Has to stop the test here, as the iterator is dereferenced just below.
            ASSERT_NE(item, items.end()) << size << ": " << column << " is drawn";
            // The rows as the painter sets them: from the top, a line of 1.12 font sizes each.
            const int lines = int(std::count(item->text.begin(), item->text.end(), '\n')) + 1;
            // Starts from the column's own rectangle and replaces only the height. With 3 line
            // breaks there are 4 rows, and at a font size of 20 they take 4 * 20 * 1.12 = 89.6.
            UiRect rows = item->rect;
            rows.height = float(lines) * item->fontSize * 1.12f;
            EXPECT_LE(rows.height, item->rect.height + 0.5f) << size << ": " << column << " holds its rows";
            EXPECT_TRUE(rows.x >= 0 && rows.y >= 0 && rows.x + rows.width <= screen.x &&
                        rows.y + rows.height <= screen.y)
                << size << ": " << column << " " << show(rows) << " runs off the screen";
            for (const AdBannerLayout& banner : layout.banners)
                EXPECT_FALSE(meets(rows, banner.rect))
                    << size << ": " << column << " " << show(rows) << " meets the "
                    << overlay.banners[banner.banner].unitId << " banner " << show(banner.rect);
        }
    }
}

} // namespace
} // namespace tf
