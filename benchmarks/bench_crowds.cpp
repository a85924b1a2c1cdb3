// The gameplay scene at level 12 with more and more enemies, against the same level whose
// enemies are there but switched off.
//
// enemy_cost_us: the CPU time per frame that the enemies add (level 12 with eight times its
// soldiers, tanks and planes, less the same level with every enemy component switched off),
// per enemy, in microseconds. enemies_8x_vs_1x: what eight times the enemies add against
// what the shipped enemies add (8 when each enemy costs the same however many there are).
// frame_allocs_game_1x .. _8x: heap allocations per steady frame with 1, 2, 4 and 8 times the
// enemies (counted by a replaced operator new).
//
// The extra enemies are copies of the level's own, set in a ring round each original once
// the level has placed them. The three levels (off, 1x, 8x) run side by side from freshly
// loaded scenes, a frame each in turn, so load from other work weighs on all alike.
#include "AllocationCounter.h"
#include "BenchMain.h"
#include "ShippedLevel.h"

#include "app/GameHost.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using tf::vec3;

constexpr int kLevel = 12;
constexpr float kFrameStep = 1.f / 60.f;
constexpr int kWarmFrames = 300, kTimedFrames = 600, kRuns = 3;
constexpr int kCountedFrames = 240;
constexpr const char* kEnemyTags[] = {"Enemy", "EnemyCar", "EnemyFly"};

struct Level : tfbench::ShippedLevel {
    int enemies = 0;

    /// Level 12 with `times` copies of each enemy (0: the shipped ones, switched off).
    explicit Level(int times) : ShippedLevel(kLevel) {
        host->world.makeCurrent();
        host->world.frame(kFrameStep); // the level places its enemies
        std::vector<tf::Entity*> originals;
        for (const char* tag : kEnemyTags)
            for (tf::Entity* e : host->world.findAllWithTag(tag)) originals.push_back(e);
        if (times == 0) {
            // Still there and counted (the level goes on), but nothing of theirs runs.
            for (tf::Entity* e : originals) switchOff(*e);
            return;
        }
        for (tf::Entity* e : originals)
            for (int k = 1; k < times; ++k) {
                const float a = 6.2831853f * float(k) / float(times);
                const vec3 at = e->transform().position() + vec3(std::cos(a), 0.f, std::sin(a)) * 5.f;
                host->world.instantiate(*e, at, e->transform().rotation());
            }
        for (const char* tag : kEnemyTags) enemies += int(host->world.findAllWithTag(tag).size());
    }

    static void switchOff(tf::Entity& e) {
        for (tf::Component* c : e.components()) c->setEnabled(false);
        for (tf::Entity* child : e.transform().children()) switchOff(*child);
    }

    void frame() {
        host->world.makeCurrent();
        host->world.frame(kFrameStep);
    }
};

struct Times {
    double off = 0, one = 0, eight = 0; // CPU seconds per frame
    int enemiesOne = 0, enemiesEight = 0;
};

const Times& times() {
    static const Times t = [] {
        Times r;
        std::vector<double> off, one, eight;
        for (int run = 0; run < kRuns; ++run) {
            Level a(0), b(1), c(8);
            r.enemiesOne = b.enemies;
            r.enemiesEight = c.enemies;
            for (int i = 0; i < kWarmFrames; ++i) a.frame(), b.frame(), c.frame();
            double ta = 0, tb = 0, tc = 0;
            for (int i = 0; i < kTimedFrames; ++i) {
                const double t0 = tfbench::threadSeconds();
                a.frame();
                const double t1 = tfbench::threadSeconds();
                b.frame();
                const double t2 = tfbench::threadSeconds();
                c.frame();
                const double t3 = tfbench::threadSeconds();
                ta += t1 - t0, tb += t2 - t1, tc += t3 - t2;
            }
            off.push_back(ta / kTimedFrames);
            one.push_back(tb / kTimedFrames);
            eight.push_back(tc / kTimedFrames);
        }
        // The fastest run of each: the one least disturbed by other work.
        auto best = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
        r.off = best(off), r.one = best(one), r.eight = best(eight);
        return r;
    }();
    return t;
}

void report(benchmark::State& state, double seconds) {
    for (auto _ : state) state.SetIterationTime(seconds);
}

void BM_Level12EnemiesOff(benchmark::State& state) {
    report(state, times().off);
}
void BM_Level12Enemies1x(benchmark::State& state) {
    report(state, times().one);
    state.counters["enemies"] = times().enemiesOne;
}
void BM_Level12Enemies8x(benchmark::State& state) {
    const Times& t = times();
    report(state, t.eight);
    state.counters["enemies"] = t.enemiesEight;
    const double added1 = t.one - t.off, added8 = t.eight - t.off;
    if (t.enemiesEight > 0)
        tfbench::setFigure("enemy_cost_us", added8 / t.enemiesEight * 1e6, "us per enemy per frame");
    if (added1 > 0) tfbench::setCountRatio("enemies_8x_vs_1x", added8 / added1, 8.5);
}

BENCHMARK(BM_Level12EnemiesOff)->Unit(benchmark::kMicrosecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Level12Enemies1x)->Unit(benchmark::kMicrosecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Level12Enemies8x)->Unit(benchmark::kMicrosecond)->Iterations(1)->UseManualTime();

// --- Allocations of steady frames ------------------------------------------------------------

void BM_SteadyFramesByCrowd(benchmark::State& state) {
    const int times = int(state.range(0));
    double perFrame = 0;
    for (auto _ : state) {
        Level level(times);
        for (int i = 0; i < kWarmFrames; ++i) level.frame();
        tfbench::CountAllocations count;
        for (int i = 0; i < kCountedFrames; ++i) level.frame();
        perFrame = double(count.count()) / kCountedFrames;
    }
    state.counters["allocs_per_frame"] = perFrame;
    tfbench::setCountRatio("frame_allocs_game_" + std::to_string(times) + "x", perFrame, 0.0);
}

BENCHMARK(BM_SteadyFramesByCrowd)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

TF_BENCH_MAIN()
