/*
 * Runs the game with command-line arguments and checks what can be seen from outside: the exit
 * code, the two output streams, and the log and settings file in the data folder. Code 2 answers a
 * command line that is refused, and 1 a run or store command that could not do its work. Every
 * test has a temporary folder of its own, and runs that share a data folder within a test add to
 * the same log. Tests of bad content or input write those files first, run the game, then read the
 * log back.
 */
#include "app/App.h"
#include "app/Options.h"
#include "support/RunApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tf {
namespace {
namespace fs = std::filesystem;

// Returns the exit code. The optional strings are overwritten, not appended to, so one pair can
// serve several runs in a row.
int run(std::vector<std::string> args, std::string* err = nullptr, std::string* out = nullptr) {
    testsupport::AppRun r = testsupport::runGame(std::move(args));
    if (err) *err = r.err;
    if (out) *out = r.out;
    return r.code;
}

// Not to be confused with testsupport::AppRun, the result type used above. `tmp` must stay
// declared before `dir`, because members are initialised in order of declaration and `dir` is
// built from its path.
struct AppRun : ::testing::Test {
    testsupport::TempDir tmp{"triform-app"};
    const fs::path dir = tmp.path / "data"; // made by the game unless a test makes it
};

TEST_F(AppRun, ExitCodesTellWhatHappened) {
    // The rows probe both sides of a limit where there is one: 18446744073709551615, the largest
    // unsigned 64-bit number, is a valid seed and one more is refused; a frame of 0.3333 s runs
    // and one of 1 s is refused.
    struct Case {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"--version"}, 0},
        {{"--help"}, 0},
        {{"--no-such-option"}, 2},
        {{"--frames", "ten"}, 2},
        {{"--frame-dt", "5"}, 2},
        {{"--frame-dt", "nan"}, 2},
        {{"--frame-dt", "1"}, 2}, // longer than the longest frame the game runs
        {{"--headless", "--frames", "2", "--frame-dt", "0.3333"}, 0},
        {{"--seed", "12345678901234567890123"}, 2},
        {{"--seed", "18446744073709551616"}, 2},
        {{"--headless", "--frames", "1", "--seed", "18446744073709551615"}, 0},
        {{"--device-memory-mb", "-1"}, 2},
        {{"--device-memory-mb", "0"}, 2},
        {{"--headless", "--screenshot", "shot.png"}, 2},
        {{"--screenshot", "shot.png"}, 1}, // this build has no window
        {{"--log-level", "loud"}, 2},
        {{"--size", "12"}, 2},
        {{"store", "set", "Cash", "money", "5"}, 2},
        {{"--headless", "--scene", "nowhere"}, 1},
        {{"--headless", "--scene", "7"}, 1},
        {{"--headless", "--frames", "5"}, 0},
        {{"--headless", "--frames", "5", "--scene", "game"}, 0},
        // An option that takes a value is given one.
        {{"--headless", "--frames", "1", "--autoplay-levels", ""}, 2},
        {{"--headless", "--frames", "1", "--scene", ""}, 2},
        {{"--headless", "--frames", "1", "--ads", ""}, 2},
        {{"--headless", "--frames", "1", "--record-input", ""}, 2},
        {{"--headless", "--frames", "1", "--content-dir", ""}, 2},
    };
    for (auto& c : cases) {
        // The arguments are copied so that the failure message shows the row as written, without
        // the data folder added to every run.
        auto args = c.args;
        args.push_back("--data-dir");
        args.push_back(dir.string());
        std::string all;
        for (auto& a : c.args) all += a + " ";
        EXPECT_EQ(run(args), c.code) << all;
    }
    // Checked once after all the rows, since they share one data folder.
    EXPECT_TRUE(fs::exists(dir / "settings.db"));
    EXPECT_TRUE(fs::exists(dir / "triform.log"));
}

TEST_F(AppRun, UsageErrorsAreOneShortLineThatEscapesWhatWasTyped) {
    // The rows carry raw ESC (\x1b) and BEL (\x07) bytes, which a terminal would obey, and a
    // 5000-digit number that the message has to cut short to stay under 200 characters.
    const std::vector<std::string> cases[] = {
        {"--device-memory-mb", "-1"},
        {"--seed", "12345678901234567890123"},
        {"--frame-dt", "\x1b]2;owned\x07"},
        {"--size", "\x1b[2J"},
        {"--no-such\x1b[31m"},
        {"--frames", std::string(5000, '9')},
    };
    for (const auto& args : cases) {
        std::string err;
        EXPECT_EQ(run(args, &err), 2) << args[0];
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_LT(err.size(), 200u) << err;
        EXPECT_EQ(err.find('\x1b'), std::string::npos) << args[0] << ": escape codes reach the terminal";
        // Eight characters are enough to name the option and stop short of the escape byte in
        // "--no-such\x1b[31m", which the message does not repeat as typed.
        EXPECT_NE(err.find(args[0].substr(0, 8)), std::string::npos) << err;
    }
}

TEST_F(AppRun, TheLogStartsEachRunWithAHeaderAndStampsEveryLine) {
    // Both runs use the same data folder, so the second must add to the log, not replace it, for
    // two headers to be found.
    ASSERT_EQ(run({"--headless", "--frames", "2", "--data-dir", dir.string()}), 0);
    ASSERT_EQ(run({"store", "list", "--data-dir", dir.string()}), 0);
    std::ifstream in(dir / "triform.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    int headers = 0;
    for (const std::string& line : lines) {
        // 2024-05-01 14:03:07.250 [info] ...
        ASSERT_GE(line.size(), 31u) << line;
        // The time stamp fills columns 0 to 22 and a space follows, so the level's bracket is at
        // 24. The 31 characters required above are that prefix plus "[info] ", and they also keep
        // these index reads inside the line.
        EXPECT_TRUE(line[4] == '-' && line[10] == ' ' && line[19] == '.' && line[24] == '[') << line;
        if (line.find("] triform " TRIFORM_VERSION " started; data folder " + dir.string() + "; options: ") !=
            std::string::npos)
            ++headers;
    }
    EXPECT_EQ(headers, 2) << "one header per run, store commands included";
    // The last line is the header of the store command, so listing an empty store logs nothing
    // after it.
    EXPECT_NE(lines.back().find("options: store list --data-dir"), std::string::npos) << lines.back();
}

// Only the listing goes to the standard output; a store that cannot be opened is a failure
// with its reason, never an empty listing.
TEST_F(AppRun, StoreListPrintsOnlyTheKeysAndFailsOnAStoreItCannotOpen) {
    std::string out, err;
    EXPECT_EQ(run({"store", "list", "--data-dir", dir.string()}, &err, &out), 0);
    EXPECT_EQ(out, "");
    // The notice goes to the error stream, so a script reading the standard output gets an empty
    // list and no stray text.
    EXPECT_NE(err.find("nothing is saved yet"), std::string::npos) << err;

    // fs::remove does nothing if the file is absent, so this holds whether or not the listing
    // created one.
    fs::remove(dir / "settings.db");
    fs::create_directories(dir / "settings.db"); // a folder where the file goes
    for (const char* command : {"list", "get"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args{"store", command};
        // `get` needs a key; without one the command line itself would be at fault and the store
        // would not be reached.
        if (std::string(command) == "get") args.push_back("Cash");
        args.insert(args.end(), {"--data-dir", dir.string()});
        EXPECT_EQ(run(args, &err, &out), 1);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err.find("nothing is saved yet"), std::string::npos) << err;
        // The message names the command and the full path, then opens a bracket for the reason,
        // whose wording is left unchecked.
        EXPECT_NE(err.find("store " + std::string(command) + ": cannot open the settings file " +
                           (dir / "settings.db").string() + " ("),
                  std::string::npos)
            << err;
    }
}

TEST_F(AppRun, StoreCommandsLogAMoveAside) {
    fs::create_directories(dir);
    // The stream is a temporary, closed at the end of the statement, so all 3000 bytes are on disk
    // before the game starts. They are no valid settings file, yet the command still exits with 0:
    // the file is moved aside and only a warning is logged.
    std::ofstream(dir / "settings.db") << std::string(3000, 'z');
    EXPECT_EQ(run({"store", "list", "--data-dir", dir.string()}), 0);
    std::ifstream in(dir / "triform.log");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("[warning] settings store: " + (dir / "settings.db").string() + " cannot be used"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("moved it aside to"), std::string::npos) << text;
}

TEST_F(AppRun, AMalformedInputFileIsQuotedWithItsControlCharactersEscaped) {
    fs::create_directories(dir);
    // The folder is created first because an ofstream does not make missing folders.
    std::ofstream(dir / "input.txt") << "frame 1 key \x1b[2J\x1b]0;title\x07 down\n";
    EXPECT_EQ(run({"--headless", "--input", (dir / "input.txt").string(), "--data-dir", dir.string()}), 1);
    std::ifstream in(dir / "triform.log");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    EXPECT_EQ(text.find('\x07'), std::string::npos) << text;
    // The file name and line number lead the message, so the bad line can be found without its
    // text.
    EXPECT_NE(text.find("input.txt:1: "), std::string::npos) << text;
    // The doubled backslash looks for the four visible characters \x1b, the escaped form, where
    // the check above rules out the raw byte.
    EXPECT_NE(text.find("\\x1b[2J"), std::string::npos) << text;
}

TEST_F(AppRun, ABadFirstSceneStopsTheGameWithItsMessage) {
    fs::path content = dir / "content";
    fs::create_directories(content / "scenes");
    // A minimal content folder: the project lists one scene, which is therefore the first to load,
    // and its only entity uses a component that does not exist.
    std::ofstream(content / "project.json") << R"({"scenes": ["scenes/home.json"]})";
    std::ofstream(content / "scenes" / "home.json") << R"({"entities": [{"name": "A", "components": {"Nope": {}}}]})";
    EXPECT_EQ(run({"--headless", "--content-dir", content.string(), "--data-dir", (dir / "data").string()}), 1);
    std::ifstream log(dir / "data" / "triform.log");
    std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("home.json: entity 'A': unknown component 'Nope'"), std::string::npos) << text;

    // Opening the file again truncates it, so this replaces the project written above.
    std::ofstream(content / "project.json") << R"({"scenes": ["scenes/home.json"], "layers": {"40": "X"}})";
    EXPECT_EQ(run({"--headless", "--content-dir", content.string(), "--data-dir", (dir / "data").string()}), 1);
}

TEST_F(AppRun, UnreadableAnimatorControllersAreReportedOnce) {
    fs::path content = dir / "content";
    fs::create_directories(content / "scenes");
    fs::create_directories(content / "anim");
    std::ofstream(content / "project.json") << R"({"scenes": ["scenes/home.json"]})";
    std::ofstream(content / "scenes" / "home.json") << R"({"entities": []})";
    // The scene is valid and empty, which leaves the controller file, with a number where an
    // object belongs, as the reason for the exit code of 1.
    std::ofstream(content / "anim" / "controllers.json") << R"({"Walker": 5})";
    EXPECT_EQ(run({"--headless", "--content-dir", content.string(), "--data-dir", (dir / "data").string()}), 1);
    std::ifstream log(dir / "data" / "triform.log");
    std::string err((std::istreambuf_iterator<char>(log)), {});
    // Counts occurrences by searching again from one character past each hit, until nothing is
    // found.
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = err.find(what); at != std::string::npos; at = err.find(what, at + 1)) ++n;
        return n;
    };
    // Exactly one of each: zero would mean the cause was lost, and two that the same failure was
    // reported again.
    EXPECT_EQ(count("animator controllers not loaded: "), 1u) << err;
    EXPECT_EQ(count("controller \"Walker\": expected an object"), 1u) << err;
}

} // namespace
} // namespace tf
