/*
 * Runs the program from its command line to an exit code. runApp settles the options, data folder,
 * log, optional recorded input and store in that order, and either answers a store command or
 * builds a GameHost and loads the first scene. The frames then run in a window when one can be
 * had, and headless otherwise, with a bot driving the input if asked. The frame count, held in one
 * variable, decides whether a fallback is still needed and feeds the closing report.
 */
#include "app/App.h"

#include "app/BotSeatWorld.h"
#include "app/GameHost.h"
#include "app/StateHash.h"
#include "bot/Autoplay.h"
#include "bot/PacedSeat.h"
#include "app/Options.h"
#include "app/Replay.h"
#include "app/StoreCommand.h"
#include "platform/core/Log.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/Presentation.h"
#include "platform/store/DataDir.h"
#include "platform/store/Store.h"
#include "rules/SavedKeys.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

namespace tf {
namespace fs = std::filesystem;

namespace {

// Empty text means scene 0, and up to eight digits are taken as an index, so "12" gives 12. Longer
// digit strings are looked up as names, which keeps std::stoi within int range. The caller treats
// a negative result as no such scene.
int sceneIndexOf(const std::string& text, const SceneManager& scenes) {
    if (text.empty()) return 0;
    bool digits = text.find_first_not_of("0123456789") == std::string::npos && text.size() < 9;
    return digits ? std::stoi(text) : scenes.project().sceneByName(text);
}

/// One line saying why the run stops, through the log (stderr and the log file).
int fail(int code, const std::string& why) {
    // Handing the code back lets callers log and leave in a single return statement.
    log::error(why);
    return code;
}

/// The log file's first line for this run: what ran, where, and how it was asked for.
std::string runHeader(const Options& o, const fs::path& dataDir) {
    std::string args;
    for (const std::string& a : o.args) args += (args.empty() ? "" : " ") + a;
    return std::string("triform ") + TRIFORM_VERSION + " started; data folder " + dataDir.string() +
           "; options: " + (args.empty() ? "(none)" : args);
}

// Only the exact word "perfect" selects the perfect skill; any other text plays as a person.
AutoplayPlan autoplayPlan(const Options& o) {
    AutoplayPlan plan;
    plan.firstLevel = o.autoplayFirst;
    plan.lastLevel = o.autoplayLast;
    plan.skill = o.botSkill == "perfect" ? BotSkill::perfect() : BotSkill::person();
    plan.seed = o.seed;
    return plan;
}

/// The bot's seat in the game, through a person's hands unless its skill is perfect.
struct BotSeatFor {
    // Declared before paced, which is built on top of it and so must be destroyed first.
    BotSeatWorld world;
    std::optional<PacedSeat> paced;
    BotSeatFor(GameHost& host, const AutoplayPlan& plan)
        : world(host.world, host.input, {1280, 720}, plan.skill.glanceEvery) {
        // A rate of zero or less leaves paced empty, and seat() then hands out the world seat
        // directly.
        if (plan.skill.movesPerSecond > 0) paced.emplace(world, plan.skill.movesPerSecond);
    }
    // The reference points into this object, so it has to outlive the Autoplay that uses it.
    BotSeat& seat() { return paced ? static_cast<BotSeat&>(*paced) : world; }
};

/// Lets the bot play the asked levels headless; returns the frames run.
int64_t runAutoplay(GameHost& host, const Options& o, bool& botFailed) {
    AutoplayPlan plan = autoplayPlan(o);
    BotSeatFor seat(host, plan);
    Autoplay bot(seat.seat(), plan, std::cout);
    // Without a frame limit, an hour of game time at most: a stuck bot must still end.
    int64_t limit = o.frames >= 0 ? o.frames : static_cast<int64_t>(3600 / o.frameDt);
    int64_t ran = 0;
    for (; ran < limit && !bot.finished() && !host.world.app().quitRequested(); ++ran) {
        bot.step();
        // The loop header adds one as well, so each pass counts exactly what host.run returned:
        // for 1 frame this adds 0 and the header 1.
        ran += host.run(1, o.frameDt) - 1;
    }
    std::cout.flush();
    bot.printSummary();
    botFailed = bot.failed();
    return ran;
}

} // namespace

int runApp(int argc, char** argv) {
    ParsedOptions parsed = parseCommandLine(argc, argv);
    if (parsed.exit) return parsed.exitCode;
    Options& o = parsed.options;

    LogLevel level = LogLevel::Info;
    parseLogLevel(o.logLevel, level);
    log::setLevel(level);

    if (o.headless && !o.screenshot.empty())
        return fail(2, "--screenshot needs a window: leave out --headless (SDL_VIDEODRIVER=offscreen "
                       "draws one without a display)");
    // An explicit frame count wins; a negative one means none was given.
    if (!o.screenshot.empty() && o.frames < 0) o.frames = kScreenshotFrames;

    DataDirResult dir = resolveDataDir(o.dataDir ? std::optional<fs::path>(*o.dataDir) : std::nullopt);
    if (!dir.ok()) return fail(1, dir.error);
    log::setFile(dir.path / "triform.log", runHeader(o, dir.path));
    // A recording with its header replays alone: its options, and a store of its own holding
    // the saved values it started from (the player's saves are not touched).
    std::optional<InputScript> script;
    // A store command skips the recording, so it works on settings.db and not on a replay's own
    // store.
    if (!o.inputScript.empty() && !o.storeCommand) {
        InputScriptResult loaded = loadInputScript(o.inputScript);
        if (!loaded.ok()) return fail(1, loaded.error);
        // This changes the options themselves, so it has to come before the seed and the other
        // settings are copied into the host's configuration.
        if (loaded.script.replay.present)
            if (std::string why = applyReplayHeader(loaded.script.replay, o); !why.empty()) return fail(2, why);
        script = std::move(loaded.script);
    }
    std::unique_ptr<Store> store =
        script && script->replay.present ? replayStore(script->replay) : Store::open(dir.path / "settings.db");
    store->setDurableKeys(durableKeys());

    // Ends the run before any host is built. Whatever is neither "list" nor "get" is handled as a
    // set, which reads four entries.
    if (o.storeCommand) {
        auto& a = o.storeArgs;
        if (a[0] == "list") return storeList(*store, std::cout, std::cerr);
        if (a[0] == "get") return storeGet(*store, a[1], std::cout, std::cerr);
        return storeSet(*store, a[1], a[2], a[3], std::cout, std::cerr);
    }

    HostConfig config;
    if (o.contentDir) config.contentDir = *o.contentDir;
    config.seed = o.seed;
    config.dataDir = dir.path;
    config.ads = o.ads;
    config.deviceMemoryMb = o.deviceMemoryMb;
    config.audioDevice = !o.headless;
    std::string error;
    // The host gets a bare pointer to the store, which is declared earlier and therefore outlives
    // it.
    std::unique_ptr<GameHost> host = GameHost::create(config, store.get(), error);
    if (!host) return fail(1, error);
    int first = sceneIndexOf(o.scene, *host->scenes);
    if (first < 0) return fail(1, "--scene: no scene named \"" + o.scene + "\"");
    if (script) {
        // A negative value means the recording names no scene, and any choice is then accepted.
        // This is read before the script is moved into the input.
        int recorded = replayScene(script->replay);
        if (recorded >= 0 && first != recorded)
            return fail(2, "--scene " + o.scene + " contradicts the recording's " + std::to_string(recorded));
        host->input.setScript(std::move(*script));
    }
    // Recording starts before the first scene loads, so the header takes the saved values as they
    // stand before any scene code can change them.
    if (!o.recordInput.empty() &&
        !host->input.startRecording(o.recordInput,
                                    replayHeaderLines(o, first, host->world.app().systemMemoryMb(), *store)))
        return fail(1, "cannot record input into " + o.recordInput);
    // The scene manager has logged the reason (file, entity, component, field).
    if (!host->scenes->loadNow(first).empty()) return fail(1, "the first scene could not be loaded; exiting");

    FrameTimes frameTimes;
    frameTimes.skipFirst(o.statsAfter);
    if (o.stats) host->frameTimes = &frameTimes;

    // Stays negative until some runner has delivered frames; both headless fallbacks further down
    // test for that.
    int64_t ran = -1;
    bool botFailed = false; // with --autoplay: it gave up or lost a level
    if (!o.headless) {
        if (WindowedRunner runner = windowedRunner()) {
            PresentationOptions p;
            p.width = o.width;
            p.height = o.height;
            p.fullscreen = o.fullscreen;
            p.frames = o.frames;
            p.screenshot = o.screenshot;
            p.dataDir = dir.path;
            p.frameTimes = &frameTimes;
            p.qualityPinned = [s = store.get()] {
                return readKey(s, keys::graphicsQuality) != keys::graphicsQuality.absent;
            };
            // The bot plays in the window too, so a person can watch it.
            std::unique_ptr<BotSeatFor> seat;
            // Declared after the seat it plays through, so it is destroyed first.
            std::unique_ptr<Autoplay> bot;
            bool summaryShown = false; // when the bot finishes, before the window closes
            if (o.autoplay) {
                AutoplayPlan plan = autoplayPlan(o);
                seat = std::make_unique<BotSeatFor>(*host, plan);
                bot = std::make_unique<Autoplay>(seat->seat(), plan, std::cout);
                // Called by the window runner. The flag makes the summary appear once, even if
                // further frames follow the quit request.
                p.afterFrame = [&] {
                    bot->step();
                    if (bot->finished() && !summaryShown) {
                        summaryShown = true;
                        bot->printSummary();
                        std::cout.flush();
                        host->world.app().quit();
                    }
                };
            }
            PresentationResult r = runner(host->world, p);
            // Covers a run that ended before the bot finished, for example at the frame limit.
            if (bot) {
                if (!summaryShown) bot->printSummary();
                botFailed = bot->failed();
            }
            // An error after the window opened ends the run. A window that never opened leaves ran
            // at -1 and falls through to headless, unless a screenshot was wanted.
            if (r.opened && !r.error.empty()) return 1; // the runner has logged why
            if (r.opened) ran = r.frames;
            else if (!o.screenshot.empty())
                return fail(1, "no window for the screenshot: " + r.error);
            else
                log::warning("no window could be opened (", r.error, "): running headless instead");
        } else if (!o.screenshot.empty()) {
            return fail(1, "this build has no window: no screenshot can be taken");
        } else {
            log::warning("this build has no window: running headless instead");
        }
    }
    // Sets ran, so the plain headless run on the next line is skipped.
    if (ran < 0 && o.autoplay) ran = runAutoplay(*host, o, botFailed);
    if (ran < 0) ran = host->run(o.frames >= 0 ? o.frames : kHeadlessFrames, o.frameDt);
    host->input.finishRecording(ran);
    std::printf("ran %lld frames (%.2f s of game time); scene %s%s\n", static_cast<long long>(ran),
                host->world.time().time(), host->scenes->active().name.c_str(),
                host->world.app().quitRequested() ? "; quit requested" : "");
    if (o.stats) {
        std::printf("%s\n%s\n", frameTimes.summaryLine().c_str(),
                    frameTimes.qualityLine(host->world.app().qualityNames()).c_str());
    }
    if (o.stateHash) std::printf("state hash %s\n", stateHashText(stateHash(host->world, store.get())).c_str());
    // Checked last, so the frame count, statistics and state hash are printed even when the bot
    // failed.
    if (botFailed) return fail(1, "the bot did not win every level it set out to play");
    return 0;
}

} // namespace tf
