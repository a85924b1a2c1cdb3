// The command line, in one file: CLI11 is slow to compile.
#include "app/Options.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace tf {
namespace {

/// A value of the command line as messages show it: escaped and cut short.
std::string shown(const std::string& v) {
    return "\"" + printable(v, 40) + "\"";
}

/// Digits only, from `lo` to `hi`: no sign, no spaces, no fraction, nothing that wraps.
/// `what` names the number in the message ("a whole number of frames").
CLI::Validator wholeNumber(uint64_t lo, uint64_t hi, const std::string& what) {
    // CLI11 takes the empty string as "accepted" and any other text as the error message. A value
    // one above UINT64_MAX makes from_chars report out of range instead of wrapping, and "12x"
    // fails because parsing stops before the end of the text.
    return CLI::Validator(
        [=](std::string& v) -> std::string {
            uint64_t n = 0;
            auto r = std::from_chars(v.data(), v.data() + v.size(), n);
            bool digits = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
            if (!digits || r.ec != std::errc() || r.ptr != v.data() + v.size() || n < lo || n > hi)
                return "expected " + what + " from " + std::to_string(lo) + " to " +
                       std::to_string(hi) + ", got " + shown(v);
            return {};
        },
        "N");
}

/// A frame step in seconds. The game never runs a frame longer than Time::kMaxFrameStep, so
/// the option stops there instead of cutting a longer step without a word.
CLI::Validator frameStep() {
    // from_chars stops at the first character it cannot use, so "1/60" reads as 1 with text left
    // over and is refused. It also accepts "nan" and "inf"; the isfinite test is needed because
    // NaN makes both range comparisons false and would pass them.
    return CLI::Validator(
        [](std::string& v) -> std::string {
            float f = 0;
            auto r = std::from_chars(v.data(), v.data() + v.size(), f);
            if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size() || !std::isfinite(f) ||
                f < 0.0001f || f > Time::kMaxFrameStep)
                return "expected a frame step in seconds from 0.0001 to 0.3333 (a third of a second, the "
                       "longest frame the game runs), got " +
                       shown(v);
            return {};
        },
        "SECONDS");
}

} // namespace

// Declares the options bound to fields of `out.options` or to locals, lets CLI11 parse, then works
// out what needs more than one conversion: the size, the level range and the store command.
// Callers must look at `exit` first, since after an error the options may be filled only in part.
ParsedOptions parseCommandLine(int argc, char** argv) {
    ParsedOptions out;
    Options& o = out.options;
    // Copied before parsing, so the list holds the words as typed, without the program name.
    for (int i = 1; i < argc; ++i) o.args.emplace_back(argv[i]);
    CLI::App app{"Triform: a combat robot with three forms (robot, car, flying car).", "triform"};
    app.set_version_flag("--version", std::string("triform ") + TRIFORM_VERSION);
    app.add_option("--data-dir", o.dataDir, "Folder for saved progress and the log (default: $XDG_DATA_HOME/triform, "
                                            "else ~/.local/share/triform)");
    app.add_option("--content-dir", o.contentDir, "Folder holding project.json and the scenes (default: the game's own)");
    app.add_option("--seed", o.seed, "Seed of the game's random generator")
        ->capture_default_str()
        ->check(wholeNumber(0, UINT64_MAX, "a whole number"));
    app.add_flag("--headless", o.headless, "Run without a window or audio device");
    app.add_option("--scene", o.scene, "First scene, by index or name (default: the home scene)");
    // The limit fits in int64_t, and the digits-only check keeps -1 free to mean that the option
    // was not given.
    app.add_option("--frames", o.frames, "Stop after this many frames")
        ->check(wholeNumber(0, 999'999'999'999'999, "a whole number of frames"));
    app.add_option("--frame-dt", o.frameDt, "Frame step of headless runs, in seconds (at most 1/3)")
        ->capture_default_str()
        ->check(frameStep());
    app.add_option("--input", o.inputScript, "Play scripted input from this file")->check(CLI::ExistingFile);
    app.add_option("--record-input", o.recordInput, "Record the input of this run into this file");
    app.add_option("--log-level", o.logLevel, "debug, info, warning or error")
        ->capture_default_str()
        ->check(CLI::IsMember({"debug", "info", "warning", "error"}));
    // The upper limit, 16777216, fits in an int. Zero is refused because GameHost::create() takes
    // only a positive number as a pretended size and otherwise reads the real one.
    app.add_option("--device-memory-mb", o.deviceMemoryMb, "Pretend the device has this much memory")
        ->check(wholeNumber(1, 1 << 24, "a whole number of megabytes"));
    app.add_flag("--autoplay", o.autoplay, "Let the bot play, from the menu to each level's result");
    // 0 stands for "not given": the range check lets no typed value below 1 through.
    int autoplayLevel = 0;
    std::string autoplayLevels;
    app.add_option("--autoplay-level", autoplayLevel, "With --autoplay: play this level only")
        ->check(CLI::Range(1, 999));
    app.add_option("--autoplay-levels", autoplayLevels, "With --autoplay: play the levels A-B (default 1-3)");
    app.add_option("--bot-skill", o.botSkill,
                   "With --autoplay: person (reacts, turns, aims and moves its hands as a person can) "
                   "or perfect (the bot's own reflexes, for benchmarks)")
        ->capture_default_str()
        ->check(CLI::IsMember({"person", "perfect"}));
    app.add_flag("--state-hash", o.stateHash, "Print a hash of the state the run ends in (entities, saved keys)");
    // Only stored here. GameHost::create() reads the text on top of the project's own ad settings,
    // so a mistake in it is reported when the host is built, not as a usage error of this parser.
    app.add_option("--ads", o.ads,
                   "What the simulated ad networks do: fill, empty, reward, skip or fail, and key=value "
                   "pairs such as latency=0 (comma separated)");
    app.add_option("--screenshot", o.screenshot,
                   "Write a PNG of the last frame to this file (needs a window; without --frames the "
                   "picture is taken after " + std::to_string(kScreenshotFrames) + " frames)");
    app.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
    app.add_flag("--stats", o.stats,
                 "At exit, print the frame times (median, 95th and 99th percentile) and the quality "
                 "levels the run drew at");
    app.add_option("--stats-after", o.statsAfter,
                   "With --stats: leave the frames of the first this many seconds out of the frame times")
        ->check(CLI::Range(0.0, 1e6));
    // Taken as text and split after the parse, because width and height go to two separate fields.
    std::string size;
    app.add_option("--size", size, "Window size WxH (default 1280x720)");

    auto* store = app.add_subcommand("store", "Read or change the saved settings");
    // Exactly one of list, get and set must follow, so a bare "store" is a usage error.
    store->require_subcommand(1);
    store->fallthrough(); // "store list --data-dir DIR" works as well as "--data-dir DIR store list"
    store->add_subcommand("list", "Print every key, its type and value")->fallthrough();
    auto* get = store->add_subcommand("get", "Print one value");
    get->fallthrough();
    // get and set can share these variables because only one of them can be chosen in a run.
    std::string key, type, value;
    get->add_option("KEY", key, "Key name")->required();
    auto* set = store->add_subcommand("set", "Write one value");
    set->fallthrough();
    set->add_option("KEY", key, "Key name")->required();
    set->add_option("TYPE", type, "int, float or text")->required()->check(CLI::IsMember({"int", "float", "text"}));
    // The check for empty values below walks the main command's options only, so it does not cover
    // KEY, TYPE or VALUE.
    set->add_option("VALUE", value, "The value")->required();

    // An option that takes a value needs one: `--scene ""` is a slip, not the default scene.
    for (CLI::Option* option : app.get_options())
        if (!option->get_positional() && option->get_items_expected_min() > 0)
            option->check(CLI::Validator(
                [](std::string& v) { return v.empty() ? std::string("expected a value, got the empty text") : std::string(); },
                ""));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        out.exit = true;
        // CLI11 reports --help and --version as parse errors with exit code 0. app.exit() prints
        // their text and returns that code, so they leave by the same `exit` flag as a real error
        // but with success.
        if (e.get_exit_code() == 0) { // help and version
            out.exitCode = app.exit(e);
            return out;
        }
        // Every usage error exits 2 with one line; it may quote what was typed.
        std::cerr << "triform: " << printable(e.what()) << " (see triform --help)\n";
        out.exitCode = 2;
        return out;
    }
    // Records which options were typed, since the values cannot tell: a seed of 1 may be the
    // default or a choice. applyReplayHeader() relies on these names to refuse or keep what was
    // given, so an option it starts to check must be added here too.
    for (const char* name : {"--seed", "--frame-dt", "--scene", "--ads", "--device-memory-mb", "--content-dir",
                             "--frames", "--autoplay"})
        if (app.count(name) > 0) o.given.emplace_back(name);
    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0;
        // Three conversions are needed: width, separator and height. The separator is read as a
        // character so that both x and X are accepted; 1280x720 gives 1280, 'x' and 720. The
        // smallest size taken is 160x120 and neither side may exceed 16384.
        if (std::sscanf(size.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 160 || h < 120 ||
            w > 16384 || h > 16384) {
            std::cerr << "triform: --size: expected WIDTHxHEIGHT such as 1280x720, got " << shown(size) << "\n";
            out.exit = true;
            out.exitCode = 2;
            return out;
        }
        o.width = w;
        o.height = h;
    }
    // A single level is a range of one: 4 becomes first 4, last 4. When --autoplay-levels is given
    // as well, it is handled after this and replaces the range.
    if (autoplayLevel > 0) o.autoplayFirst = o.autoplayLast = autoplayLevel;
    if (!autoplayLevels.empty()) {
        int a = 0, b = 0;
        char dash = 0, extra = 0;
        // The fourth conversion is there to catch trailing text: "1-12" yields three conversions,
        // while "1-12x" yields four and is refused. A backward range such as 3-1 fails on b < a,
        // and 2-2 is a valid range of one level.
        if (std::sscanf(autoplayLevels.c_str(), "%d%c%d%c", &a, &dash, &b, &extra) != 3 || dash != '-' || a < 1 ||
            b < a || b > 999) {
            std::cerr << "triform: --autoplay-levels: expected A-B such as 1-12, got " << shown(autoplayLevels) << "\n";
            out.exit = true;
            out.exitCode = 2;
            return out;
        }
        o.autoplayFirst = a;
        o.autoplayLast = b;
    }
    // A CLI11 command tests true once it was parsed. The last branch needs no test of its own,
    // because the parse already made sure that one of the three subcommands was chosen.
    if (*store) {
        o.storeCommand = true;
        if (store->got_subcommand("list")) o.storeArgs = {"list"};
        else if (store->got_subcommand("get")) o.storeArgs = {"get", key};
        else o.storeArgs = {"set", key, type, value};
    }
    return out;
}

} // namespace tf
