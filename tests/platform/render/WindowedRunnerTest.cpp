// The windowed runner around a world, offscreen: frames, screenshots, quitting.
#include "RenderSceneSupport.h"
#include "platform/core/Presentation.h"
#include "platform/render/Screenshot.h"
#include "support/TempDir.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tf::rendertest {
namespace {

namespace fs = std::filesystem;

class WindowedRunnerTest : public ::testing::Test, public RenderScene {
  protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment, so the tests can also
        // be run on a real display.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_NE(windowedRunner(), nullptr) << "the presentation library registers its runner";
        dir = tmp.path / "data"; // made by the runner
        ASSERT_EQ(load(R"({"entities": [
          {"name": "Camera", "components": {"Camera": {"clearFlags": "SolidColor", "backgroundColor": [0, 0, 1]}}},
          {"name": "Box", "position": [0, 0, 4], "components": {"MeshRenderer": {"color": [1, 0, 0]}}}]})"),
                  "");
        options.width = 160;
        options.height = 120;
        options.dataDir = dir;
    }

    // Keeps the reason when no window opens. The skip itself is left to each test, since
    // GTEST_SKIP only leaves the function it stands in.
    PresentationResult run() {
        PresentationResult r = windowedRunner()(world, options);
        if (!r.opened) skipped = r.error;
        return r;
    }

    testsupport::TempDir tmp{"triform-runner"};
    fs::path dir;
    PresentationOptions options;
    std::string skipped;
};

// The buffer starts as zeros, so a missing or too short file gives false. The first byte is not
// compared.
bool isPng(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    return magic[1] == 'P' && magic[2] == 'N' && magic[3] == 'G';
}

TEST_F(WindowedRunnerTest, RunsTheFramesAndWritesTheLastOneAndF12Shots) {
    options.frames = 4;
    options.screenshot = (dir / "last.png").string();
    int after = 0;
    // Counts each frame and presses F12 once, after the second of four, which leaves the runner
    // later frames in which to see the queued event. `after` is captured by reference and so must
    // outlive the run.
    options.afterFrame = [&after] {
        if (++after != 2) return;
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F12;
        e.key.keysym.scancode = SDL_SCANCODE_F12;
        SDL_PushEvent(&e);
    };
    PresentationResult r = run();
    if (!r.opened) GTEST_SKIP() << "no window can be opened here: " << skipped;
    EXPECT_EQ(r.frames, 4);
    EXPECT_EQ(after, 4);
    EXPECT_EQ(world.time().frameCount(), 4);
    ASSERT_TRUE(isPng(dir / "last.png"));

    int shots = 0;
    // With an error code, a missing folder gives an empty loop and no exception, so the test fails
    // on the count of 0.
    std::error_code ec;
    for (auto& f : fs::directory_iterator(dir / "screenshots", ec))
        shots += isPng(f.path());
    EXPECT_EQ(shots, 1) << "F12 writes one picture into the data folder";
    ASSERT_NE(world.system<RenderSystem>(), nullptr);
    EXPECT_FALSE(world.system<RenderSystem>()->attached()) << "the GL side goes with the window";

    // The world runs on headless afterwards.
    world.frame(1 / 60.0f);
    // The count goes on from 4, so the run neither reset the world's clock nor left it tied to the
    // window.
    EXPECT_EQ(world.time().frameCount(), 5);
}

TEST_F(WindowedRunnerTest, StopsWhenTheGameAsksToQuit) {
    options.frames = 50;
    // Quitting during the second frame must end the run with that frame; the 50 is only an upper
    // limit that keeps a failing run finite.
    options.afterFrame = [this] {
        if (world.time().frameCount() == 2) world.app().quit();
    };
    PresentationResult r = run();
    if (!r.opened) GTEST_SKIP() << "no window can be opened here: " << skipped;
    EXPECT_EQ(r.frames, 2);
}

} // namespace
} // namespace tf::rendertest
