#include <gtest/gtest.h>

#include "ReferenceKernels.h"
#include "TestPictures.h"
#include "core/processing/Convolution.h"
#include "core/processing/KernelFactors.h"

#include <climits>
#include <vector>

namespace kovis {
namespace {

using testing::At;

// Takes scale before offset, whereas SetThreeByThree takes offset before scale. Both are 32-bit
// integers, so a mix-up here would compile and show up just as wrong pixel values.
FilterSettings ThreeByThree(std::array<std::int32_t, 9> k, std::int32_t scale, std::int32_t offset) {
    FilterSettings s;
    SetThreeByThree(s, k, offset, scale);
    return s;
}

// The display has to start as a copy of the source: Convolve does not write the border frame, and
// BorderFramesStayUntouched compares that frame with the source. No policy is passed, so these
// tests run with Convolve's default one.
std::unique_ptr<BandImage> Filtered(const BandImage& undo, const FilterSettings& settings) {
    auto display = testing::Copy(undo);
    Convolve(undo.plane(), display->plane(), settings);
    return display;
}

// Pins the order of the steps: the weighted sum is divided by the scale, toward zero, then the
// offset is added, and the result is clamped to 0..255 last. For example -17 / 2 gives -8 and + 10
// gives 2; rounding down would give -9 and so 1.
TEST(Convolution, WorkedArithmetic) {
    struct Case {
        const char* name;
        std::array<std::int32_t, 9> kernel;
        std::int32_t scale, offset;
        std::uint8_t centreValue;  // the window is the centre pixel of a 3 x 3 picture
        int expected;
    };
    // The negative scale also tells the two roundings apart: 7 / -4 is -1 toward zero, so the
    // result is 50 - 1 = 49, where rounding down would give 48.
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
        // A 3 x 3 picture has one pixel with a full window. Its neighbours are 0 and the kernels
        // weigh just the centre, so the sum is simply weight times centreValue.
        auto picture = testing::FlatPicture(3, 3, 0);
        At(*picture, 1, 1, 0) = c.centreValue;
        auto out = Filtered(*picture, ThreeByThree(c.kernel, c.scale, c.offset));
        EXPECT_EQ(At(*out, 1, 1, 0), c.expected) << c.name;
    }
}

// Eight samples of 111 and one of 112 sum to 1000, and 1000 / 9 = 111.1 must come out as 111. The
// odd sample sits in a corner of the window and in channel 1, so the test also needs that corner
// to be read in the right channel.
TEST(Convolution, MeanOfNineSamplesTruncates) {
    auto picture = testing::FlatPicture(3, 3, 111);
    At(*picture, 2, 2, 1) = 112;  // nine samples summing to 1000
    auto out = Filtered(*picture, ThreeByThree({1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 0));
    EXPECT_EQ(At(*out, 1, 1, 1), 111);
}

TEST(Convolution, KernelRowZeroWeightsTheLineBelow) {
    std::mt19937 random(3);
    auto picture = testing::RandomPicture(6, 5, random);
    // The single weight is at row 0, column 1 of the kernel, so the output is the source shifted
    // by one line: pixel (y, x) takes the value of (y + 1, x). The loops cover the inner 4 x 3
    // pixels of the 6 x 5 picture, which have a full window.
    auto out = Filtered(*picture, ThreeByThree({0, 1, 0, 0, 0, 0, 0, 0, 0}, 1, 0));
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 4; ++x)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(At(*out, y, x, c), At(*picture, y + 1, x, c));
    // Column 0 weights the column on the left.
    auto left = Filtered(*picture, ThreeByThree({0, 0, 0, 1, 0, 0, 0, 0, 0}, 1, 0));
    EXPECT_EQ(At(*left, 2, 2, 2), At(*picture, 2, 1, 2));
}

// An all-zero kernel turns a filtered pixel into 0, so a pixel that still has its random source
// value was not filtered. The frame is half the window wide: 1 for 3 x 3 and 2 for 5 x 5.
TEST(Convolution, BorderFramesStayUntouched) {
    std::mt19937 random(4);
    auto picture = testing::RandomPicture(9, 8, random);
    FilterSettings zero3 = ThreeByThree({0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 0);
    FilterSettings zero5 = zero3;
    SetFiveByFive(zero5, {}, 0, 1);
    FilterSettings code4 = zero3;
    code4.sizeCode = 4;  // any other size code filters as 5 x 5
    code4.kernel = {};
    // The first element is spelled as a std::pair so that the list's type can be deduced; the
    // braced elements after it then convert to that type.
    for (auto [settings, frame] : {std::pair{zero3, 1}, {zero5, 2}, {code4, 2}}) {
        auto out = Filtered(*picture, settings);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 9; ++x) {
                // With frame 2 the 9 x 8 picture leaves x = 2..6 and y = 2..5 to be filtered.
                bool border = y < frame || y >= 8 - frame || x < frame || x >= 9 - frame;
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(At(*out, y, x, c), border ? At(*picture, y, x, c) : 0) << y << "," << x << " frame " << frame;
            }
    }
    // A 2 x 2 picture has no pixel with a full 3 x 3 window, so the whole output must equal the
    // input.
    auto small = testing::RandomPicture(2, 2, random);
    EXPECT_EQ(Filtered(*small, zero3)->BmpBytes(), small->BmpBytes());
}

class ConvolutionDifferential : public testing::KernelPathTest {};

TEST_P(ConvolutionDifferential, MatchesTheReference) {
    const KernelPolicy policy = GetParam();
    // The generator is created anew for each policy, so the policies meet the same pictures,
    // weights and settings, and a policy that fails can be compared with one that passes.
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
    // The last scale is the least 32-bit integer. It is written as a subtraction because
    // 2147483648 does not fit an int, so a minus sign in front of it would not give an int
    // constant.
    const std::int32_t scales[] = {1, 9, -3, 41, 7, -97, 1 << 20, -2147483647 - 1};
    // The largest offset overflows 32 bits as soon as a positive quotient is added, so the vector
    // paths have to agree with the reference there too.
    const std::int32_t offsets[] = {0, 128, -300, 2147483647};
    int round = 0;
    for (auto shape : testing::DifferentialShapes()) {
        auto undo = testing::RandomPicture(shape.width, shape.height, random);
        for (const auto& kind : kinds) {
            FilterSettings settings;
            // A maxWeight of 0 makes the range 0..0; the two kinds that use it get their real
            // weights in the loop below.
            std::uniform_int_distribution<int> weight(-kind.maxWeight, kind.maxWeight);
            // About a third of the weights become 0, which mixes sparse kernels in with full ones.
            // The whole 5 x 5 array is filled even when the size code asks for 3 x 3.
            for (auto& row : settings.kernel)
                for (auto& k : row) k = weight(random) * (random() % 3 == 0 ? 0 : 1);
            const int binomial[5] = {1, 4, 6, 4, 1};
            for (int i = 0; i < 25; ++i) {
                // The widest sums that 16-bit lanes still hold: 255 x 256 and 255 x 257.
                if (std::string(kind.name) == "binomial") settings.kernel[i / 5][i % 5] = binomial[i / 5] * binomial[i % 5];
                // The 24 weights of -10 can bring the sum down to -61200 and the 17 up to 4335,
                // which is a spread of exactly 65535.
                if (std::string(kind.name) == "span 65535") settings.kernel[i / 5][i % 5] = i == 12 ? 17 : -10;
            }
            settings.sizeCode = kind.sizeCode;
            // The scale changes with each kernel and the offset after nine, so rounds 0..8 use
            // offset 0 and round 9 starts 128. The ten kinds do not divide evenly by the eight
            // scales, so a kind moves two places along the scales from one shape to the next.
            // Adding or removing a kind therefore changes which combinations are tested.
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


// A kernel given row by row, top row first (as in a filter list).
struct TableKernel {
    const char* name;
    std::int32_t sizeCode;
    std::vector<std::int32_t> weights;  // 9 or 25; a 5 x 5 kernel for any size code but 9
    std::int32_t scale, offset;
};

// Fills the first n rows and columns of a cleared 5 x 5 array, row by row, so no stale weight
// remains beside a 3 x 3 kernel. The weights must number at least n * n, as nothing here checks
// it: size code 4 takes n = 5 and so needs 25.
FilterSettings Settings(const TableKernel& k) {
    FilterSettings s;
    const int n = k.sizeCode == kSizeCode3x3 ? 3 : 5;
    s.kernel = {};
    for (int i = 0; i < n * n; ++i) s.kernel[i / n][i % n] = k.weights[static_cast<std::size_t>(i)];
    s.sizeCode = k.sizeCode;
    s.scale = k.scale;
    s.offset = k.offset;
    return s;
}

// The outer product column x row, row by row.
std::vector<std::int32_t> Outer(std::vector<std::int32_t> column, std::vector<std::int32_t> row) {
    // The column runs in the outer loop, so the list comes out row by row: {1, 2, 1} and {-1, 0,
    // 1} give -1 0 1, -2 0 2, -1 0 1.
    std::vector<std::int32_t> weights;
    for (std::int32_t c : column)
        for (std::int32_t r : row) weights.push_back(c * r);
    return weights;
}

TEST(KernelFactors, SeparatesExactlyTheRankOneKernels) {
    struct Case {
        TableKernel kernel;
        bool separable;
    };
    // The harder cases need whole-number factors. Rows {2, 4, 2} and {3, 6, 3} are not whole
    // multiples of each other, but {1, 2, 1} with the column {2, 3, 0} gives both. The least
    // integer has no positive counterpart in 32 bits, a leading zero row cannot serve as the
    // pattern for the others, and the zero kernel counts as separable.
    const Case cases[] = {
        {{"mean", 9, Outer({1, 1, 1}, {1, 1, 1}), 1, 0}, true},
        {{"binomial", 25, Outer({1, 4, 6, 4, 1}, {1, 4, 6, 4, 1}), 1, 0}, true},
        {{"Sobel", 9, Outer({1, 2, 1}, {-1, 0, 1}), 1, 0}, true},
        {{"negative column", 9, Outer({-1, 2, -1}, {-3, 0, 6}), 1, 0}, true},
        {{"common divisor", 9, {2, 4, 2, 4, 8, 4, 2, 4, 2}, 1, 0}, true},
        {{"first row zero", 9, Outer({0, 3, 5}, {7, -7, 14}), 1, 0}, true},
        {{"3x3 inside 5x5", 25, Outer({0, 1, 2, 1, 0}, {0, 1, 1, 1, 0}), 1, 0}, true},
        {{"zero", 9, std::vector<std::int32_t>(9, 0), 1, 0}, true},
        {{"most negative weight", 9, {INT_MIN, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 0}, true},
        {{"sharpen", 9, {0, -1, 0, -1, 5, -1, 0, -1, 0}, 1, 0}, false},
        {{"Laplacian", 9, {0, 1, 0, 1, -4, 1, 0, 1, 0}, 1, 0}, false},
        {{"emboss", 9, {-2, -1, 0, -1, 1, 1, 0, 1, 2}, 1, 0}, false},
        {{"rows in the ratio 2 : 3", 9, {2, 4, 2, 3, 6, 3, 0, 0, 0}, 1, 0}, true},
        {{"proportional but one weight off", 9, {1, 2, 1, 2, 4, 2, 1, 2, 2}, 1, 0}, false},
        {{"rank two", 25, [] {
              // The first row is all ones and the last becomes 0 0 0 0 1. Neither is a multiple of
              // the other, so one column and one row cannot produce both.
              auto a = Outer({1, 0, 0, 0, 0}, {1, 1, 1, 1, 1});
              a[24] = 1;
              return a;
          }(), 1, 0}, false},
    };
    for (const auto& c : cases) {
        const FilterSettings settings = Settings(c.kernel);
        const int n = c.kernel.sizeCode == kSizeCode3x3 ? 3 : 5;
        auto factors = SeparateKernel(settings.kernel, n);
        ASSERT_EQ(factors.has_value(), c.separable) << c.kernel.name;
        if (!factors) continue;
        for (int i = 0; i < n; ++i)
            for (int a = 0; a < n; ++a)
                EXPECT_EQ(static_cast<std::int64_t>(factors->column[i]) * factors->row[a], settings.kernel[i][a])
                    << c.kernel.name << " " << i << "," << a;
    }
}

// Pictures for the table below: the common odd shapes, single lines and columns, pictures smaller
// than the window, widths at the edge of one vector step, and rows wide enough for several strips.
std::vector<testing::Shape> TableShapes() {
    auto shapes = testing::DifferentialShapes();
    for (testing::Shape extra : {testing::Shape{1, 40}, {40, 1}, {4, 4}, {4, 9}, {11, 5}, {12, 5}, {13, 6}, {14, 6},
                                 {700, 6}, {1500, 7}})
        shapes.push_back(extra);
    return shapes;
}

class ConvolutionKernelTable : public testing::KernelPathTest {};

TEST_P(ConvolutionKernelTable, MatchesTheReference) {
    const KernelPolicy policy = GetParam();
    const std::vector<std::int32_t> binomial = Outer({1, 4, 6, 4, 1}, {1, 4, 6, 4, 1});
    const TableKernel kernels[] = {
        // The demo filter list.
        {"Smooth 3x3", 9, Outer({1, 1, 1}, {1, 1, 1}), 9, 0},
        {"Sharpen 3x3", 9, {0, -1, 0, -1, 5, -1, 0, -1, 0}, 1, 0},
        {"Edges (Laplacian)", 9, {0, 1, 0, 1, -4, 1, 0, 1, 0}, 1, 128},
        {"Emboss", 9, {-2, -1, 0, -1, 1, 1, 0, 1, 2}, 1, 128},
        {"Gaussian 5x5", 25, binomial, 256, 0},
        // Separable, with quotients by a shift, a multiplication, in single precision, none.
        {"identity 3x3", 9, Outer({0, 1, 0}, {0, 1, 0}), 1, 0},
        {"identity 5x5, code 4", 4, Outer({0, 0, 1, 0, 0}, {0, 0, 1, 0, 0}), 1, 0},
        {"binomial 3x3", 9, Outer({1, 2, 1}, {1, 2, 1}), 16, 0},
        {"binomial, offset", 25, binomial, 256, -37},
        {"binomial, huge offset", 25, binomial, 256, INT_MAX},
        {"binomial, least offset", 25, binomial, 256, INT_MIN},
        {"binomial, negative scale", 25, binomial, -256, 200},
        {"pyramid 5x5", 25, Outer({1, 2, 3, 2, 1}, {1, 2, 3, 2, 1}), 81, 0},
        {"box 5x5", 25, std::vector<std::int32_t>(25, 1), 25, 3},
        {"common divisor", 9, {2, 4, 2, 4, 8, 4, 2, 4, 2}, 32, 0},
        {"mean, scale 7", 9, Outer({1, 1, 1}, {1, 1, 1}), 7, 0},
        {"mean, scale 0", 9, Outer({1, 1, 1}, {1, 1, 1}), 0, 0},
        {"mean, negative scale", 9, Outer({1, 1, 1}, {1, 1, 1}), -9, 300},
        {"Sobel, + 128", 9, Outer({1, 2, 1}, {-1, 0, 1}), 4, 128},
        {"Sobel, greatest offset of 16-bit lanes", 9, Outer({1, 2, 1}, {-1, 0, 1}), 2, 32000},
        {"Sobel, offset beyond 16-bit lanes", 9, Outer({1, 2, 1}, {-1, 0, 1}), 2, -32001},
        {"negative sums down to -32640", 9, Outer({0, 1, 0}, {-128, 0, 0}), 16384, 0},
        {"negative sums, scale 2^15", 9, Outer({0, 1, 0}, {-128, 1, 0}), 32768, 1},
        {"negative column", 25, Outer({-1, 2, 3, 2, -1}, {2, -1, 0, 5, 1}), 3, 100},
        {"3x3 inside 5x5", 25, Outer({0, 1, 2, 1, 0}, {0, 1, 1, 1, 0}), 12, 0},
        {"32-bit lanes, float multiply", 9, Outer({10, 20, 10}, {10, 30, 10}), 1000, 5},
        {"32-bit lanes, float division", 9, Outer({100, 300, 100}, {50, 70, 50}), 99991, -4},
        {"32-bit lanes, no scale", 9, Outer({1, -20, 1}, {30, 40, -30}), 1, 0},
        {"wrapping sums", 9, Outer({1000, 3000, 1000}, {1000, 1, 1000}), 977, 0},
        {"the widest 16-bit span", 9, Outer({0, 1, 0}, {1, 256, 0}), 255, 0},
        // Not separable.
        {"positive, multiplied quotient", 9, {1, 2, 1, 2, 5, 2, 1, 2, 1}, 17, 0},
        {"mixed signs, signed shift", 9, {1, -2, 3, -4, 5, -6, 7, -8, 9}, 8, 20},
        // Cross-shaped (nothing off the middle row and column), as the sharpen and Laplacian above.
        {"cross 5x5", 25, {0, 0, 1, 0, 0, 0, 0, 2, 0, 0, -1, -2, 12, -2, -1, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0}, 4, 0},
        {"cross 5x5, 32-bit lanes", 25,
         {0, 0, 7, 0, 0, 0, 0, -300, 0, 0, 9, 40, 500, -60, 3, 0, 0, 200, 0, 0, 0, 0, -8, 0, 0}, 11, 3},
        {"cross 3x3, 32-bit lanes", 9, {0, 90, 0, -200, 300, 7, 0, -1, 0}, 1, 0},
        {"positive 5x5, shifted quotient", 25,
         {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3, 8, 4, 6, 2, 6, 4, 3}, 64, 1},
        {"mixed 5x5, 32-bit lanes", 25,
         {30, -10, 40, -10, 50, 90, -20, 60, 50, -30, 50, 80, -90, 70, 90, -30, 20, 30, -80, 40, 60, 20, -60, 40, 30}, 13,
         -2},
    };
    std::mt19937 random(25);
    for (auto shape : TableShapes()) {
        auto undo = testing::RandomPicture(shape.width, shape.height, random);
        for (const auto& kernel : kernels) {
            const FilterSettings settings = Settings(kernel);
            auto expected = testing::Copy(*undo);
            reference::Convolve(*undo, *expected, settings);
            auto display = testing::Copy(*undo);
            Convolve(undo->plane(), display->plane(), settings, policy);
            ASSERT_EQ(display->BmpBytes(), expected->BmpBytes()) << shape.width << "x" << shape.height << " " << kernel.name;
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Paths, ConvolutionKernelTable, ::testing::ValuesIn(testing::AllPolicies()),
                         testing::PolicyName);

// Every sum of 16 bits, divided by many scales: the window's centre pixel weighs 256, its left
// neighbour 1, and the picture holds every pair of levels side by side, so the sums are 0..65535;
// then signed sums, -32640..255 or -255..32640, by powers of two.
TEST(Convolution, EverySixteenBitSumDividesExactly) {
    auto picture = testing::FlatPicture(513, 256, 0);
    for (int line = 0; line < 256; ++line)
        for (int x = 0; x < 513; ++x)
            for (int c = 0; c < 3; ++c)
                At(*picture, line, x, c) = static_cast<std::uint8_t>(x % 2 == 0 ? line : x / 2);
    std::vector<TableKernel> kernels;
    const std::int32_t offsets[] = {0, 37, -5};
    std::vector<std::int32_t> scales;
    for (std::int32_t s = 2; s <= 17; ++s) scales.push_back(s);
    for (std::int32_t s : {81, 100, 127, 255, 256, 257, 1000, 4097, 65535, 65536, 1 << 20, INT_MAX}) scales.push_back(s);
    for (std::size_t k = 0; k < scales.size(); ++k)
        kernels.push_back({"unsigned", 9, Outer({0, 1, 0}, {1, 256, 0}), scales[k], offsets[k % 3]});
    // Even k takes negative sums and odd k positive ones, with s doubling up to 2^15. The added
    // 128 lifts negative quotients out of the range that clamps to 0: for s = 512, -32640 / 512 is
    // -63, and with the offset 123 the pixel is 60.
    for (std::int32_t s = 2, k = 0; s <= 1 << 15; s *= 2, ++k) {
        if (k % 2 == 0)
            kernels.push_back({"negative", 9, Outer({0, 1, 0}, {1, -128, 0}), s, offsets[k % 3] + 128});
        else
            kernels.push_back({"positive", 9, Outer({0, 1, 0}, {-1, 128, 0}), s, offsets[k % 3]});
    }
    for (const TableKernel& kernel : kernels) {
        const FilterSettings settings = Settings(kernel);
        auto expected = testing::Copy(*picture);
        reference::Convolve(*picture, *expected, settings);
        // The quotients differ by vector width only; the plain path is the reference's own
        // arithmetic (the kernel table checks it), and row blocks do not change it.
        for (const KernelPolicy& policy : testing::AllPolicies()) {
            if (policy.maxThreads != 1 || policy.vectorBytes == 0) continue;
            auto display = testing::Copy(*picture);
            Convolve(picture->plane(), display->plane(), settings, policy);
            ASSERT_EQ(display->BmpBytes(), expected->BmpBytes())
                << kernel.name << " sums, scale " << kernel.scale << " " << testing::Describe(policy);
        }
    }
}

}  // namespace
}  // namespace kovis
