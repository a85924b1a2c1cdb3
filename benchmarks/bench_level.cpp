// The whole game against the engine alone, on the biggest level.
//
// level_bot: the gameplay scene at level 12 played by the bot (its looks at the screen
// included), frame by frame at the physics step, against the same scene with every behaviour
// switched off so that only the raw physics and the navigation still step: the game's cost
// over the engine's share. Both run side by side from a freshly loaded scene, a frame each in
// turn, for kFrames frames. The figure for the record, level_bot_game_seconds_per_second, is
// how many seconds of play one second of this machine's time simulates (CPU time of the
// bot's side).
#include "BenchMain.h"
#include "ShippedLevel.h"

#include "app/BotSeatWorld.h"
#include "app/GameHost.h"
#include "bot/Autoplay.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavigationStatic.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Store.h"

#include <functional>
#include <memory>
#include <sstream>

namespace {

constexpr float kStep = 0.02f;
constexpr int kFrames = 3000, kRuns = 3; // a minute of play per run
constexpr int kLevel = 12;

struct Level : tfbench::ShippedLevel {
    explicit Level(bool) : ShippedLevel(kLevel) {}
    void frame() { host->world.frame(kStep); }
};

/// Switches off everything but the bodies, the colliders and the navigation.
void engineOnly(tf::World& world) {
    std::function<void(tf::Entity&)> visit = [&](tf::Entity& e) {
        for (tf::Component* c : e.components()) {
            bool keep = dynamic_cast<tf::Rigidbody*>(c) || dynamic_cast<tf::Collider*>(c) ||
                        dynamic_cast<tf::NavMeshAgent*>(c) || dynamic_cast<tf::NavigationStatic*>(c);
            if (!keep) c->setEnabled(false);
        }
        for (tf::Entity* child : e.transform().children()) visit(*child);
    };
    for (tf::Entity* root : world.roots()) visit(*root);
}

/// One run: the bot's level and the engine-only level, a frame each in turn.
struct Pair {
    std::ostringstream progress; // the bot's lines are not the benchmark's
    Level bot{true}, engine{true};
    tf::BotSeatWorld seat{bot.host->world, bot.host->input, {1280, 720}, plan().skill.glanceEvery};
    tf::Autoplay player{seat, plan(), progress};

    Pair() {
        engine.frame(); // the level has set itself up: from now on only the engine runs
        engineOnly(engine.host->world);
    }
    static tf::AutoplayPlan plan() {
        tf::AutoplayPlan p;
        p.firstLevel = p.lastLevel = kLevel;
        return p;
    }
    void step(int side) {
        if (side == 1) return engine.frame();
        player.step();
        bot.frame();
    }
};

const tfbench::PairedTimes& times() {
    static tfbench::PairedTimes t = tfbench::pairedRuns(kRuns, kFrames, [] {
        auto pair = std::make_shared<Pair>();
        return [pair](int side, int) { pair->step(side); };
    });
    return t;
}

void BM_LevelBot(benchmark::State& state) {
    tfbench::replayTimes(state, times().first);
    double cpu = 0;
    for (double s : times().first) cpu += s;
    double perSecond = cpu > 0 ? kRuns * kFrames * kStep / cpu : 0;
    state.counters["game_s_per_s"] = perSecond;
    tfbench::setFigure("level_bot_game_seconds_per_second", perSecond, "game s per CPU s");
}

void BM_LevelEngineOnly(benchmark::State& state) {
    tfbench::replayTimes(state, times().second);
}

BENCHMARK(BM_LevelBot)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();
BENCHMARK(BM_LevelEngineOnly)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();
bool levelRatio = tfbench::addRatio("level_bot", "BM_LevelBot/iterations:3/manual_time",
                                    "BM_LevelEngineOnly/iterations:3/manual_time", 12.0);

} // namespace

TF_BENCH_MAIN()
