// The catalogue walk against `h5ls -r` on the same file, for three shapes: 10,000 datasets in 100
// groups, 10,000 groups nested inside each other, 100,000 one-element datasets in one group.
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "BenchSupport.h"
#include "core/catalogue/ObjectCatalogue.h"
#include "fixtures/CatalogueFiles.h"
#include "fixtures/TempDir.h"

namespace {

struct Shape {
    const char* name;
    void (*write)(const std::string& path);
    int repeats;
};

void Measure(const Shape& shape, const std::string& file) {
    shape.write(file);
    std::size_t records = 0;
    double ours = kovis::bench::BestSeconds(shape.repeats, [&] {
        std::ostringstream errors;
        kovis::WalkResult result = kovis::WalkFile(file, errors);
        records = 0;
        result.catalogue.forEach([&](const kovis::ObjectEntry&, int) { ++records; });
    });
    double baseline = kovis::bench::BestSeconds(shape.repeats, [&] { kovis::bench::RunQuiet("h5ls", "-r", file); });
    // The same walk as a process printing its catalogue, like h5ls does.
    double cli = kovis::bench::BestSeconds(shape.repeats, [&] { kovis::bench::RunQuiet(KOVIS_CLI_PATH, "ls", file); });
    std::printf("%s: %zu records\n", shape.name, records);
    kovis::bench::PrintRatio("  walk (in process)", ours, baseline, "h5ls -r", 1.0);
    kovis::bench::PrintRatio("  kovis ls (process, output to null)", cli, baseline, "h5ls -r", 1.0);
}

}  // namespace

int main(int argc, char** argv) {
    kovis::fixtures::TempDir dir;
    if (kovis::bench::RunQuiet("h5ls", "-r", "/dev/null") < 0) {
        std::fprintf(stderr, "h5ls is not available (scripts/setup.sh installs hdf5-tools)\n");
        return 1;
    }
    const Shape shapes[] = {
        {"10,000 datasets in 100 groups", [](const std::string& p) { kovis::fixtures::WriteWideFile(p, 100, 100); }, 5},
        {"10,000 nested groups", [](const std::string& p) { kovis::fixtures::WriteDeepFile(p, 10000); }, 1},
        {"100,000 one-element datasets in one group",
         [](const std::string& p) { kovis::fixtures::WriteFlatFile(p, 100000); }, 3},
    };
    // Arguments choose shapes by number (1-3); none runs all. h5ls -r needs more than ten minutes
    // on the nested shape, so it is measured once.
    for (int index = 0; index < 3; ++index) {
        bool chosen = argc == 1;
        for (int a = 1; a < argc; ++a) chosen = chosen || std::atoi(argv[a]) == index + 1;
        if (chosen) Measure(shapes[index], dir.file("shape" + std::to_string(index) + ".h5"));
    }
    return 0;
}
