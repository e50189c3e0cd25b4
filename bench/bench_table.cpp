// `kovis table` of a 4000 x 4000 float32 plane to a CSV file, against writing the same values with
// plain printf("%8.3f") (fprintf to a file, "," between cells, "\n" after each line).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/dataset/PlaneSelection.h"
#include "fixtures/TempDir.h"
#include "core/hdf/H5Writer.h"
#include "core/table/TableCsv.h"

// posix_spawn takes the child's environment explicitly, so the command inherits this process's
// variables through this pointer.
extern char** environ;

namespace {

constexpr int kSide = 4000;

// Starts args[0] as a child process and waits for it to end. The result is the raw wait status, so
// an exit status of 2 arrives as 512 on Linux, and it stays -1 when the process cannot be started.
int Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    // argv borrows the characters of args, which therefore must stay unchanged until the spawn;
    // taking args by value gives writable strings.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    return status;
}

void PrintfTable(const std::vector<float>& values, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "w");
    for (int line = 0; line < kSide; ++line) {
        const float* row = values.data() + static_cast<std::size_t>(line) * kSide;
        for (int pixel = 0; pixel < kSide; ++pixel) {
            // The comma goes before each cell but the first, so no line ends with one.
            if (pixel) std::fputc(',', file);
            std::fprintf(file, "%8.3f", row[pixel]);
        }
        std::fputc('\n', file);
    }
    std::fclose(file);
}

}  // namespace

int main() {
    kovis::fixtures::TempDir dir;
    std::string h5 = dir.file("plane.h5");
    std::vector<float> values(static_cast<std::size_t>(kSide) * kSide);
    // A fixed seed makes repeated runs write the same values and so the same amount of text.
    std::mt19937 random(1);
    std::uniform_real_distribution<float> radiance(-50.0f, 2000.0f);
    for (float& v : values) v = radiance(random);
    {
        // The enclosing block destroys the writer before the command opens the file from another
        // process.
        kovis::hdf::H5Writer writer(h5);
        writer.dataset("/Radiance", kovis::hdf::StoredType::Float32, {kSide, kSide}, values);
    }
    std::string baselineCsv = dir.file("printf.csv"), cliCsv = dir.file("kovis.csv"), coreCsv = dir.file("core.csv");

    double baseline = kovis::bench::BestSeconds(3, [&] { PrintfTable(values, baselineCsv); });
    // This time includes starting the process and reading the plane from HDF5, besides writing the
    // CSV.
    double cli = kovis::bench::BestSeconds(3, [&] { Run({KOVIS_CLI_PATH, "table", h5, "/Radiance", "-o", cliCsv}); });
    double core = kovis::bench::BestSeconds(3, [&] {
        // The values are already in memory here, so neither process start nor HDF5 reading counts,
        // but building the table does.
        kovis::TableValues table = kovis::TableValues::FromBytes(kovis::element::Float32, kovis::ClassKind::Real, kSide,
                                                                 kSide, values.data(), sizeof(float));
        kovis::SaveTableCsv(coreCsv, table, {});
    });
    // The exit status depends on this byte comparison of the command's file with the printf one,
    // not on the measured ratios.
    bool same = kovis::fixtures::ReadFileBytes(cliCsv) == kovis::fixtures::ReadFileBytes(baselineCsv);
    std::printf("table of %d x %d float32: output %s printf's\n", kSide, kSide, same ? "identical to" : "DIFFERS from");
    kovis::bench::PrintRatio("kovis table -o (process, read + save)", cli, baseline, "fprintf %8.3f", 1.5);
    kovis::bench::PrintRatio("SaveTableCsv (in process)", core, baseline, "fprintf %8.3f", 1.5);
    return same ? 0 : 1;
}
