#pragma once
#include <string>
#include <vector>

namespace kovis::testing {

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the kovis binary with `args` (no shell involved) and collects its output.
CliResult RunKovis(const std::vector<std::string>& args);

}  // namespace kovis::testing
