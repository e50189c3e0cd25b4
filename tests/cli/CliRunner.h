#pragma once
#include <string>
#include <vector>

namespace kovis::testing {

struct CliResult {
    int status = -1;     // exit status; 128 + signal when a signal ended it
    int signal = 0;      // the signal that ended it, 0 when it exited
    bool timedOut = false;  // it was still running at the time limit and was killed
    std::string out;
    std::string err;
};

// Runs the kovis binary with `args` (no shell involved) and collects its output. With a time limit
// (seconds, 0 for none) a run that has not ended by then is killed and marked timedOut.
CliResult RunKovis(const std::vector<std::string>& args, int timeLimitSeconds = 0);

// Runs kovis once per entry of `runs`, up to `parallel` at a time; the results in the same order.
std::vector<CliResult> RunKovisMany(const std::vector<std::vector<std::string>>& runs, int timeLimitSeconds,
                                    int parallel = 4);

}  // namespace kovis::testing
