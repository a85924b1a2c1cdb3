// The command line, in one file: CLI11 is slow to compile.
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <iostream>

namespace tf {

ParsedOptions parseCommandLine(int argc, char** argv) {
    ParsedOptions out;
    Options& o = out.options;
    CLI::App app{"Triform: a combat robot with three forms (robot, car, flying car).", "triform"};
    app.set_version_flag("--version", std::string("triform ") + TRIFORM_VERSION);
    app.add_option("--data-dir", o.dataDir, "Folder for saved progress and the log (default: $XDG_DATA_HOME/triform, "
                                            "else ~/.local/share/triform)");
    app.add_option("--content-dir", o.contentDir, "Folder holding project.json and the scenes (default: the game's own)");
    app.add_option("--seed", o.seed, "Seed of the game's random generator")->capture_default_str();
    app.add_flag("--headless", o.headless, "Run without a window or audio device");
    app.add_option("--scene", o.scene, "First scene, by index or name (default: the home scene)");
    CLI::Validator wholeNumber(
        [](std::string& v) -> std::string {
            if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos || v.size() > 15)
                return "expected a whole number of frames (0 or more), got \"" + v + "\"";
            return {};
        },
        "FRAMES");
    app.add_option("--frames", o.frames, "Stop after this many frames")->check(wholeNumber);
    app.add_option("--frame-dt", o.frameDt, "Frame step of headless runs, in seconds")
        ->capture_default_str()
        ->check(CLI::Range(0.0001f, 1.0f));
    app.add_option("--input", o.inputScript, "Play scripted input from this file")->check(CLI::ExistingFile);
    app.add_option("--record-input", o.recordInput, "Record the input of this run into this file");
    app.add_option("--log-level", o.logLevel, "debug, info, warning or error")
        ->capture_default_str()
        ->check(CLI::IsMember({"debug", "info", "warning", "error"}));
    app.add_option("--device-memory-mb", o.deviceMemoryMb, "Pretend the device has this much memory")
        ->check(CLI::PositiveNumber);
    app.add_flag("--autoplay", o.autoplay, "Let the bot play, from the menu to each level's result");
    int autoplayLevel = 0;
    std::string autoplayLevels;
    app.add_option("--autoplay-level", autoplayLevel, "With --autoplay: play this level only")
        ->check(CLI::Range(1, 999));
    app.add_option("--autoplay-levels", autoplayLevels, "With --autoplay: play the levels A-B (default 1-3)");
    app.add_flag("--state-hash", o.stateHash, "Print a hash of the state the run ends in (entities, saved keys)");
    app.add_option("--ads", o.ads,
                   "What the simulated ad networks do: fill, empty, reward, skip or fail, and key=value "
                   "pairs such as latency=0 (comma separated)");
    app.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame to this file");
    app.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
    std::string size;
    app.add_option("--size", size, "Window size WxH (default 1280x720)");

    auto* store = app.add_subcommand("store", "Read or change the saved settings");
    store->require_subcommand(1);
    store->fallthrough(); // "store list --data-dir DIR" works as well as "--data-dir DIR store list"
    store->add_subcommand("list", "Print every key, its type and value")->fallthrough();
    auto* get = store->add_subcommand("get", "Print one value");
    get->fallthrough();
    std::string key, type, value;
    get->add_option("KEY", key, "Key name")->required();
    auto* set = store->add_subcommand("set", "Write one value");
    set->fallthrough();
    set->add_option("KEY", key, "Key name")->required();
    set->add_option("TYPE", type, "int, float or text")->required()->check(CLI::IsMember({"int", "float", "text"}));
    set->add_option("VALUE", value, "The value")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        out.exit = true;
        // Help and version exit 0; every usage error exits 2.
        out.exitCode = app.exit(e) == 0 ? 0 : 2;
        return out;
    }
    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0;
        if (std::sscanf(size.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 160 || h < 120 ||
            w > 16384 || h > 16384) {
            std::cerr << "--size: expected WIDTHxHEIGHT such as 1280x720, got \"" << size << "\"\n";
            out.exit = true;
            out.exitCode = 2;
            return out;
        }
        o.width = w;
        o.height = h;
    }
    if (autoplayLevel > 0) o.autoplayFirst = o.autoplayLast = autoplayLevel;
    if (!autoplayLevels.empty()) {
        int a = 0, b = 0;
        char dash = 0, extra = 0;
        if (std::sscanf(autoplayLevels.c_str(), "%d%c%d%c", &a, &dash, &b, &extra) != 3 || dash != '-' || a < 1 ||
            b < a || b > 999) {
            std::cerr << "--autoplay-levels: expected A-B such as 1-12, got \"" << autoplayLevels << "\"\n";
            out.exit = true;
            out.exitCode = 2;
            return out;
        }
        o.autoplayFirst = a;
        o.autoplayLast = b;
    }
    if (*store) {
        o.storeCommand = true;
        if (store->got_subcommand("list")) o.storeArgs = {"list"};
        else if (store->got_subcommand("get")) o.storeArgs = {"get", key};
        else o.storeArgs = {"set", key, type, value};
    }
    return out;
}

} // namespace tf
