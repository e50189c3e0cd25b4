/*
 * Builds the pictures, shapes and kernel policies that the differential tests share. Pictures are
 * returned as owned pointers, and a failed allocation or copy throws, so tests need not check for
 * null.
 */
#include "TestPictures.h"

#include <algorithm>

#include "core/parallel/VectorWidth.h"

namespace kovis::testing {

std::unique_ptr<BandImage> RandomPicture(int width, int height, std::mt19937& random, int levels) {
    auto image = std::make_unique<BandImage>();
    if (!image->Create(width, height)) throw std::runtime_error("cannot create test picture");
    std::uniform_int_distribution<int> pick(0, levels - 1);
    // Spreads the picked step over 0 to 255: with 5 levels, step 1 gives 255 / 4 = 63. A single
    // level is handled apart, as it would divide by zero.
    for (int line = 0; line < height; ++line)
        for (int x = 0; x < 3 * width; ++x)
            image->plane().line(line)[x] = static_cast<std::uint8_t>(levels == 1 ? 0 : pick(random) * 255 / (levels - 1));
    return image;
}

std::unique_ptr<BandImage> FlatPicture(int width, int height, std::uint8_t level) {
    auto image = std::make_unique<BandImage>();
    if (!image->Create(width, height)) throw std::runtime_error("cannot create test picture");
    for (int line = 0; line < height; ++line)
        for (int x = 0; x < 3 * width; ++x) image->plane().line(line)[x] = level;
    return image;
}

std::unique_ptr<BandImage> Copy(const BandImage& image) {
    auto copy = std::make_unique<BandImage>();
    if (!copy->CopyFrom(image)) throw std::runtime_error("cannot copy test picture");
    return copy;
}

std::vector<Shape> DifferentialShapes() {
    return {{1, 1}, {2, 2}, {3, 1}, {1, 3}, {3, 3}, {3, 8}, {8, 3}, {5, 4}, {6, 6},
            {7, 5}, {22, 9}, {23, 7}, {43, 6}, {64, 5}, {101, 17}, {173, 12}};
}

std::vector<KernelPolicy> AllPolicies() {
    std::vector<KernelPolicy> policies;
    std::vector<int> widths;
    for (int bytes : {0, 16, 32, 64}) {
        int runs = simd::PickVectorBytes(bytes);
        // PickVectorBytes tells which width would really run. If it differs from the one asked
        // for, the policy would repeat a narrower path.
        if (runs != bytes || std::find(widths.begin(), widths.end(), runs) != widths.end()) continue;
        widths.push_back(runs);
        for (int blocks : {1, 3}) policies.push_back({bytes, blocks, 1});
    }
    return policies;
}

std::string Describe(const KernelPolicy& policy) {
    // Names the width that runs, not the one requested. The result has only letters, digits and
    // underscores, as GoogleTest requires of parameter names.
    int bytes = simd::PickVectorBytes(policy.vectorBytes);
    std::string name = bytes == 0 ? "Plain" : "Lanes" + std::to_string(bytes);
    return name + "_" + std::to_string(policy.maxThreads) + (policy.maxThreads == 1 ? "Block" : "Blocks");
}

std::string PolicyName(const ::testing::TestParamInfo<KernelPolicy>& info) { return Describe(info.param); }

}  // namespace kovis::testing
