// Colour maps against the published definitions, display ranges and log scales against their
// formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/colour/ColourMap.h"
#include "core/colour/DisplayRange.h"
#include "core/image/BandConversion.h"
#include "core/image/BandImage.h"

namespace kovis {
namespace {

// One expected colour at one index of a map, as fractions that the test scales to bytes.
struct PublishedEntry {
    ColourMapId id;
    int index;
    double r, g, b;  // the published entry, 0..1
};

// Entries as the published lists give them (matplotlib's _cm_listed.py, Google's turbo table,
// Moreland's coolwarm at 0, 1/2, 1), typed independently of the committed tables.
const PublishedEntry kPublished[] = {
    {ColourMapId::Viridis, 0, 0.267004, 0.004874, 0.329415},
    {ColourMapId::Viridis, 128, 0.127568, 0.566949, 0.550556},
    {ColourMapId::Viridis, 255, 0.993248, 0.906157, 0.143936},
    {ColourMapId::Cividis, 0, 0.0, 0.135112, 0.304751},
    {ColourMapId::Cividis, 255, 0.995737, 0.909344, 0.217772},
    {ColourMapId::Magma, 77, 0.396467, 0.102902, 0.502658},
    {ColourMapId::Magma, 255, 0.987053, 0.991438, 0.749504},
    {ColourMapId::Inferno, 128, 0.735683, 0.215906, 0.330245},
    {ColourMapId::Inferno, 255, 0.988362, 0.998364, 0.644924},
    {ColourMapId::Plasma, 0, 0.050383, 0.029803, 0.527975},
    {ColourMapId::Plasma, 77, 0.568201, 0.055778, 0.639477},
    {ColourMapId::Turbo, 0, 0.18995, 0.07176, 0.23217},
    {ColourMapId::Turbo, 128, 0.64362, 0.98999, 0.23356},
    {ColourMapId::Turbo, 255, 0.4796, 0.01583, 0.01055},
    {ColourMapId::Coolwarm, 0, 0.229806, 0.298718, 0.753683},
    {ColourMapId::Coolwarm, 255, 0.705673, 0.015556, 0.150233},
};

// Rounds to nearest by adding a half and truncating: coolwarm's first red, 0.229806, gives 58.6 +
// 0.5 = 59.1, hence 59. Truncating alone would give 58.
TEST(ColourMaps, TablesHoldThePublishedEntriesRoundedToBytes) {
    for (const PublishedEntry& e : kPublished) {
        const ColourMap map({e.id, false});
        const ColourMap reversed({e.id, true});
        const double want[3] = {e.r, e.g, e.b};
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(map[static_cast<std::uint8_t>(e.index)][c], static_cast<int>(want[c] * 255.0 + 0.5))
                << ColourMapName(e.id) << " entry " << e.index << " channel " << c;
            // A reversed map holds the same entries mirrored: entry 77 has to reappear at 178.
            EXPECT_EQ(reversed[static_cast<std::uint8_t>(255 - e.index)][c], map[static_cast<std::uint8_t>(e.index)][c]);
        }
    }
}

TEST(ColourMaps, GreyAndRainbowAreThePicturesOwnColours) {
    const ColourMap grey, rainbow({ColourMapId::Rainbow, false}), falling({ColourMapId::Grey, true});
    for (int v = 0; v < 256; ++v) {
        const auto level = static_cast<std::uint8_t>(v);
        EXPECT_EQ(grey[level], (ColourMap::Rgb{level, level, level}));
        EXPECT_EQ(rainbow[level], BandImage::RainbowPalette()[level]);
        EXPECT_EQ(falling[level][1], 255 - v);
    }
    EXPECT_TRUE(grey.isGrey());
    // A reversed grey map still has equal channels but must not count as grey, because its colours
    // are no longer the levels themselves.
    EXPECT_FALSE(falling.isGrey());
}

TEST(ColourMaps, NamesRoundTrip) {
    for (ColourMapId id : AllColourMaps()) EXPECT_EQ(ColourMapByName(ColourMapName(id)), id);
    // This count has to change together with the list of maps.
    EXPECT_EQ(AllColourMaps().size(), 9u);
    // Lookup takes this second spelling and ignores case; an unknown name gives an empty result
    // instead of a default map.
    EXPECT_EQ(ColourMapByName("Gray"), ColourMapId::Grey);
    EXPECT_EQ(ColourMapByName("VIRIDIS"), ColourMapId::Viridis);
    EXPECT_FALSE(ColourMapByName("jet"));
    EXPECT_EQ(DescribeColourMap({ColourMapId::Magma, true}), "magma (reversed)");
}

TEST(ColourMaps, PaintLevelsColoursEachPixelAndLeavesThePadding) {
    BandImage picture;
    ASSERT_TRUE(picture.Create(3, 2));  // stride 12: three padding bytes a row
    std::uint8_t* bits = picture.bits();
    // Fills the padding as well as the pixels, so a write past the third pixel of a row can be
    // noticed.
    for (std::size_t i = 0; i < picture.imageSize(); ++i) bits[i] = 0xAB;
    const std::vector<std::uint8_t> levels{0, 100, 255, 7, 8, 9};
    const ColourMap viridis({ColourMapId::Viridis, false});
    PaintLevels(levels.data(), picture.plane(), viridis);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // The levels are laid out row by row from the top line without padding, so pixel (x,
            // y) is at 3 * y + x, unlike the picture's 12-byte rows.
            const auto& rgb = viridis[levels[static_cast<std::size_t>(3 * y + x)]];
            const std::uint8_t* px = picture.plane().line(y) + 3 * x;
            EXPECT_EQ(px[0], rgb[2]);
            EXPECT_EQ(px[1], rgb[1]);
            EXPECT_EQ(px[2], rgb[0]);
        }
    // A row's pixels take bytes 0 to 8 and its padding 9 to 11; the bottom row is stored first.
    EXPECT_EQ(bits[9], 0xAB);  // padding of the bottom row
    // On a coloured picture the level read back is the pixel's blue byte, not the level it was
    // painted from, so levels must be taken before painting.
    EXPECT_EQ(DisplayLevels(picture.plane())[1], viridis[100][2]);
}

// Paints the same grey picture by two routes, through a separate list of levels and directly over
// its own pixels, and expects identical buffers.
TEST(ColourMaps, PaintingAGreyPictureInPlaceGivesTheColoursOfItsLevels) {
    BandImage grey;
    ASSERT_TRUE(grey.Create(5, 3));  // padding bytes too, left alone by both
    for (std::size_t i = 0; i < grey.imageSize(); ++i) grey.bits()[i] = 0xCD;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // The cast wraps modulo 256; as 53 is odd, the 15 pixels get 15 different levels, the
            // last being 753 - 512 = 241.
            const auto level = static_cast<std::uint8_t>(53 * (5 * y + x) + 11);
            for (int c = 0; c < 3; ++c) grey.plane().line(y)[3 * x + c] = level;
        }
    for (const ColourMapChoice& choice : {ColourMapChoice{ColourMapId::Rainbow, false},
                                          ColourMapChoice{ColourMapId::Magma, true}}) {
        // Fresh copies for each map, since painting overwrites the grey levels that the next round
        // needs.
        BandImage painted, reference;
        ASSERT_TRUE(painted.CopyFrom(grey));
        ASSERT_TRUE(reference.CopyFrom(grey));
        const ColourMap map(choice);
        // DisplayLevels gives a vector of its own, which lives until the end of the statement, so
        // PaintLevels can overwrite the picture the levels came from.
        PaintLevels(DisplayLevels(std::as_const(reference).plane()).data(), reference.plane(), map);
        PaintGreyInPlace(painted.plane(), map);
        // Compares the whole buffers, padding included.
        EXPECT_TRUE(std::equal(painted.bits(), painted.bits() + painted.imageSize(), reference.bits()))
            << DescribeColourMap(choice);
    }
}

// The display value of a physical value v in [lo, hi]: clamp(trunc(255 (v - lo) / (hi - lo) + 0.5)).
int LinearLevel(double v, double lo, double hi) {
    // Also serves falling ranges, where both differences change sign: 250 in 300..200 gives 127.5
    // + 0.5 = 128, like 500 in 0..1000.
    const double t = 255.0 * (v - lo) / (hi - lo) + 0.5;
    // Clamps before the cast, because converting a double that does not fit an int is undefined.
    return t > 255.0 ? 255 : t < 0.0 ? 0 : static_cast<int>(t);
}
int LogLevel(double v, double lo, double hi) {
    // The smallest value lies beyond the low end of the range, which is level 0 when rising and
    // level 255 when falling.
    if (!(v > 0.0)) return hi > lo ? 0 : 255;  // log10 of 0+ is minus infinity: the smallest value
    // Both ends must be positive. For 1..1000 the value 10 is a third of the way: 85 + 0.5,
    // truncated to 85.
    return LinearLevel(std::log10(v), std::log10(lo), std::log10(hi));
}

// Converts stored int16 values with scale and offset through a given range.
std::vector<std::uint8_t> Convert(const std::vector<std::int16_t>& stored, const ValueRange& range,
                                  const ValueTransform& transform) {
    // One row with a pixel for each stored value, so the returned levels line up with the input by
    // index.
    BandImage picture;
    EXPECT_TRUE(picture.Create(static_cast<int>(stored.size()), 1));
    BandConversion conversion;
    conversion.mode = kStretchGiven;
    // Dereferenced without a check: callers must pass a range that RangeBounds accepts.
    conversion.bounds = *RangeBounds(range, transform);
    conversion.dataWidth = static_cast<int>(stored.size());
    conversion.dataHeight = 1;
    EXPECT_TRUE(ConvertBand(picture.plane(), stored.data(), conversion));
    return DisplayLevels(picture.plane());
}

TEST(DisplayRanges, LinearAndLogRangesFollowTheirFormulas) {
    std::vector<std::int16_t> stored;
    // Runs from -300 to 2997, so 0..1000 is overshot at both ends and the logarithmic cases also
    // meet values of zero or below.
    for (int v = -300; v <= 3000; v += 7) stored.push_back(static_cast<std::int16_t>(v));
    struct Case {
        ValueRange range;
        ValueTransform transform;
    };
    const Case cases[] = {
        {{0.0, 1000.0, false}, {}},
        {{-50.5, 20.25, false}, {0.01, -10.0}},
        {{300.0, 200.0, false}, {0.1, 150.0}},  // falling range
        {{1.0, 1000.0, true}, {}},
        {{0.5, 30.0, true}, {0.01, 0.0}},
        {{100.0, 10.0, true}, {1.0, 2.0}},  // falling log
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> levels = Convert(stored, c.range, c.transform);
        for (std::size_t i = 0; i < stored.size(); ++i) {
            // The expectation is computed from the physical value, while the conversion works with
            // bounds in stored units; the two routes check each other.
            const double physical = c.transform.physical(stored[i]);
            const int want = c.range.logarithmic ? LogLevel(physical, c.range.lo, c.range.hi)
                                                 : LinearLevel(physical, c.range.lo, c.range.hi);
            // The stored-unit bounds round differently from the formula by at most one step, and
            // only where the formula lands on a half.
            EXPECT_NEAR(levels[i], want, 1) << "stored " << stored[i] << " range " << c.range.lo << ".." << c.range.hi;
        }
    }
}

TEST(DisplayRanges, RefusesRangesThatCannotMap) {
    std::string error;
    // Equal ends would mean dividing by a width of zero.
    EXPECT_FALSE(RangeBounds({1.0, 1.0, false}, {}, &error));
    EXPECT_NE(error, "");
    // A logarithmic range needs both ends above zero, as log10 has no finite value at 0 and none
    // below.
    EXPECT_FALSE(RangeBounds({0.0, 10.0, true}, {}, &error));
    EXPECT_FALSE(RangeBounds({-1.0, 10.0, true}, {}, &error));
    EXPECT_FALSE(RangeBounds({0.0, NAN, false}, {}, &error));
    // With a scale of zero each stored value has the same physical value, so the ends cannot be
    // turned back into stored units.
    EXPECT_FALSE(RangeBounds({0.0, 1.0, false}, {0.0, 0.0}, &error));
    EXPECT_TRUE(ParseValueRange("-1.5,2e3"));
    EXPECT_EQ(ParseValueRange("-1.5,2e3")->hi, 2000.0);
    // Both numbers must be present, finite and followed by nothing else; 1e999 is too large for a
    // double.
    for (const char* bad : {"", "1", "1,", ",2", "a,b", "1,2,3", "1,inf", "1,1e999"})
        EXPECT_FALSE(ParseValueRange(bad)) << bad;
}

TEST(DisplayRanges, LevelScaleInvertsTheBounds) {
    const ValueTransform transform{0.5, 100.0};
    // In stored units the ends are (120 - 100) / 0.5 = 40 and (220 - 100) / 0.5 = 240;
    // LevelScaleOf has to undo this with the same transform.
    const StretchBounds linear = *RangeBounds({120.0, 220.0, false}, transform);
    const LevelScale scale = LevelScaleOf(linear, transform);
    EXPECT_NEAR(scale.lo, 120.0, 1e-9);
    EXPECT_NEAR(scale.hi, 220.0, 1e-9);
    // 127.5 is half of 255, so it stands for the middle of 120..220.
    EXPECT_NEAR(scale.valueOf(127.5), 170.0, 1e-9);
    EXPECT_NEAR(scale.levelOf(170.0), 127.5, 1e-9);
    // The stored values for 1 and 10000 would be -198 and 19800, so the logarithm must be of the
    // physical value, not of the stored one.
    const LevelScale log = LevelScaleOf(*RangeBounds({1.0, 10000.0, true}, transform), transform);
    EXPECT_TRUE(log.logarithmic);
    // Halfway between the exponents 0 and 4 is 2, hence 100.
    EXPECT_NEAR(log.valueOf(127.5), 100.0, 1e-9);
    // A value without a logarithm has no place on the scale and gives NaN rather than a clamped
    // level.
    EXPECT_TRUE(std::isnan(log.levelOf(-1.0)));
}

}  // namespace
}  // namespace kovis
