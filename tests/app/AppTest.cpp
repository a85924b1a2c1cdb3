#include "app/App.h"
#include "app/Options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tf {
namespace {
namespace fs = std::filesystem;

int run(std::vector<std::string> args) {
    args.insert(args.begin(), "triform");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int rc = runApp(int(argv.size()), argv.data());
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return rc;
}

struct AppRun : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("tf_app_" + std::to_string(::getpid()));
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(AppRun, ExitCodesTellWhatHappened) {
    struct Case {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"--version"}, 0},
        {{"--help"}, 0},
        {{"--no-such-option"}, 2},
        {{"--frames", "ten"}, 2},
        {{"--frame-dt", "5"}, 2},
        {{"--log-level", "loud"}, 2},
        {{"--size", "12"}, 2},
        {{"store", "set", "Cash", "money", "5"}, 2},
        {{"--headless", "--scene", "nowhere"}, 1},
        {{"--headless", "--scene", "7"}, 1},
        {{"--headless", "--frames", "5"}, 0},
        {{"--headless", "--frames", "5", "--scene", "game"}, 0},
    };
    for (auto& c : cases) {
        auto args = c.args;
        args.push_back("--data-dir");
        args.push_back(dir.string());
        std::string all;
        for (auto& a : c.args) all += a + " ";
        EXPECT_EQ(run(args), c.code) << all;
    }
    EXPECT_TRUE(fs::exists(dir / "settings.db"));
    EXPECT_TRUE(fs::exists(dir / "triform.log"));
}

TEST_F(AppRun, ABadFirstSceneStopsTheGameWithItsMessage) {
    fs::path content = dir / "content";
    fs::create_directories(content / "scenes");
    std::ofstream(content / "project.json") << R"({"scenes": ["scenes/home.json"]})";
    std::ofstream(content / "scenes" / "home.json") << R"({"entities": [{"name": "A", "components": {"Nope": {}}}]})";
    EXPECT_EQ(run({"--headless", "--content-dir", content.string(), "--data-dir", (dir / "data").string()}), 1);
    std::ifstream log(dir / "data" / "triform.log");
    std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("home.json: entity 'A': unknown component 'Nope'"), std::string::npos) << text;

    std::ofstream(content / "project.json") << R"({"scenes": ["scenes/home.json"], "layers": {"40": "X"}})";
    EXPECT_EQ(run({"--headless", "--content-dir", content.string(), "--data-dir", (dir / "data").string()}), 1);
}

} // namespace
} // namespace tf
