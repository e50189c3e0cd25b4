#pragma once
// A Google Benchmark case that times its work against a baseline in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace kovis::bench {

// Times `work` and `baseline` alternately; reports the ratio of their best times (the least
// disturbed by other processes) and both times in milliseconds.
template <typename Work, typename Baseline>
void RunRatio(benchmark::State& state, Work work, Baseline baseline) {
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
    double bestWork = 1e30, bestBase = 1e30;
    for (auto _ : state) {
        auto t0 = Clock::now();
        baseline();
        auto t1 = Clock::now();
        work();
        auto t2 = Clock::now();
        bestBase = std::min(bestBase, seconds(t0, t1));
        bestWork = std::min(bestWork, seconds(t1, t2));
        state.SetIterationTime(seconds(t1, t2));
    }
    state.counters["ratio"] = bestWork / bestBase;
    state.counters["work_ms"] = bestWork * 1e3;
    state.counters["baseline_ms"] = bestBase * 1e3;
}

}  // namespace kovis::bench
