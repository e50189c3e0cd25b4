// Reading an 8192 x 8192 float32 plane stored in 512 x 512 deflate chunks (and shuffle + deflate):
// the region read that inflates the stored chunks on every core against HDF5's own serial read
// of the same region, timed alternately in the same run into the same (already touched) buffer.
// Prints the median of each and their ratio (the aim is <= 0.6).
//
//     bench_chunk_read [runs = 5] [size = 8192]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/hdf/HdfFile.h"
#include "core/memory/LargeBuffer.h"
#include "fixtures/ChunkedFiles.h"
#include "fixtures/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double TimeRead(const kovis::hdf::HdfFile& file, const kovis::hdf::Hyperslab& slab, kovis::LargeBuffer& buffer,
                kovis::hdf::ChunkDecoding decoding) {
    const auto start = Clock::now();
    file.ReadRegion("/plane", slab, buffer.data(), buffer.size(), kovis::hdf::MemoryType::Native, decoding);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int size = argc > 2 ? std::max(64, std::atoi(argv[2])) : 8192;
    kovis::fixtures::TempDir dir;
    const auto n = static_cast<std::uint64_t>(size);
    const kovis::hdf::Hyperslab slab{{0, 0}, {n, n}, {1, 1}};
    kovis::LargeBuffer buffer = kovis::LargeBuffer::Allocate(n * n * sizeof(float));
    if (!buffer) return 1;
    std::memset(buffer.data(), 1, buffer.size());  // page faults are not what is measured here
    std::printf("%d x %d float32, 512 x 512 chunks, %d runs each, medians\n", size, size, runs);
    for (bool shuffle : {false, true}) {
        const std::string path = dir.file(shuffle ? "shuffle.h5" : "deflate.h5");
        kovis::fixtures::WriteDeflatePlane(path, size, std::min(512, size), shuffle);
        kovis::hdf::HdfFile file = kovis::hdf::HdfFile::Open(path);
        std::vector<double> parallel, serial;
        for (int i = 0; i < runs; ++i) {
            serial.push_back(TimeRead(file, slab, buffer, kovis::hdf::ChunkDecoding::Library));
            parallel.push_back(TimeRead(file, slab, buffer, kovis::hdf::ChunkDecoding::Parallel));
        }
        std::printf("%-16s parallel %8.1f ms  HDF5 serial %8.1f ms  ratio %.3f (aim <= 0.6)\n",
                    shuffle ? "shuffle+deflate" : "deflate", Median(parallel) * 1e3, Median(serial) * 1e3,
                    Median(parallel) / Median(serial));
    }
    return 0;
}
