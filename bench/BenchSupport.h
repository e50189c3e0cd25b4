#pragma once
// Timing helpers shared by the benchmarks: every figure is a ratio to a baseline measured in the
// same run, so machines of different speed give comparable numbers.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>

extern char** environ;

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

// Runs `program option file` with its standard output thrown away; its wait status, -1 when it
// could not be started.
inline int RunQuiet(const char* program, const char* option, const std::string& file) {
    std::string arg0 = program, arg1 = option, arg2 = file;
    char* argv[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawnp(&pid, program, &actions, nullptr, argv, environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

}  // namespace kovis::bench
