// Quitting on the back key and the background load of scene 2.
#include "progression/Quit.h"
#include "progression/loadlevel.h"
#include "support/SceneHarness.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

// Runs two small scene components inside a full host, whose input, application state and scene
// manager they act on. The quit test feeds key events and reads the quit request after a frame.
// The loading test starts from a scene in slot 0 and follows the switch to slot 2. The last test
// uses a bare world instead, to cover the case with no scene manager.
class SceneUtilitiesTest : public testsupport::SceneHarness {
  protected:
    void SetUp() override {
        step = 1 / 60.f;
        makeHost();
    }
};

TEST_F(SceneUtilitiesTest, QuitOnlyWhenTheBackKeyGoesDown) {
    host->world.createEntity("Quit")->addComponent<Quit>();
    struct Step {
        const char* what;
        Key key;
        bool down;
        bool quits;
    };
    // The steps share one keyboard state, so their order matters: the third sends Escape down
    // again while it is already down, which is not a new press.
    for (Step s :
         {Step{"another key", Key::Backspace, true, false}, Step{"back key down", Key::Escape, true, true},
          Step{"back key held", Key::Escape, true, false}, Step{"back key up", Key::Escape, false, false}}) {
        host->input.keyEvent(s.key, s.down);
        frame();
        EXPECT_EQ(host->world.app().quitRequested(), s.quits) << s.what;
        // Cleared after each step, or the request from the second would still show in the third
        // and fourth.
        host->world.app().clearQuit();
    }
}

TEST_F(SceneUtilitiesTest, LoadlevelLoadsSceneTwoInTheBackground) {
    auto doc =
        parseJsonText(R"({"entities": [{"name": "Loader", "components": {"loadlevel": {}}}]})", "test");
    ASSERT_TRUE(doc.value) << doc.error;
    ASSERT_EQ(host->scenes->loadDocument(*doc.value, "home.json", 0), "");
    frame();
    EXPECT_TRUE(host->scenes->loading());
    EXPECT_NE(host->world.findByPath("Loader"), nullptr); // the current scene carries on meanwhile
    host->scenes->waitForBackground();
    // Waiting finishes the background work, but the switch itself takes place in a frame.
    frame();
    EXPECT_EQ(host->scenes->activeIndex(), 2);
    EXPECT_EQ(host->scenes->active().file, "scenes/loading.json");
    EXPECT_EQ(host->world.findByPath("Loader"), nullptr);
    EXPECT_NE(host->world.findByPath("Main Camera"), nullptr);
    // The loading screen now reads the home scene while it shows; loadlevel asks nothing more.
    EXPECT_NE(host->world.findByPath("Loading Screen"), nullptr);
    frame();
    EXPECT_EQ(host->scenes->activeIndex(), 2);
}

TEST(LoadlevelWithoutScenes, WarnsAndCarriesOn) {
    LogCapture log;
    World world;
    world.createEntity("Loader")->addComponent<loadlevel>();
    world.frame(1 / 60.f);
    EXPECT_TRUE(log.contains("no scene manager"));
}

} // namespace
} // namespace tf
