// Reading through the decoder process against reading in this process, in the same run:
// an 8192 x 8192 float32 plane (aim: at most 1.1 times the in-process read), and the catalogue
// walk of 10,000 datasets against `h5ls -r` (aim: at most 1.5).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/catalogue/ObjectCatalogue.h"
#include "core/hdf/Decoding.h"
#include "core/hdf/H5Writer.h"
#include "core/hdf/HdfFile.h"
#include "core/hdf/ReadBuffer.h"
#include "fixtures/CatalogueFiles.h"
#include "fixtures/TempDir.h"

namespace {

constexpr std::uint64_t kSide = 8192;

void WritePlane(const std::string& path) {
    std::vector<float> values(kSide * kSide);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i % 65521) * 0.25f;
    kovis::hdf::H5Writer w(path);
    w.dataset("/plane", kovis::hdf::StoredType::Float32, {kSide, kSide}, values);
}

// What an image document does: open, allocate the read buffer, read the whole plane.
double ReadPlane(const std::string& path) {
    kovis::hdf::HdfFile file = kovis::hdf::HdfFile::Open(path);
    kovis::hdf::Hyperslab slab{{0, 0}, {kSide, kSide}, {1, 1}};
    kovis::hdf::ReadBuffer buffer = kovis::hdf::ReadBuffer::Allocate(kSide * kSide * sizeof(float));
    file.ReadRegion("/plane", slab, buffer.data(), buffer.size());
    return static_cast<double>(reinterpret_cast<const float*>(buffer.data())[kSide * kSide - 1]);
}

std::size_t Walk(const std::string& path) {
    std::ostringstream errors;
    kovis::WalkResult result = kovis::WalkFile(path, errors);
    std::size_t records = 0;
    result.catalogue.forEach([&](const kovis::ObjectEntry&, int) { ++records; });
    return records;
}

void UseDecoder(bool decoder) {
    kovis::hdf::DecoderSettings settings;
    settings.memoryLimit = kovis::hdf::DefaultMemoryLimit();
    kovis::hdf::SetDecoding(decoder ? kovis::hdf::Decoding::DecoderProcess : kovis::hdf::Decoding::InProcess, settings);
}

}  // namespace

int main() {
    kovis::fixtures::TempDir dir;
    std::string plane = dir.file("plane.h5"), wide = dir.file("wide.h5");
    WritePlane(plane);
    kovis::fixtures::WriteWideFile(wide, 100, 100);

    double sink = 0;
    // Alternate the two ways so both see the same machine load; the decoder starts outside the timing.
    double inProcess = 1e9, decoder = 1e9;
    for (int round = 0; round < 4; ++round) {
        UseDecoder(false);
        inProcess = std::min(inProcess, kovis::bench::BestSeconds(1, [&] { sink += ReadPlane(plane); }));
        UseDecoder(true);
        Walk(wide);  // starts the decoder
        decoder = std::min(decoder, kovis::bench::BestSeconds(1, [&] { sink += ReadPlane(plane); }));
    }
    kovis::bench::PrintRatio("8192 x 8192 float32 plane via decoder", decoder, inProcess, "in process", 1.1);

    UseDecoder(true);
    std::size_t records = Walk(wide);
    double walkDecoder = kovis::bench::BestSeconds(5, [&] { records = Walk(wide); });
    UseDecoder(false);
    double walkInProcess = kovis::bench::BestSeconds(5, [&] { Walk(wide); });
    if (kovis::bench::RunQuiet("h5ls", "-r", wide) != 0) {
        std::fprintf(stderr, "h5ls is not available (scripts/setup.sh installs hdf5-tools)\n");
        return 1;
    }
    double h5ls = kovis::bench::BestSeconds(5, [&] { kovis::bench::RunQuiet("h5ls", "-r", wide); });
    std::printf("catalogue walk: %zu records\n", records);
    kovis::bench::PrintRatio("walk via decoder", walkDecoder, h5ls, "h5ls -r", 1.5);
    kovis::bench::PrintRatio("walk in process", walkInProcess, h5ls, "h5ls -r", 1.0);
    std::printf("(checksum %g)\n", sink);
    return 0;
}
