/*
 * Checks the picture computed from a per-pixel formula on two channels. The code under test
 * samples the source on a 100 x 100 grid, takes the range of the defined results, stretches each
 * pixel's result over 0..255 and writes it to the channels the display mode selects. The first
 * tests pin values worked out by hand; the parameterized one compares whole pictures with a
 * reference implementation for each kernel policy.
 */
#include <gtest/gtest.h>

#include "ReferenceKernels.h"
#include "TestPictures.h"
#include "core/processing/BandRatio.h"

namespace kovis {
namespace {

using testing::At;

constexpr int kBlue = 0, kGreen = 1, kRed = 2;

RatioSettings Settings(int formula, int display, int a = kRed, int b = kGreen, float val = 0) {
    RatioSettings s;
    s.formula = formula;
    s.display = display;
    s.channelA = a;
    s.channelB = b;
    s.val = val;
    return s;
}

// The result starts as a copy of the source, so channels the display mode leaves alone can be
// checked against their old values.
std::unique_ptr<BandImage> Computed(const BandImage& undo, const RatioSettings& s, bool* changed = nullptr) {
    auto display = testing::Copy(undo);
    bool result = ComputeBandRatio(undo.plane(), display->plane(), s);
    if (changed) *changed = result;
    return display;
}

// An empty expected value marks an undefined result, such as one with a zero divisor. The
// comparison is exact: formula 4 with A = 3 and B = 1 must give (3 + 1) / (3 - 1) = 2, and with A
// = B = 5 it has no value.
TEST(BandRatio, FormulasAndTheirUndefinedCases) {
    struct Case {
        int formula, a, b;
        float val;
        std::optional<float> expected;
    };
    const Case cases[] = {
        {0, 7, 2, 0, 3.5f},   {0, 7, 0, 0, {}},          {1, 200, 100, 0, 300.0f}, {2, 3, 9, 0, -6.0f},
        {3, 3, 1, 0, 0.5f},   {3, 0, 0, 0, {}},          {4, 3, 1, 0, 2.0f},       {4, 5, 5, 0, {}},
        {5, 1, 3, 0, 0.25f},  {5, 0, 0, 0, {}},          {6, 4, 2, 0, 2.0f},       {6, 9, 9, 0, {}},
        {7, 9, 3, 0, 2.0f},   {7, 9, 0, 0, {}},          {8, 9, 3, 0, 4.0f},       {8, 1, 0, 0, {}},
        {9, 255, 255, 0, 65025.0f}, {10, 5, 0, 0.5f, 4.5f}, {11, 5, 0, 0.5f, 2.5f}, {12, 5, 0, 0.5f, 5.5f},
        {13, 5, 0, 0.5f, 10.0f}, {13, 5, 0, 0.0f, {}},   {13, 5, 0, -2.0f, {}},   {13, 5, 0, 1e-8f, {}},
        {0, 1, 3, 0, static_cast<float>(1.0 / 3.0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EvaluateRatio(c.formula, c.a, c.b, c.val), c.expected) << "formula " << c.formula << " a " << c.a;
    EXPECT_EQ(ChannelOfBandLabel('R'), kRed);  // the radio "R" picks the red byte
    EXPECT_EQ(ChannelOfBandLabel('G'), kGreen);
    EXPECT_EQ(ChannelOfBandLabel('B'), kBlue);
    EXPECT_EQ(ChannelOfBandLabel('X'), -1);
    EXPECT_EQ(kRatioFormulaNames[13], "A/(val)");
}

TEST(BandRatio, UndefinedPixelsTakeTheMaximum) {
    // 200 x 1: the samples are columns 0..99. A/B there is 0..99; column 150 has B = 0.
    auto picture = testing::FlatPicture(200, 1, 1);
    for (int x = 0; x < 200; ++x) At(*picture, 0, x, kRed) = static_cast<std::uint8_t>(x);
    // Column 150 lies outside the sampled columns, so its zero divisor cannot affect the range; it
    // only shows what an undefined pixel is given.
    At(*picture, 0, 150, kGreen) = 0;
    auto out = Computed(*picture, Settings(0, 0));
    EXPECT_EQ(At(*out, 0, 150, kBlue), 255);
    EXPECT_EQ(At(*out, 0, 99, kBlue), 255);
    EXPECT_EQ(At(*out, 0, 50, kGreen), 128);  // 50 x 255/99 = 128.8
    EXPECT_EQ(At(*out, 0, 120, kRed), 255);   // 309 beyond the sample clamps instead of wrapping
}

// The steps fit size / 100 - 1 in whole numbers, but not below 0: 150 gives 0, 300 gives 2, 250
// gives 1 and a height of 3 gives 0. The count stays 100 x 100 = 10000 even when the samples all
// hit the same pixel.
TEST(BandRatio, SampleGridSteps) {
    // Narrower than 200 pixels: every sample comes from column 0.
    auto narrow = testing::FlatPicture(150, 3, 0);
    for (int x = 0; x < 150; ++x) At(*narrow, 0, x, kRed) = static_cast<std::uint8_t>(x + 40);
    RatioRange r = SampleRatioRange(narrow->plane(), Settings(2, 0));
    EXPECT_EQ(r.samples, 10000);
    EXPECT_EQ(r.min, 40.0f);
    // Floats near 40 are about 3.8e-6 apart, so an added 2.4e-7 is lost.
    EXPECT_EQ(r.max, 40.0f);  // 40 + 2.4e-7 rounds back to 40: the range is empty
    auto out = Computed(*narrow, Settings(2, 3));
    EXPECT_EQ(At(*out, 0, 0, kRed), 0);    // the sampled value itself
    EXPECT_EQ(At(*out, 0, 1, kRed), 255);  // anything above it
    EXPECT_EQ(At(*out, 1, 5, kRed), 0);    // anything below it
    EXPECT_EQ(At(*out, 0, 1, kGreen), 0);  // channels not named keep their values

    // 300 x 250: steps of 2 columns and 1 line.
    auto wide = testing::FlatPicture(300, 250, 0);
    At(*wide, 99, 198, kRed) = 77;  // sampled (line 99, column 2 x 99)
    At(*wide, 99, 199, kRed) = 99;  // not sampled
    RatioRange w = SampleRatioRange(wide->plane(), Settings(1, 0));
    EXPECT_EQ(w.max, 77.0f);
    EXPECT_EQ(w.min, 0.0f);
}

TEST(BandRatio, AllEqualSamples) {
    // A-B with A = B: zero everywhere, the range becomes 2.4e-7 wide and k about 1.07e9.
    std::mt19937 random(4);
    auto picture = testing::RandomPicture(210, 205, random);
    for (int y = 0; y < 205; ++y)
        for (int x = 0; x < 210; ++x) At(*picture, y, x, kGreen) = At(*picture, y, x, kRed);
    RatioRange r = SampleRatioRange(picture->plane(), Settings(2, 0));
    EXPECT_EQ(r.min, 0.0f);
    EXPECT_EQ(r.max, 2.3841858e-7f);
    EXPECT_NEAR(r.k, 1.0696e9, 1e6);
    // Every pixel equals the minimum, so even this huge k multiplies 0 and the picture comes out
    // black.
    auto out = Computed(*picture, Settings(2, 0));
    EXPECT_EQ(out->BmpBytes(), testing::FlatPicture(210, 205, 0)->BmpBytes());
}

TEST(BandRatio, PlusResultClampsInsteadOfWrapping) {
    // Display 4 adds the blue byte: samples are a + 200 for a = 0..99.
    auto picture = testing::FlatPicture(200, 1, 200);
    for (int x = 0; x < 200; ++x) At(*picture, 0, x, kRed) = static_cast<std::uint8_t>(x);
    At(*picture, 0, 150, kBlue) = 0;
    // The sampled range is 200..299. Column 50 gives 250, so (250 - 200) x 255/99 = 128; column
    // 150 gives 150 + 0, which is 50 below the minimum and scales to -128.
    auto out = Computed(*picture, Settings(10, 4));
    EXPECT_EQ(At(*out, 0, 50, kBlue), 255);  // 200 + 128
    EXPECT_EQ(At(*out, 0, 150, kBlue), 0);   // 0 - 128
    EXPECT_EQ(At(*out, 0, 50, kRed), 50);    // untouched channels
}

TEST(BandRatio, PlusValSpansTheLevels) {
    auto picture = testing::FlatPicture(200, 1, 128);
    At(*picture, 0, 0, kRed) = 0;
    At(*picture, 0, 1, kRed) = 255;
    // The added 10 shifts minimum and maximum alike and drops out: the samples run from 10 to 265,
    // and 128 + 10 = 138 maps to (138 - 10) x 255/255 = 128.
    auto out = Computed(*picture, Settings(12, 0, kRed, kGreen, 10.0f));
    EXPECT_EQ(At(*out, 0, 0, kBlue), 0);
    EXPECT_EQ(At(*out, 0, 1, kBlue), 255);
    EXPECT_EQ(At(*out, 0, 2, kBlue), 128);
}

TEST(BandRatio, NoDefinedSampleLeavesThePictureUnchanged) {
    std::mt19937 random(6);
    auto picture = testing::RandomPicture(30, 20, random);
    for (float val : {0.0f, -3.0f, 1e-9f}) {
        // Starting from true proves that the false comes from the call.
        bool changed = true;
        auto out = Computed(*picture, Settings(13, 0, kRed, kGreen, val), &changed);
        EXPECT_FALSE(changed);
        EXPECT_EQ(out->BmpBytes(), picture->BmpBytes());
    }
    BandImage empty;
    EXPECT_FALSE(ComputeBandRatio(empty.plane(), empty.plane(), Settings(0, 0)));
    // Formulas are numbered 0 to 13, so 14 is the first number past the end.
    EXPECT_THROW(SampleRatioRange(picture->plane(), Settings(14, 0)), std::invalid_argument);
}

// The parameter picks the kernel path. Seed and draws do not depend on it, so each path is checked
// against the same pictures and settings.
class BandRatioDifferential : public testing::KernelPathTest {};

TEST_P(BandRatioDifferential, MatchesTheReference) {
    const KernelPolicy policy = GetParam();
    std::mt19937 random(41);
    std::vector<testing::Shape> shapes = testing::DifferentialShapes();
    shapes.push_back({230, 210});
    // These values reach the edges of the formulas that use val: 0 and -3.5 leave A/(val)
    // undefined, and in A x val, 4 x 1e38 is already past the largest float, about 3.4e38.
    const float vals[] = {0.0f, 10.0f, -3.5f, 0.37f, 1e30f, 1e38f};
    for (auto shape : shapes) {
        auto undo = testing::RandomPicture(shape.width, shape.height, random, shape.width % 2 ? 256 : 4);
        for (int formula = 0; formula < kRatioFormulaCount; ++formula) {
            RatioSettings s = Settings(formula, static_cast<int>(random() % 7), static_cast<int>(random() % 3),
                                       static_cast<int>(random() % 3), vals[random() % 6]);
            auto expected = testing::Copy(*undo);
            bool expectedChanged = reference::BandRatio(*undo, *expected, s);
            auto display = testing::Copy(*undo);
            bool changed = ComputeBandRatio(undo->plane(), display->plane(), s, policy);
            ASSERT_EQ(changed, expectedChanged);
            ASSERT_EQ(display->BmpBytes(), expected->BmpBytes())
                << shape.width << "x" << shape.height << " formula " << formula << " display " << s.display
                << " A " << s.channelA << " B " << s.channelB << " val " << s.val;
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Paths, BandRatioDifferential, ::testing::ValuesIn(testing::AllPolicies()),
                         testing::PolicyName);

}  // namespace
}  // namespace kovis
