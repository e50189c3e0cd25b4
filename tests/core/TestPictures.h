#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/image/BandImage.h"
#include "core/parallel/KernelPolicy.h"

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

// Every way a kernel can run on this machine and build: the plain path and each vector width the
// processor has, on one and on three row blocks (tiny blocks, so that small pictures are split as
// well). A width the processor lacks would only run a narrower one again, so it is left out.
std::vector<KernelPolicy> AllPolicies();
// The vector width that runs under `policy`, and the policy's name after it: "Plain_1Block",
// "Lanes64_3Blocks"; usable as a test name.
std::string Describe(const KernelPolicy& policy);

// A differential test over every kernel path: TEST_P(ItsName, ...) with `GetParam()` the policy,
// then INSTANTIATE_TEST_SUITE_P(Paths, ItsName, ::testing::ValuesIn(AllPolicies()), PolicyName).
class KernelPathTest : public ::testing::TestWithParam<KernelPolicy> {};
std::string PolicyName(const ::testing::TestParamInfo<KernelPolicy>& info);

}  // namespace kovis::testing

namespace kovis {
// How GoogleTest shows a policy parameter.
inline void PrintTo(const KernelPolicy& policy, std::ostream* out) { *out << testing::Describe(policy); }
}  // namespace kovis
