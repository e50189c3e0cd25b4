/*
 * Fills a folder with demo files that belong together: a synthetic granule, a filter list,
 * definitions whose paths name that granule's datasets, and two product granules. The sample
 * granule is built in memory and, like the text files, goes through Save; the product granules are
 * given a path and written by their own functions. A failure throws and leaves the files already
 * written in place.
 */
#include "core/demo/DemoFolder.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "core/demo/DemoProductGranules.h"
#include "core/demo/DemoScene.h"
#include "core/hdf/H5Writer.h"
#include "core/io/SafeFileWriter.h"

namespace kovis {
namespace {

// A smooth synthetic scene: land-like ridges, a round lake and a coastline gradient. `band`
// shifts the response so the three bands of a composite differ.
double Scene(int x, int y, int width, int height, int band) {
    // Positions are scaled to 0 .. 1 over the picture, so the pattern does not depend on its pixel
    // size.
    double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
    // The ridges stay within 0.25 .. 0.75, and `band` moves their phase as well as their level.
    double ridges = 0.5 + 0.25 * std::sin(12.0 * u + 3.0 * band) * std::cos(9.0 * v - band);
    double dx = u - 0.62, dy = v - 0.4;
    // A bell-shaped falloff: 1 at the centre, about 0.55 at a distance of 0.1, almost nothing at
    // 0.3.
    double lake = std::exp(-(dx * dx + dy * dy) * 60.0);
    // Left of the wavy line the signal drops to 15 percent. In the top row (v = 0) that is u <
    // 0.25, the first 160 of 640 columns.
    double coast = u + 0.3 * std::sin(6.0 * v) < 0.25 ? 0.15 : 1.0;
    // The lake centre keeps a fifth of the signal. With bands 0 to 2 the sum peaks at 0.75 + 0.1 =
    // 0.85, which bounds the scaled values written below.
    return std::clamp(ridges * coast * (1.0 - 0.8 * lake) + 0.05 * band, 0.0, 1.0);
}

// Built in memory and saved like every other file: through a temporary file, renamed only when
// complete, so a full disk leaves no truncated granule.
std::string SampleGranuleBytes() {
    const int width = 640, height = 480, bands = 3;
    hdf::H5Writer w{hdf::H5Writer::InMemory{}};
    w.group("/Data");
    w.group("/Geolocation");
    std::vector<float> radiance(static_cast<std::size_t>(bands) * width * height);
    std::vector<std::uint16_t> counts(radiance.size());
    for (int b = 0; b < bands; ++b)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Band, then row, then column, matching the dimensions {bands, height, width}:
                // band 1 starts at 480 * 640 = 307200. The cast comes first so that the product is
                // formed in std::size_t.
                std::size_t i = (static_cast<std::size_t>(b) * height + y) * width + x;
                radiance[i] = static_cast<float>(Scene(x, y, width, height, b) * 120.0);
                // Both datasets sample the same scene, so they show the same picture. Counts are
                // truncated and stay at or below 0.85 * 4000 = 3400, well inside 16 bits.
                counts[i] = static_cast<std::uint16_t>(Scene(x, y, width, height, b) * 4000.0);
            }
    w.dataset("/Data/Radiance", hdf::StoredType::Float32, {bands, height, width}, radiance, {1, 120, 160}, 6);
    w.dataset("/Data/Counts", hdf::StoredType::UInt16, {bands, height, width}, counts, {1, 120, 160}, 6);
    // Quality is a continuous picture made from band 1, with values up to 204, not a set of flags.
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(Scene(x, y, width, height, 1) * 255);
    w.dataset("/Data/Quality", hdf::StoredType::UInt8, {height, width}, mask);
    std::vector<float> lat(static_cast<std::size_t>(width) * height), lon(lat.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Latitude depends on the row alone and longitude on the column alone: 40 down to
            // 35.21 degrees, and 135 up to about 142.67.
            lat[static_cast<std::size_t>(y) * width + x] = 40.0f - 0.01f * static_cast<float>(y);
            lon[static_cast<std::size_t>(y) * width + x] = 135.0f + 0.012f * static_cast<float>(x);
        }
    w.dataset("/Geolocation/Latitude", hdf::StoredType::Float32, {height, width}, lat);
    w.dataset("/Geolocation/Longitude", hdf::StoredType::Float32, {height, width}, lon);
    // The braces accept `bands` because it is a compile-time constant that fits; an int known only
    // at run time would be a narrowing error.
    w.dataset("/Data/BandCount", hdf::StoredType::UInt8, {1}, std::vector<std::uint8_t>{bands});
    // The text has 10 characters, so the 16-byte field is filled up with zero bytes.
    w.fixedStrings("/Data/Instrument", {1}, 16, StringPad::NullPad, {"KWQ imager"});
    std::vector<double> time{1.5e9};
    w.dataset("/ScanTime", hdf::StoredType::Float64, {1}, time);
    return w.fileImage();
}

void Save(const std::string& path, std::string_view bytes) {
    std::string error;
    // Turns the writer's false return into the std::runtime_error that WriteDemoFolder promises,
    // with the path and the reason in its message.
    if (!WriteFileAtomically(path, bytes, &error)) throw std::runtime_error("cannot write " + path + ": " + error);
}

// A filter list with the kernels an analyst reaches for first. Coefficients row by row, top first.
constexpr const char* kDemoFilterList =
    "# KOVIS demo filter list: name,scale,offset,size (9 or 25),coefficients row by row\n"
    "Smooth 3x3,9,0,9,1,1,1,1,1,1,1,1,1\n"
    "Sharpen 3x3,1,0,9,0,-1,0,-1,5,-1,0,-1,0\n"
    "Edges (Laplacian),1,128,9,0,1,0,1,-4,1,0,1,0\n"
    "Emboss,1,128,9,-2,-1,0,-1,1,1,0,1,2\n"
    "Gaussian 5x5,256,0,25,1,4,6,4,1,4,16,24,16,4,6,24,36,24,6,4,16,24,16,4,1,4,6,4,1\n";

// Band-set definitions of the sample granule for the colour command: one per processing level.
// Every entry of a group is offered for each of blue, green and red.
struct DemoDefinition {
    const char* name;
    const char* text;
};
// These paths and plane indices must follow the datasets of SampleGranuleBytes: a renamed dataset
// or fewer bands there would leave entries here that name nothing.
constexpr DemoDefinition kDemoDefinitions[] = {
    {"L1B_radiance.def",
     "*Radiance bands\n"
     "/Data/Radiance[0,*,*]\n"
     "/Data/Radiance[1,*,*]\n"
     "/Data/Radiance[2,*,*]\n"
     "*Radiance and quality\n"
     "/Data/Radiance[0,*,*]\n"
     "/Data/Radiance[2,*,*]\n"
     "/Data/Quality\n"},
    {"L1A_counts.def",
     "*Count bands\n"
     "/Data/Counts[0,*,*]\n"
     "/Data/Counts[1,*,*]\n"
     "/Data/Counts[2,*,*]\n"},
};

}  // namespace

std::vector<std::string> WriteDemoFolder(const std::string& directory) {
    // An existing folder is accepted. A failure throws filesystem_error, which is itself a
    // std::runtime_error, so callers need to catch just that type.
    std::filesystem::create_directories(directory);
    std::vector<std::string> written;
    std::string granule = (std::filesystem::path(directory) / "sample_granule.h5").string();
    Save(granule, SampleGranuleBytes());
    // Each path is added once its file is complete, which also gives the list the order the header
    // promises.
    written.push_back(granule);
    std::string filters = (std::filesystem::path(directory) / "filter.dat").string();
    Save(filters, kDemoFilterList);
    written.push_back(filters);
    for (const DemoDefinition& definition : kDemoDefinitions) {
        std::string path = (std::filesystem::path(directory) / definition.name).string();
        Save(path, definition.text);
        written.push_back(path);
    }
    // Computed once and passed to both writers, so the two product granules show the same ground
    // and clouds.
    const demo::DemoScene scene = demo::MakeDemoScene();
    std::string l1b = (std::filesystem::path(directory) / "kwq_l1b_granule.h5").string();
    demo::WriteDemoL1BGranule(l1b, scene);
    written.push_back(l1b);
    std::string l1bPlus = (std::filesystem::path(directory) / "kwq_l1bplus_granule.h5").string();
    demo::WriteDemoL1BPlusGranule(l1bPlus, scene);
    written.push_back(l1bPlus);
    return written;
}

}  // namespace kovis
