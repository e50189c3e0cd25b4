/*
 * Tests the 3 x 3 median filter on two levels. The reference median is first checked against a
 * full sort, and once it can be relied on, MedianFilter must give the same bytes as the reference
 * filter under each kernel policy. Between the two, small pictures with medians that can be
 * counted by hand pin down the window, the frame and the separation of channels. The filter is
 * called through one helper, which leaves the input picture unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ReferenceKernels.h"
#include "TestPictures.h"
#include "core/processing/MedianFilter.h"

namespace kovis {
namespace {

using testing::At;

// The destination starts as a copy of the source, so a pixel the filter does not write still holds
// its source value.
std::unique_ptr<BandImage> Filtered(const BandImage& undo, const KernelPolicy& policy = {}) {
    auto display = testing::Copy(undo);
    MedianFilter(undo.plane(), display->plane(), policy);
    return display;
}

TEST(MedianReference, EliminationFindsTheFifthSmallest) {
    EXPECT_EQ(reference::MedianByElimination({70, 10, 90, 30, 50, 20, 80, 40, 60}), 50);
    EXPECT_EQ(reference::MedianByElimination({5, 5, 5, 5, 1, 5, 5, 5, 5}), 5);
    std::mt19937 random(8);
    for (int i = 0; i < 20000; ++i) {
        std::array<std::uint8_t, 9> window;
        // Odd rounds draw from four values, so nine entries must contain duplicates; even rounds
        // use the full byte range. Ties are where an elimination could drop the wrong entry.
        for (auto& v : window) v = static_cast<std::uint8_t>(random() % (i % 2 ? 4 : 256));
        auto sorted = window;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(reference::MedianByElimination(window), sorted[4]);
    }
}

TEST(Median, WindowCases) {
    const std::pair<std::array<std::uint8_t, 9>, int> cases[] = {
        {{90, 80, 70, 60, 50, 40, 30, 20, 10}, 50},
        {{10, 20, 30, 40, 50, 60, 70, 80, 90}, 50},
        {{5, 5, 5, 5, 5, 5, 5, 5, 1}, 5},
        {{255, 0, 255, 0, 255, 0, 255, 0, 0}, 0},
    };
    for (const auto& [window, expected] : cases) {
        auto picture = testing::FlatPicture(3, 3, 0);
        for (int i = 0; i < 9; ++i) At(*picture, i / 3, i % 3, 2) = window[i];
        EXPECT_EQ(At(*Filtered(*picture), 1, 1, 2), expected);
    }
}

TEST(Median, RemovesThinFeaturesAndKeepsWideOnes) {
    auto dot = testing::FlatPicture(5, 5, 0);
    At(*dot, 2, 2, 0) = 255;
    // A window over the dot holds one 255 and eight zeros, so the fifth smallest is 0.
    EXPECT_EQ(Filtered(*dot)->BmpBytes(), testing::FlatPicture(5, 5, 0)->BmpBytes());

    auto line = testing::FlatPicture(7, 7, 0);
    auto band = testing::FlatPicture(7, 7, 0);
    for (int x = 0; x < 7; ++x)
        for (int c = 0; c < 3; ++c) {
            At(*line, 3, x, c) = 255;
            for (int y = 2; y <= 4; ++y) At(*band, y, x, c) = 255;
        }
    auto lineOut = Filtered(*line);
    EXPECT_EQ(At(*lineOut, 3, 3, 1), 0);
    EXPECT_EQ(At(*lineOut, 3, 0, 1), 255);  // the frame keeps its values
    auto bandOut = Filtered(*band);
    EXPECT_EQ(At(*bandOut, 3, 3, 1), 255);
    EXPECT_EQ(At(*bandOut, 2, 3, 1), 255);

    std::mt19937 random(2);
    // No pixel of a 2 x 2 picture has a full window, so the picture must come back unchanged.
    auto tiny = testing::RandomPicture(2, 2, random);
    EXPECT_EQ(Filtered(*tiny)->BmpBytes(), tiny->BmpBytes());
}

TEST(Median, ChannelsAreFilteredApart) {
    auto picture = testing::FlatPicture(3, 3, 0);
    // Each channel gets just five equal values, the smallest majority of nine, so mixing in values
    // from another channel would change the result.
    At(*picture, 0, 0, 0) = At(*picture, 0, 1, 0) = At(*picture, 0, 2, 0) = At(*picture, 1, 0, 0) = At(*picture, 1, 1, 0) = 200;
    At(*picture, 2, 0, 1) = At(*picture, 2, 1, 1) = At(*picture, 2, 2, 1) = At(*picture, 1, 2, 1) = At(*picture, 1, 1, 1) = 100;
    auto out = Filtered(*picture);
    EXPECT_EQ(At(*out, 1, 1, 0), 200);
    EXPECT_EQ(At(*out, 1, 1, 1), 100);
    EXPECT_EQ(At(*out, 1, 1, 2), 0);
}

class MedianDifferential : public testing::KernelPathTest {};

TEST_P(MedianDifferential, MatchesTheElimination) {
    const KernelPolicy policy = GetParam();
    std::mt19937 random(31);
    for (auto shape : testing::DifferentialShapes())
        for (int levels : {256, 3}) {
            auto undo = testing::RandomPicture(shape.width, shape.height, random, levels);
            // Starts as a copy, as in Filtered, so the frames can be compared too.
            auto expected = testing::Copy(*undo);
            reference::MedianFilter(*undo, *expected);
            ASSERT_EQ(Filtered(*undo, policy)->BmpBytes(), expected->BmpBytes())
                << shape.width << "x" << shape.height << " levels " << levels;
        }
}
INSTANTIATE_TEST_SUITE_P(Paths, MedianDifferential, ::testing::ValuesIn(testing::AllPolicies()), testing::PolicyName);

}  // namespace
}  // namespace kovis
