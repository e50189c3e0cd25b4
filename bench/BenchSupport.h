#pragma once
// Timing helpers shared by the benchmarks: every figure is a ratio to a baseline measured in the
// same run, so machines of different speed give comparable numbers.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

namespace kovis::bench {

// Best wall time of `repeats` runs of `work`, in seconds. The best run is the least disturbed
// by the other processes on the machine.
template <typename F>
double BestSeconds(int repeats, F&& work) {
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < repeats; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

inline void PrintRatio(const char* name, double ours, double baseline, const char* baselineName, double aim) {
    std::printf("%-40s ours %9.3f ms  %-22s %9.3f ms  ratio %.3f (aim <= %.1f)\n", name, ours * 1e3, baselineName,
                baseline * 1e3, ours / baseline, aim);
}

}  // namespace kovis::bench
