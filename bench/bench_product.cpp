// Imager product benchmarks on an 8000 x 8000 L1B granule (three radiance bands, solar zenith,
// latitude and longitude: 32-bit reals, 1.5 GB), written once per run into the temporary
// directory. Each figure is a ratio to a baseline timed alternately in the same loop:
//   l1b_picture : the false-colour picture (bands and zenith read in row blocks, reflectance)
//                 vs plain HDF5 reads of the same four datasets whole into memory (`new`
//                 buffers; a second figure against buffers in huge pages)
//   l1b_product : the whole product (picture and the two kept grids)
//                 vs plain reads of the six datasets
//   peak memory : `kovis product` on the granule, the peak resident size of it and its decoder against
//                 the picture plus the two grids it must keep
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RatioBenchmark.h"
#include "core/hdf/H5Writer.h"
#include "core/hdf/HdfFile.h"
#include "core/hdf/ReadBuffer.h"
#include "core/product/ImagerProduct.h"
#include "fixtures/TempDir.h"

extern char** environ;

namespace {

constexpr int kSide = 8000;
constexpr std::size_t kPixels = static_cast<std::size_t>(kSide) * kSide;
const char* const kFourDatasets[] = {"/Data/radiance/band1Radiance", "/Data/radiance/band2Radiance",
                                     "/Data/radiance/band3Radiance", "/Data/geolocation/solarZenith"};
const char* const kGrids[] = {"/Data/geolocation/latitude", "/Data/geolocation/longitude"};


// The granule, written on first use: smooth radiance over the whole range of the display, a
// zenith that changes from pixel to pixel, geolocation grids.
const std::string& Granule() {
    static kovis::fixtures::TempDir dir;
    static const std::string path = [] {
        std::string file = dir.file("l1b_8000.h5");
        kovis::hdf::H5Writer w(file);
        w.variableStrings("/Global/metadata/ProductName", {}, {"KWQ L1B data"});
        std::vector<float> values(kPixels);
        auto fill = [&](auto value) {
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) values[static_cast<std::size_t>(y) * kSide + x] = value(x, y);
        };
        for (int b = 0; b < 3; ++b) {
            fill([b](int x, int y) { return 5.0f + static_cast<float>((x * (b + 3) + y * 7) % 4000) * 0.06f; });
            w.dataset(kFourDatasets[b], kovis::hdf::StoredType::Float32, {kSide, kSide}, values);
        }
        fill([](int x, int y) { return 25.0f + 40.0f * static_cast<float>(x + y) / (2.0f * kSide); });
        w.dataset(kFourDatasets[3], kovis::hdf::StoredType::Float32, {kSide, kSide}, values);
        fill([](int, int y) { return 40.0f - static_cast<float>(y) * 1e-4f; });
        w.dataset(kGrids[0], kovis::hdf::StoredType::Float32, {kSide, kSide}, values);
        fill([](int x, int) { return 135.0f + static_cast<float>(x) * 1e-4f; });
        w.dataset(kGrids[1], kovis::hdf::StoredType::Float32, {kSide, kSide}, values);
        return file;
    }();
    return path;
}

// Plain reads of whole datasets into fresh buffers: both sides pay for touching new memory, as
// the product allocates its picture and grids. `new` memory takes a page fault per 4 KiB (the
// baseline the figures were first given against); the read buffers of the system's own whole
// reads take huge pages where the system has them, as numpy's large arrays and the picture do.
enum class Buffers { New, ReadBuffers };
void ReadWhole(const kovis::hdf::HdfFile& file, const std::vector<const char*>& paths, Buffers buffers = Buffers::New) {
    for (const char* path : paths) {
        kovis::hdf::Hyperslab slab{{0, 0}, {kSide, kSide}, {1, 1}};
        if (buffers == Buffers::New) {
            std::unique_ptr<float[]> buffer(new float[kPixels]);
            file.ReadRegion(path, slab, buffer.get(), kPixels * sizeof(float));
            benchmark::DoNotOptimize(buffer.get());
        } else {
            kovis::hdf::ReadBuffer buffer = kovis::hdf::ReadBuffer::Allocate(kPixels * sizeof(float));
            file.ReadRegion(path, slab, buffer.data(), kPixels * sizeof(float));
            benchmark::DoNotOptimize(buffer.data());
        }
    }
}

// The picture against plain reads into `new` buffers (range 0) or huge-page read buffers (1).
void BM_L1BPicture8000(benchmark::State& state) {
    const kovis::hdf::HdfFile file = kovis::hdf::HdfFile::Open(Granule());
    const Buffers buffers = state.range(0) == 0 ? Buffers::New : Buffers::ReadBuffers;
    kovis::bench::RunRatio(
        state,
        [&] {
            kovis::BandImage picture;
            if (kovis::ReadL1BPicture(file, picture).status != kovis::ProductStatus::Read)
                state.SkipWithError("the picture was refused");
            benchmark::DoNotOptimize(picture.bits());
        },
        [&] { ReadWhole(file, {kFourDatasets[0], kFourDatasets[1], kFourDatasets[2], kFourDatasets[3]}, buffers); });
}
BENCHMARK(BM_L1BPicture8000)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_L1BProduct8000(benchmark::State& state) {
    const kovis::hdf::HdfFile file = kovis::hdf::HdfFile::Open(Granule());
    kovis::bench::RunRatio(
        state,
        [&] {
            kovis::ImagerProduct product;
            kovis::BandImage picture;
            if (kovis::ReadImagerProduct(file, product, picture).status != kovis::ProductStatus::Read)
                state.SkipWithError("the product was refused");
            benchmark::DoNotOptimize(picture.bits());
        },
        [&] {
            ReadWhole(file, {kFourDatasets[0], kFourDatasets[1], kFourDatasets[2], kFourDatasets[3], kGrids[0],
                             kGrids[1]});
        });
}
BENCHMARK(BM_L1BProduct8000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The processes of the tree under `root` (the command and the decoder it starts).
std::vector<pid_t> ProcessTree(pid_t root) {
    std::vector<pid_t> found, pending{root};
    while (!pending.empty()) {
        const pid_t pid = pending.back();
        pending.pop_back();
        found.push_back(pid);
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
            std::ifstream children(task.path() / "children");
            for (pid_t child = 0; children >> child;) pending.push_back(child);
        }
    }
    return found;
}

// A process's own peak resident size (VmHWM), in kB; 0 once it has gone.
long HighWaterKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Peak resident size of a command in MB: the sum of the own high-water marks of its processes,
// sampled every 10 ms while it runs. The kernel's account of a finished child (ru_maxrss) will
// not do: a child started by posix_spawn shares this process's memory until it executes the
// command, so its account starts from this benchmark's own (large) peak, and it leaves out the
// decoder's.
double PeakOfRun(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    std::map<pid_t, long> peaks;
    int status = 0;
    for (;;) {
        for (pid_t p : ProcessTree(pid)) peaks[p] = std::max(peaks[p], HighWaterKb(p));
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    long total = 0;
    for (const auto& [p, kb] : peaks) total += kb;
    return static_cast<double>(total) / 1024.0;
}

// `kovis product` to a BMP, which is written as its lines are made (range 0: nothing large is
// kept), and with a position asked for (range 1: the two grids are kept).
void BM_ProductPeakMemory8000(benchmark::State& state) {
    static kovis::fixtures::TempDir out;
    const bool positions = state.range(0) == 1;
    double peak = 0, idle = 0;
    for (auto _ : state) {
        idle = PeakOfRun({KOVIS_CLI_PATH, "--version"});
        std::vector<std::string> args{KOVIS_CLI_PATH, "product", Granule(), "-o", out.file("product.bmp")};
        if (positions) args.insert(args.end(), {"--at", "10,10"});
        peak = PeakOfRun(args);
        if (peak < 0 || idle < 0) state.SkipWithError("kovis product failed");
    }
    const double kept = (positions ? 2.0 * kPixels * sizeof(float) : 0.0) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peak;
    state.counters["idle_MB"] = idle;
    state.counters["kept_MB"] = kept;  // the two grids, for positions
    state.counters["overhead_MB"] = peak - idle - kept;
}
BENCHMARK(BM_ProductPeakMemory8000)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
