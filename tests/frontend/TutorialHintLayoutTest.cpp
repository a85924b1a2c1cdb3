// The shipped tutorial hints on a 1280 x 720 screen: the hints that can be on screen at the
// same moment of a level never overlap (a highlight and its words), all stay on screen, and
// their words never cover a button of the play screen.
#include "support/ShippedContent.h"

#include "frontend/PointerTutorial.h"
#include "frontend/TutorialManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <functional>
#include <map>

namespace tf {
namespace {

const vec2 kScreen{1280, 720};

bool overlap(const UiRect& a, const UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string show(const UiRect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ") " + std::to_string(int(r.width)) +
           " x " + std::to_string(int(r.height));
}

using TutorialHintLayout = testsupport::ShippedContent;

TEST_F(TutorialHintLayout, HintsShownAtTheSameMomentNeverOverlapAndStayOnScreen) {
    loadScene(1);
    auto* tm = host->world.findComponent<TutorialManager>();
    ASSERT_NE(tm, nullptr);
    // The images some levels leave as authored start hidden, or those levels would show them
    // beside hints they were not laid out with.
    for (const Ref<Image>* kept : {&tm->RobotImage, &tm->PlaneImage, &tm->missilePointer, &tm->gunPointer,
                                   &tm->planeTransform, &tm->airplanePointer}) {
        ASSERT_TRUE(kept->get());
        EXPECT_FALSE(kept->get()->enabled()) << kept->get()->entity().path();
    }
    using T = TutorialManager;
    const std::map<std::string, Ref<Image> T::*> byField = {
        {"carTransform", &T::carTransform}, {"planeTransform", &T::planeTransform},
        {"enemyPointer", &T::enemyPointer}, {"joystickPointer", &T::joystickPointer},
        {"lockPointer", &T::lockPointer},   {"punchPoiter", &T::punchPoiter},
        {"mapPointer", &T::mapPointer},     {"racePointer", &T::racePointer},
        {"turnPointer", &T::turnPointer},   {"gunPointer", &T::gunPointer},
        {"missilePointer", &T::missilePointer}, {"RobotImage", &T::RobotImage},
        {"PlaneImage", &T::PlaneImage},     {"airplanePointer", &T::airplanePointer},
        {"flyMissilePOinter", &T::flyMissilePOinter}};

    // The screen rectangles of a hint: its highlight and, when it has one, its words.
    struct Part {
        std::string name;
        UiRect rect;
        bool caption;
    };
    auto partsOf = [&](const std::string& hint) {
        std::vector<Part> parts;
        Entity* e = nullptr;
        if (hint == "level 3 tip") {
            auto* tip = host->world.findComponent<PointerTutorial>();
            e = tip ? tip->pointer.get() : nullptr;
        } else if (Image* image = (tm->*byField.at(hint)).get()) {
            e = &image->entity();
        }
        EXPECT_NE(e, nullptr) << hint;
        if (!e) return parts;
        parts.push_back({hint, e->getComponent<RectTransform>()->screenRect(kScreen), false});
        for (Entity* c : e->transform().children())
            if (auto* r = c->getComponent<RectTransform>()) parts.push_back({hint + " words", r->screenRect(kScreen), true});
        return parts;
    };

    // What each level can show at one moment: the hints of a chain come one after another,
    // those that follow the player (the chase, the attack, a locked target) at any time.
    struct Moment {
        const char* what;
        std::vector<std::string> hints;
    } moments[] = {
        {"level 1, the enemy hint", {"enemyPointer", "lockPointer", "punchPoiter"}},
        {"level 1, the stick hint", {"joystickPointer", "lockPointer", "punchPoiter"}},
        {"level 3, on foot", {"carTransform", "level 3 tip"}},
        {"level 3, steering", {"turnPointer", "racePointer", "missilePointer", "level 3 tip"}},
        {"level 3, the map", {"mapPointer", "missilePointer", "level 3 tip"}},
        {"level 3, the guns", {"gunPointer", "missilePointer", "level 3 tip"}},
        {"level 4", {"carTransform"}},
        {"level 5", {"carTransform", "PlaneImage", "airplanePointer", "flyMissilePOinter"}},
        {"levels 6 and on", {"carTransform", "planeTransform", "RobotImage", "PlaneImage"}},
    };
    // The buttons of the three forms' panels and the pause button, shown or not.
    std::vector<std::pair<std::string, UiRect>> buttons;
    std::function<void(Entity&)> addButtons = [&](Entity& e) {
        if (e.getComponent<Button>()) buttons.push_back({e.path(), e.getComponent<RectTransform>()->screenRect(kScreen)});
        for (Entity* c : e.transform().children()) addButtons(*c);
    };
    for (const char* root : {"HUD/Robot Buttons", "HUD/Car Buttons", "HUD/Flyer Buttons", "HUD/Pause Button"}) {
        Entity* e = host->world.findByPath(root);
        ASSERT_NE(e, nullptr) << root;
        addButtons(*e);
    }
    EXPECT_GE(buttons.size(), 12u);

    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        std::vector<Part> parts;
        for (const std::string& h : m.hints)
            for (Part& p : partsOf(h)) parts.push_back(p);
        for (size_t i = 0; i < parts.size(); ++i) {
            const UiRect& r = parts[i].rect;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= kScreen.x && r.y + r.height <= kScreen.y)
                << parts[i].name << " leaves the screen: " << show(r);
            for (auto& [path, rect] : buttons) {
                EXPECT_FALSE(parts[i].caption && overlap(r, rect)) << parts[i].name << " " << show(r) << " covers " << path;
            }
            for (size_t j = i + 1; j < parts.size(); ++j) {
                // Two highlights of one control (the guns and a missile both fire from it) coincide.
                if (!parts[i].caption && !parts[j].caption && parts[i].rect == parts[j].rect) continue;
                EXPECT_FALSE(overlap(parts[i].rect, parts[j].rect))
                    << parts[i].name << " " << show(parts[i].rect) << " overlaps " << parts[j].name << " "
                    << show(parts[j].rect);
            }
        }
    }
}

} // namespace
} // namespace tf
