// How long a start takes to the gameplay scene's first frame, against reading that scene's
// file with the JSON library alone.
//
// first_frame_ms: wall time from nothing to the end of the gameplay scene's first frame
// headless: the host with its systems and clips, the scene's load (its navigation mesh from
// the build's bake) and one frame. The median of kRuns starts.
#include "BenchMain.h"

#include "app/GameHost.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

constexpr int kRuns = 9;

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_GameplayFirstFrame(benchmark::State& state) {
    tf::log::setLevel(tf::LogLevel::Error);
    std::vector<double> runs;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto store = tf::Store::openInMemory();
        store->setInt("currentLevel", 1);
        tf::HostConfig config;
        config.contentDir = tf::defaultContentDir();
        std::string error;
        auto host = tf::GameHost::create(config, store.get(), error);
        if (!host || !host->scenes->loadNow("game").empty()) {
            state.SkipWithError("the gameplay scene does not load");
            return;
        }
        host->scenes->waitForBackgroundReads(true);
        host->world.frame(1.f / 60.f);
        const double s = since(t0);
        state.SetIterationTime(s);
        runs.push_back(s);
    }
    tfbench::setFigure("first_frame_ms", median(runs) * 1e3, "ms to the gameplay scene's first frame");
}

void BM_RawSceneFileParse(benchmark::State& state) {
    std::ifstream in(tf::defaultContentDir() / "scenes" / "game.json");
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto doc = nlohmann::json::parse(s, nullptr, false, true);
        benchmark::DoNotOptimize(doc);
        state.SetIterationTime(since(t0));
    }
}

BENCHMARK(BM_GameplayFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();
BENCHMARK(BM_RawSceneFileParse)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();

} // namespace

TF_BENCH_MAIN()
