/*
 * Exercises the level stretch: building lookup tables from input and output ranges, choosing those
 * ranges by three sigma, equalizing from a histogram, and undoing an applied stretch. Ranges lead
 * to tables and tables to ApplyLut, so the early tests check tables against numbers worked by
 * hand. The last test runs the counting and applying kernels under every policy from AllPolicies
 * and compares them byte for byte with plain reference versions. Random pictures use fixed seeds,
 * so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include "ReferenceKernels.h"
#include "TestPictures.h"
#include "core/processing/Histogram.h"
#include "core/processing/StretchTables.h"

namespace kovis {
namespace {

using testing::At;

// Sets channel 0 only. The other two channels keep the default ranges, which is why the linear
// cases can expect identity tables for them.
StretchRanges OneChannel(int lower, int upper, int outLower, int outUpper) {
    StretchRanges ranges;
    ranges.inputLower[0] = lower;
    ranges.inputUpper[0] = upper;
    ranges.outputLower[0] = outLower;
    ranges.outputUpper[0] = outUpper;
    return ranges;
}

// Fills the counts and their total but not the peak. Give each level once: a repeated level would
// replace its count yet still add to the total.
ChannelHistogram HistogramOf(std::initializer_list<std::pair<int, std::int64_t>> bins) {
    ChannelHistogram h;
    for (auto [level, count] : bins) {
        h.counts[level] = count;
        h.total += count;
    }
    return h;
}

TEST(StretchTables, IdentityRangesGiveIdentityTablesAndLeaveThePictureAlone) {
    StretchRanges ranges;
    EXPECT_EQ(LinearTables(ranges), IdentityTables());
    // LinearTables can move the bounds it is given, so valid ranges must be seen to come back
    // unchanged.
    EXPECT_EQ(ranges, StretchRanges::Identity());
    std::mt19937 random(1);
    auto undo = testing::RandomPicture(7, 5, random);
    auto display = testing::Copy(*undo);
    ApplyLut(undo->plane(), display->plane(), IdentityTables());
    EXPECT_EQ(display->BmpBytes(), undo->BmpBytes());
}

TEST(StretchTables, WorkedLinearCases) {
    struct Case {
        const char* name;
        StretchRanges ranges;
        // The input bounds expected after LinearTables has run. They differ from the given ones
        // only where equal bounds had to be separated.
        int movedLower, movedUpper;
        std::vector<std::pair<int, int>> entries;  // level -> table value
    };
    // Worked entries: with input 200 to 50, level 125 lies halfway, 127.5, and rounds up to 128.
    // With output 10 to 20, level 13 gives 10 + 13 * 10 / 255 = 10.51, so 11, while level 12 gives
    // 10.47, so 10. At 255 there is no level above, so the lower bound moves instead.
    const Case cases[] = {
        {"equal bounds at 100 move the upper one up", OneChannel(100, 100, 0, 255), 100, 101,
         {{0, 0}, {100, 0}, {101, 255}, {255, 255}}},
        {"equal bounds at 255 move the lower one down", OneChannel(255, 255, 0, 255), 254, 255,
         {{0, 0}, {254, 0}, {255, 255}}},
        {"output lower above upper gives a constant table", OneChannel(0, 255, 200, 100), 0, 255,
         {{0, 200}, {128, 200}, {255, 200}}},
        {"falling input range gives a falling table", OneChannel(200, 50, 0, 255), 200, 50,
         {{0, 255}, {50, 255}, {125, 128}, {200, 0}, {255, 0}}},
        {"rounds half up inside the output range", OneChannel(0, 255, 10, 20), 0, 255,
         {{0, 10}, {13, 11}, {12, 10}, {255, 20}}},
    };
    for (const auto& c : cases) {
        // A copy, because the cases are const and LinearTables writes the moved bounds back.
        StretchRanges ranges = c.ranges;
        StretchLut lut = LinearTables(ranges);
        EXPECT_EQ(ranges.inputLower[0], c.movedLower) << c.name;
        EXPECT_EQ(ranges.inputUpper[0], c.movedUpper) << c.name;
        for (auto [level, value] : c.entries) EXPECT_EQ(lut[0][level], value) << c.name << " at " << level;
        EXPECT_EQ(lut[1], IdentityTables()[1]) << c.name << ": other channels keep the identity";
    }
}

TEST(StretchTables, ThreeSigmaTruncatesAndKeepsInsideTheLevels) {
    // mean + 3 sd = 254.86 -> 254; 255.23 -> 255; mean - 3 sd = -3.65 -> 0 (mean + 3 sd = 8.22 -> 8).
    InputBounds a = ThreeSigmaBounds(HistogramOf({{150, 3}, {201, 4}}), false);
    // The deviation divides by N: 179.14 + 3 * 25.24 = 254.86. Dividing by N - 1 would give about
    // 260.9 and end at 255.
    EXPECT_EQ(a.upper, 254);
    EXPECT_EQ(ThreeSigmaBounds(HistogramOf({{150, 3}, {201, 8}}), false).upper, 255);
    InputBounds c = ThreeSigmaBounds(HistogramOf({{0, 3}, {4, 4}}), false);
    EXPECT_EQ(c.lower, 0);
    EXPECT_EQ(c.upper, 8);
    // Except0 leaves bin 0 out of N, mean and sd.
    InputBounds d = ThreeSigmaBounds(HistogramOf({{0, 1000}, {40, 5}}), true);
    // Only the five pixels at 40 count, so the deviation is 0 and both bounds land on 40. They
    // stay equal here; LinearTables separates them later.
    EXPECT_EQ(d.lower, 40);
    EXPECT_EQ(d.upper, 40);
    // Nothing to count (D16): the identity.
    InputBounds e = ThreeSigmaBounds(HistogramOf({{0, 9}}), true);
    // Leaving out bin 0 leaves N = 0, so the mean has no value and the full range is returned.
    EXPECT_EQ(e.lower, 0);
    EXPECT_EQ(e.upper, 255);
    InputBounds f = ThreeSigmaBounds(ChannelHistogram{}, false);
    EXPECT_EQ(f.lower, 0);
    EXPECT_EQ(f.upper, 255);
}

// Follows a flat channel through both steps: the three-sigma bounds meet at 80, then LinearTables
// moves the upper one to 81, which makes a hard step between levels 80 and 81.
TEST(StretchTables, ThreeSigmaOfAFlatChannelThenOk) {
    auto picture = testing::FlatPicture(6, 4, 80);
    StretchRanges ranges;
    ranges.outputLower[1] = 7;  // 3sigma resets the output ranges too
    SetThreeSigmaRanges(picture->plane(), false, ranges);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(ranges.inputLower[c], 80);
        EXPECT_EQ(ranges.inputUpper[c], 80);
        EXPECT_EQ(ranges.outputLower[c], 0);
        EXPECT_EQ(ranges.outputUpper[c], 255);
    }
    StretchLut lut = LinearTables(ranges);
    EXPECT_EQ(ranges.inputUpper[2], 81);
    EXPECT_EQ(lut[2][80], 0);
    EXPECT_EQ(lut[2][81], 255);
}

TEST(StretchTables, EqualizationRunsFromZeroTo255) {
    std::mt19937 random(5);
    auto picture = testing::RandomPicture(9, 7, random, 5);  // levels 0, 63, 127, 191, 255
    StretchLut lut = EqualizationTables(picture->plane());
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(lut[c][0], 0);
        EXPECT_EQ(lut[c][255], 255);
        auto h = reference::CountHistogram(*picture, c, false);
        // The picture has 9 * 7 = 63 pixels and no levels between 0 and 63, so these two bins are
        // the whole cumulative count. If they held 25 pixels, the entry would be 25 / 63 * 255 +
        // 0.5 = 101.69, cut to 101.
        std::int64_t cum = h.counts[0] + h.counts[63];
        EXPECT_EQ(lut[c][63], static_cast<int>(static_cast<double>(cum) / 63 * 255 + 0.5));
        EXPECT_TRUE(std::is_sorted(lut[c].begin(), lut[c].end()));
    }
    // A picture of zeros: every entry past 0 is 255.
    auto zeros = testing::FlatPicture(3, 3, 0);
    StretchLut z = EqualizationTables(zeros->plane());
    // All nine pixels are already counted at level 0, which by the formula alone would give 255.
    // Entry 0 is held at 0 so that black stays black.
    EXPECT_EQ(z[0][0], 0);
    EXPECT_EQ(z[0][1], 255);
    // An image that was never created has no pixels to divide by, so the tables fall back to the
    // identity.
    BandImage empty;
    EXPECT_EQ(EqualizationTables(empty.plane()), IdentityTables());
}

TEST(StretchHistogram, TotalPeakAndExcept0) {
    auto picture = testing::FlatPicture(4, 3, 0);
    At(*picture, 0, 0, 1) = 9;
    At(*picture, 1, 2, 1) = 9;
    At(*picture, 2, 3, 2) = 200;
    ChannelHistogram green = CountHistogram(picture->plane(), 1, false);
    EXPECT_EQ(green.total, 12);
    EXPECT_EQ(green.counts[0], 10);
    EXPECT_EQ(green.counts[9], 2);
    EXPECT_EQ(green.peak, 10);
    // Leaving out 0 changes the peak alone: it drops from the 10 zeros to the 2 pixels at level 9.
    ChannelHistogram greenExcept0 = CountHistogram(picture->plane(), 1, true);
    EXPECT_EQ(greenExcept0.total, 12);  // the zeros stay in the total
    EXPECT_EQ(greenExcept0.peak, 2);
    // The three channels pooled: 12 pixels * 3 = 36 samples, of which three are not zero.
    ChannelHistogram all = CountHistogram(picture->plane(), kAllChannels, true);
    EXPECT_EQ(all.total, 36);
    EXPECT_EQ(all.counts[0], 33);
    EXPECT_EQ(all.peak, 2);
    EXPECT_THROW(CountHistogram(picture->plane(), 4, false), std::invalid_argument);
}

// AfterStretch resets the current ranges to the identity, and Undo must bring back the ranges that
// were applied, not the identity that was current when SaveUndo ran.
TEST(StretchState, UndoGivesBackTheAppliedRanges) {
    StretchState state;
    StretchRanges applied = OneChannel(10, 20, 0, 255);
    state.SaveUndo();
    state.AfterStretch(applied);
    EXPECT_EQ(state.current, StretchRanges::Identity());
    state.Undo();
    EXPECT_EQ(state.current, applied);
}

// Adds nothing to the base; it gives the parameterized tests a suite name of their own.
class StretchDifferential : public testing::KernelPathTest {};

TEST_P(StretchDifferential, HistogramAndApplyMatchTheReference) {
    const KernelPolicy policy = GetParam();
    // Random table entries, unlike a smooth ramp, make a swapped channel or an entry read from the
    // wrong place show up as a wrong byte.
    std::mt19937 random(11);
    StretchLut lut;
    for (auto& table : lut)
        for (auto& entry : table) entry = static_cast<std::uint8_t>(random());
    for (auto shape : testing::DifferentialShapes()) {
        auto undo = testing::RandomPicture(shape.width, shape.height, random);
        auto expected = testing::Copy(*undo);
        reference::ApplyLut(*undo, *expected, lut);
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        auto display = testing::Copy(*undo);
        ApplyLut(undo->plane(), display->plane(), lut, policy);
        ASSERT_EQ(display->BmpBytes(), expected->BmpBytes());
        // The last round takes the channels together. Only channel 1 leaves out the zeros, so both
        // ways of counting run for every shape and policy.
        for (int channel = 0; channel <= kAllChannels; ++channel) {
            auto want = reference::CountHistogram(*undo, channel, channel == 1);
            auto got = CountHistogram(undo->plane(), channel, channel == 1, policy);
            ASSERT_EQ(got.counts, want.counts);
            ASSERT_EQ(got.total, want.total);
            ASSERT_EQ(got.peak, want.peak);
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Paths, StretchDifferential, ::testing::ValuesIn(testing::AllPolicies()), testing::PolicyName);

}  // namespace
}  // namespace kovis
