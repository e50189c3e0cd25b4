// The catalogue walk of a file of 10,000 datasets in 100 groups, against `h5ls -r` on the same file.
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "BenchSupport.h"
#include "core/catalogue/ObjectCatalogue.h"
#include "fixtures/CatalogueFiles.h"
#include "fixtures/TempDir.h"

extern char** environ;

namespace {

int RunQuiet(const char* program, const char* option, const std::string& file) {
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

}  // namespace

int main() {
    kovis::fixtures::TempDir dir;
    std::string file = dir.file("wide.h5");
    kovis::fixtures::WriteWideFile(file, 100, 100);

    std::size_t records = 0;
    double ours = kovis::bench::BestSeconds(5, [&] {
        std::ostringstream errors;
        kovis::WalkResult result = kovis::WalkFile(file, errors);
        records = 0;
        result.catalogue.forEach([&](const kovis::ObjectEntry&, int) { ++records; });
    });
    if (RunQuiet("h5ls", "-r", file) != 0) {
        std::fprintf(stderr, "h5ls is not available (scripts/setup.sh installs hdf5-tools)\n");
        return 1;
    }
    double baseline = kovis::bench::BestSeconds(5, [&] { RunQuiet("h5ls", "-r", file); });
    // The same walk as a process printing its catalogue, like h5ls does.
    double cli = kovis::bench::BestSeconds(5, [&] { RunQuiet(KOVIS_CLI_PATH, "ls", file); });
    std::printf("catalogue walk: %zu records\n", records);
    kovis::bench::PrintRatio("walk (in process)", ours, baseline, "h5ls -r", 1.0);
    kovis::bench::PrintRatio("kovis ls (process, output to null)", cli, baseline, "h5ls -r", 1.0);
    return 0;
}
