// The Settings panel's own settings: the graphics quality (Auto, then the levels by name),
// the look speed, the inverted look and the minimap's orientation, each saved at once under
// its key; a level chosen there stands when a scene picks the quality.
#include "ScreenHost.h"

#include "ads/OptimizationSettings.h"

#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "rules/PlayerSettingsKeys.h"

namespace tf {
namespace {

// Opens the menu's Settings panel and clicks through its controls, comparing the words on screen,
// the value in the store and, for graphics, the level the app is running at. The second test
// leaves the panel aside: it writes the quality key directly and loads a level to see which
// quality the scene start picks.
class PlayerSettingsPanel : public screentest::ScreenHost {
  protected:
    void SetUp() override {
        ScreenHost::SetUp();
        loadScene(0);
        frame();
        click("Canvas/Panel/Settings");
    }
    std::string text(const std::string& path) { return find(path)->getComponent<Text>()->text; }
};

TEST_F(PlayerSettingsPanel, EachChoiceIsShownInWordsAndSavedUnderItsKey) {
    const std::string quality = "Canvas/Settings/Window/Graphics";
    const auto& app = world().app();
    // Built with the same function that picks the automatic level, so the expected words hold
    // whatever memory the app reports.
    const std::string autoWords =
        "Graphics: Auto (" + app.qualityNames()[OptimizationSettings::levelForMemory(app.systemMemoryMb())] + ")";
    EXPECT_EQ(text(quality), autoWords) << "Auto names what the device's memory picks";
    EXPECT_FALSE(store->hasKey(kGraphicsQualityKey)) << "Auto is the default, nothing written";
    const char* names[] = {"Full", "Rich", "Balanced", "Lean", "Light", "Minimal"};
    // Each click moves one level on, from 0 to 5. The seventh click, after the loop, wraps round
    // to Auto.
    for (int i = 0; i < 6; ++i) {
        click(quality);
        EXPECT_EQ(text(quality), std::string("Graphics: ") + names[i]);
        EXPECT_EQ(store->getInt(kGraphicsQualityKey), i);
        EXPECT_EQ(world().app().qualityLevel(), i) << "a chosen level applies at once";
    }
    click(quality);
    EXPECT_EQ(text(quality), autoWords);
    EXPECT_EQ(app.qualityLevel(), OptimizationSettings::levelForMemory(app.systemMemoryMb())) << "and applies it";
    // Coming back to Auto writes its value under the key, unlike the untouched start, where the
    // key is absent.
    EXPECT_EQ(store->getInt(kGraphicsQualityKey), kGraphicsQualityAuto);

    const std::string speed = "Canvas/Settings/Window/Look Speed Value";
    EXPECT_EQ(text(speed), "1.00");
    click("Canvas/Settings/Window/Look Faster");
    EXPECT_EQ(text(speed), "1.25");
    EXPECT_FLOAT_EQ(store->getFloat(kLookSensitivityKey), 1.25f);
    // Steps of 0.25 take 1.25 down to 0.25 in four clicks. The other four press against the lower
    // limit.
    for (int i = 0; i < 8; ++i) click("Canvas/Settings/Window/Look Slower");
    EXPECT_EQ(text(speed), "0.25") << "never below a quarter";

    for (const auto& [toggle, key] : {std::pair{"Canvas/Settings/Window/Invert Look", kInvertLookKey},
                                      std::pair{"Canvas/Settings/Window/North Up", kMinimapNorthUpKey}}) {
        EXPECT_EQ(store->getInt(key), 0) << key;
        click(toggle);
        EXPECT_EQ(store->getInt(key), 1) << key;
        click(toggle);
        EXPECT_EQ(store->getInt(key), 0) << key;
    }
}

TEST_F(PlayerSettingsPanel, AChosenLevelStandsWhenTheSceneStartsAndAutoFollowsTheMemory) {
    // Little memory makes Auto's pick, level 5, differ from the saved 2, so the check can tell
    // which of them won.
    world().app().setSystemMemoryMb(1024); // Auto would pick the lightest level
    store->setInt(kGraphicsQualityKey, 2);
    loadLevel(1);
    frame();
    EXPECT_EQ(world().app().qualityLevel(), 2);
    store->setInt(kGraphicsQualityKey, kGraphicsQualityAuto);
    // The memory is unchanged, so the move from 2 to 5 comes from the Auto value read as the level
    // loads again.
    loadLevel(1);
    frame();
    EXPECT_EQ(world().app().qualityLevel(), 5);
}

} // namespace
} // namespace tf
