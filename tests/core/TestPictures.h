#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/image/BandImage.h"
#include "core/processing/KernelPolicy.h"

namespace kovis::testing {

// Byte c of picture pixel (line, column); line 0 is the top line as displayed.
inline std::uint8_t& At(BandImage& image, int line, int column, int c) { return image.plane().line(line)[3 * column + c]; }
inline std::uint8_t At(const BandImage& image, int line, int column, int c) {
    return image.plane().line(line)[3 * column + c];
}

// A picture of random pixel bytes drawn from `levels` evenly spread levels (256: any byte); few
// levels give many ties. Row padding stays zero.
std::unique_ptr<BandImage> RandomPicture(int width, int height, std::mt19937& random, int levels = 256);
// A picture whose every byte is `level`.
std::unique_ptr<BandImage> FlatPicture(int width, int height, std::uint8_t level);
std::unique_ptr<BandImage> Copy(const BandImage& image);

// Odd shapes for differential tests: single pixels, 2 x 2, three lines or columns, widths that
// leave row padding, and pictures wide enough for several vector steps and row blocks.
struct Shape {
    int width, height;
};
std::vector<Shape> DifferentialShapes();

// Every way a kernel can run: the plain path and each vector width, on one and on three threads
// (with tiny row blocks so that small pictures are split as well).
std::vector<KernelPolicy> AllPolicies();
std::string Describe(const KernelPolicy& policy);

}  // namespace kovis::testing
