#pragma once
// Shared main for the benchmark suites. Each suite runs its benchmarks, then prints one
// line per comparison:  RATIO <name> <measured/baseline> target <= <target>
// and exits non-zero when a ratio misses its target.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace tfbench {

/// CPU seconds this thread has run.
inline double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Ratio {
    std::string name, measured, baseline;
    double target;
};

inline std::vector<Ratio>& ratios() {
    static std::vector<Ratio> r;
    return r;
}

/// CPU seconds per run of two sides stepped in turn, one step each, within each run: on a
/// machine shared with other work, load that comes and goes then weighs on both alike.
/// `makeRun()` builds a fresh pair of scenes for a run and returns a callable that steps side
/// 0 or 1 by one step.
struct PairedTimes {
    std::vector<double> first, second;
};
template <class MakeRun> PairedTimes pairedRuns(int runs, int steps, MakeRun makeRun) {
    PairedTimes t;
    for (int run = 0; run < runs; ++run) {
        auto step = makeRun();
        double a = 0, b = 0;
        for (int i = 0; i < steps; ++i) {
            const double t0 = threadSeconds();
            step(0, i);
            const double t1 = threadSeconds();
            step(1, i);
            const double t2 = threadSeconds();
            a += t1 - t0;
            b += t2 - t1;
        }
        t.first.push_back(a);
        t.second.push_back(b);
    }
    return t;
}

/// Reports measured run times as a manual-time benchmark's iterations.
inline void replayTimes(benchmark::State& state, const std::vector<double>& times) {
    size_t run = 0;
    for (auto _ : state)
        state.SetIterationTime(times[run++ % times.size()]);
}

/// Declares that benchmark `measured` must take at most `target` times `baseline`.
inline bool addRatio(std::string name, std::string measured, std::string baseline, double target) {
    ratios().push_back({std::move(name), std::move(measured), std::move(baseline), target});
    return true;
}

struct CountRatio {
    std::string name;
    double value, target;
};

inline std::vector<CountRatio>& countRatios() {
    static std::vector<CountRatio> r;
    return r;
}

/// Declares a ratio of two counts that a benchmark measured itself (draw calls against
/// batches, say) rather than of two times. The last value set for a name is printed.
inline void setCountRatio(const std::string& name, double value, double target) {
    for (auto& r : countRatios())
        if (r.name == name) {
            r.value = value;
            r.target = target;
            return;
        }
    countRatios().push_back({name, value, target});
}

struct Figure {
    std::string name, unit;
    double value;
};

inline std::vector<Figure>& figures() {
    static std::vector<Figure> f;
    return f;
}

/// An absolute figure for the record, held to no target: printed after the ratios as
///   FIGURE <name> <value> <unit>
inline void setFigure(const std::string& name, double value, const std::string& unit) {
    for (auto& f : figures())
        if (f.name == name) {
            f.value = value;
            return;
        }
    figures().push_back({name, unit, value});
}

class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> perItem; // ns per iteration
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (auto& r : runs)
            if (!r.error_occurred) perItem[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
};

inline int run(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    int status = 0;
    for (auto& r : ratios()) {
        auto m = collector.perItem.find(r.measured);
        auto b = collector.perItem.find(r.baseline);
        if (m == collector.perItem.end() || b == collector.perItem.end() || b->second <= 0) continue;
        double value = m->second / b->second;
        std::printf("RATIO %s %.3f target <= %.2f%s\n", r.name.c_str(), value, r.target,
                    value <= r.target ? "" : "  MISSED");
        if (value > r.target) status = 1;
    }
    for (auto& r : countRatios()) {
        std::printf("RATIO %s %.3f target <= %.2f%s\n", r.name.c_str(), r.value, r.target,
                    r.value <= r.target ? "" : "  MISSED");
        if (r.value > r.target) status = 1;
    }
    for (auto& f : figures()) std::printf("FIGURE %s %.1f %s\n", f.name.c_str(), f.value, f.unit.c_str());
    benchmark::Shutdown();
    return status;
}

} // namespace tfbench

#define TF_BENCH_MAIN()                                                                              \
    int main(int argc, char** argv) { return tfbench::run(argc, argv); }
