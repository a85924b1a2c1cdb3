#pragma once
// What the command line asked for.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tf {

/// Frames a --screenshot run lasts when --frames is not given.
inline constexpr int64_t kScreenshotFrames = 60;
/// Frames a headless run lasts when --frames is not given.
inline constexpr int64_t kHeadlessFrames = 600;

struct Options {
    std::optional<std::string> dataDir;
    std::optional<std::string> contentDir;
    uint64_t seed = 1;
    bool headless = false;
    std::string scene; // index or name; empty: the first scene of the project
    int64_t frames = -1; // -1: until quit (windowed) / kHeadlessFrames (headless)
    float frameDt = 1.0f / 60.0f;
    std::string inputScript;
    std::string recordInput;
    std::string logLevel = "info";
    int deviceMemoryMb = -1;
    bool autoplay = false;
    int autoplayFirst = 1, autoplayLast = 3; // the levels the bot plays
    std::string botSkill = "person";         // person or perfect
    bool stateHash = false;                  // print the end state's hash
    std::string ads; // what the simulated ad networks do: fill, empty, reward, skip, fail, key=value
    std::string screenshot;
    bool fullscreen = false;
    int width = 1280, height = 720;
    bool stats = false;     // print the frame times and the qualities used at exit
    double statsAfter = 0;  // seconds of the run the frame times leave out

    std::vector<std::string> args; // the command line as given, for the log
    std::vector<std::string> given; // the options given, by name ("--seed"), for replays

    // The store subcommand.
    bool storeCommand = false;
    std::vector<std::string> storeArgs; // list | get KEY | set KEY TYPE VALUE
};

struct ParsedOptions {
    Options options;
    bool exit = false; // --help, --version or an error: leave with exitCode
    int exitCode = 0;
};

/// Parses the command line. Help and version go to stdout, errors to stderr.
ParsedOptions parseCommandLine(int argc, char** argv);

} // namespace tf
