#include <gtest/gtest.h>

#include "ReferenceKernels.h"
#include "TestPictures.h"
#include "core/processing/Convolution.h"

namespace kovis {
namespace {

using testing::At;

FilterSettings ThreeByThree(std::array<std::int32_t, 9> k, std::int32_t scale, std::int32_t offset) {
    FilterSettings s;
    SetThreeByThree(s, k, offset, scale);
    return s;
}

std::unique_ptr<BandImage> Filtered(const BandImage& undo, const FilterSettings& settings) {
    auto display = testing::Copy(undo);
    Convolve(undo.plane(), display->plane(), settings);
    return display;
}

TEST(Convolution, WorkedArithmetic) {
    struct Case {
        const char* name;
        std::array<std::int32_t, 9> kernel;
        std::int32_t scale, offset;
        std::uint8_t centreValue;  // the window is the centre pixel of a 3 x 3 picture
        int expected;
    };
    const Case cases[] = {
        {"sum -17 / 2 -> -8, + 10", {0, 0, 0, 0, -1, 0, 0, 0, 0}, 2, 10, 17, 2},
        {"sum 100 / 3 -> 33, + 200", {0, 0, 0, 0, 1, 0, 0, 0, 0}, 3, 200, 100, 233},
        {"sum 300 clamps to 255", {0, 0, 0, 0, 3, 0, 0, 0, 0}, 1, 0, 100, 255},
        {"negative results clamp to 0", {0, 0, 0, 0, -1, 0, 0, 0, 0}, 1, 0, 5, 0},
        {"a negative scale divides toward zero", {0, 0, 0, 0, 1, 0, 0, 0, 0}, -4, 50, 7, 49},
        {"a scale of 0 is taken as 1", {0, 0, 0, 0, 1, 0, 0, 0, 0}, 0, 0, 77, 77},
        {"exact multiples divide exactly", {0, 0, 0, 0, 1, 0, 0, 0, 0}, 41, 0, 123, 3},
    };
    for (const auto& c : cases) {
        auto picture = testing::FlatPicture(3, 3, 0);
        At(*picture, 1, 1, 0) = c.centreValue;
        auto out = Filtered(*picture, ThreeByThree(c.kernel, c.scale, c.offset));
        EXPECT_EQ(At(*out, 1, 1, 0), c.expected) << c.name;
    }
}

TEST(Convolution, MeanOfNineSamplesTruncates) {
    auto picture = testing::FlatPicture(3, 3, 111);
    At(*picture, 2, 2, 1) = 112;  // nine samples summing to 1000
    auto out = Filtered(*picture, ThreeByThree({1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 0));
    EXPECT_EQ(At(*out, 1, 1, 1), 111);
}

TEST(Convolution, KernelRowZeroWeightsTheLineBelow) {
    std::mt19937 random(3);
    auto picture = testing::RandomPicture(6, 5, random);
    auto out = Filtered(*picture, ThreeByThree({0, 1, 0, 0, 0, 0, 0, 0, 0}, 1, 0));
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 4; ++x)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(At(*out, y, x, c), At(*picture, y + 1, x, c));
    // Column 0 weights the column on the left.
    auto left = Filtered(*picture, ThreeByThree({0, 0, 0, 1, 0, 0, 0, 0, 0}, 1, 0));
    EXPECT_EQ(At(*left, 2, 2, 2), At(*picture, 2, 1, 2));
}

TEST(Convolution, BorderFramesStayUntouched) {
    std::mt19937 random(4);
    auto picture = testing::RandomPicture(9, 8, random);
    FilterSettings zero3 = ThreeByThree({0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 0);
    FilterSettings zero5 = zero3;
    SetFiveByFive(zero5, {}, 0, 1);
    FilterSettings code4 = zero3;
    code4.sizeCode = 4;  // any other size code filters as 5 x 5
    code4.kernel = {};
    for (auto [settings, frame] : {std::pair{zero3, 1}, {zero5, 2}, {code4, 2}}) {
        auto out = Filtered(*picture, settings);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 9; ++x) {
                bool border = y < frame || y >= 8 - frame || x < frame || x >= 9 - frame;
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(At(*out, y, x, c), border ? At(*picture, y, x, c) : 0) << y << "," << x << " frame " << frame;
            }
    }
    auto small = testing::RandomPicture(2, 2, random);
    EXPECT_EQ(Filtered(*small, zero3)->BmpBytes(), small->BmpBytes());
}

class ConvolutionDifferential : public testing::KernelPathTest {};

TEST_P(ConvolutionDifferential, MatchesTheReference) {
    const KernelPolicy policy = GetParam();
    std::mt19937 random(21);
    struct KernelKind {
        const char* name;
        int maxWeight;  // weights drawn from -maxWeight..maxWeight
        std::int32_t sizeCode;
    };
    // Small weights take 16-bit lanes, larger ones 32-bit lanes with a multiplied or a true
    // division, huge ones the plain wrapping path.
    const KernelKind kinds[] = {{"small 3x3", 14, 9},      {"small 5x5", 5, 25},      {"mid 3x3", 150, 9},
                                {"mid 5x5", 60, 25},       {"medium 3x3", 3000, 9},   {"medium 5x5", 2000, 25},
                                {"huge 3x3", 40000000, 9}, {"code 4", 9, 4},          {"binomial", 0, 25},
                                {"span 65535", 0, 25}};
    const std::int32_t scales[] = {1, 9, -3, 41, 7, -97, 1 << 20, -2147483647 - 1};
    const std::int32_t offsets[] = {0, 128, -300, 2147483647};
    int round = 0;
    for (auto shape : testing::DifferentialShapes()) {
        auto undo = testing::RandomPicture(shape.width, shape.height, random);
        for (const auto& kind : kinds) {
            FilterSettings settings;
            std::uniform_int_distribution<int> weight(-kind.maxWeight, kind.maxWeight);
            for (auto& row : settings.kernel)
                for (auto& k : row) k = weight(random) * (random() % 3 == 0 ? 0 : 1);
            const int binomial[5] = {1, 4, 6, 4, 1};
            for (int i = 0; i < 25; ++i) {
                // The widest sums that 16-bit lanes still hold: 255 x 256 and 255 x 257.
                if (std::string(kind.name) == "binomial") settings.kernel[i / 5][i % 5] = binomial[i / 5] * binomial[i % 5];
                if (std::string(kind.name) == "span 65535") settings.kernel[i / 5][i % 5] = i == 12 ? 17 : -10;
            }
            settings.sizeCode = kind.sizeCode;
            settings.scale = scales[round % 8];
            settings.offset = offsets[round / 9 % 4];
            ++round;
            auto expected = testing::Copy(*undo);
            reference::Convolve(*undo, *expected, settings);
            auto display = testing::Copy(*undo);
            Convolve(undo->plane(), display->plane(), settings, policy);
            ASSERT_EQ(display->BmpBytes(), expected->BmpBytes())
                << shape.width << "x" << shape.height << " " << kind.name << " scale " << settings.scale
                << " offset " << settings.offset;
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Paths, ConvolutionDifferential, ::testing::ValuesIn(testing::AllPolicies()),
                         testing::PolicyName);

}  // namespace
}  // namespace kovis
