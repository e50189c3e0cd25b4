// Colour bar ticks and the bar drawn beside an exported picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/colour/ColourBar.h"
#include "core/colour/ColourBarPicture.h"

namespace kovis {
namespace {

std::vector<std::string> Texts(const std::vector<ColourBarTick>& ticks) {
    std::vector<std::string> texts;
    for (const ColourBarTick& t : ticks) texts.push_back(t.text);
    return texts;
}

TEST(ColourBarTicks, RoundValuesInsideTheRange) {
    struct Case {
        LevelScale scale;
        std::vector<std::string> texts;
    };
    // Ticks are round multiples of a step that lie inside the range, not its ends: -0.3..0.7 with
    // step 0.2 starts at -0.2 and stops at 0.6. A logarithmic scale gets powers of ten, and a
    // range without width gets no ticks.
    const Case cases[] = {
        {{0.0, 1000.0, false}, {"0", "200", "400", "600", "800", "1000"}},
        {{-0.3, 0.7, false}, {"-0.2", "0", "0.2", "0.4", "0.6"}},
        {{1000.0, 0.0, false}, {"1000", "800", "600", "400", "200", "0"}},  // falling: highest at level 0
        {{1.0, 10000.0, true}, {"1", "10", "100", "1000", "10000"}},
        {{271.15, 273.15, false}, {"271.5", "272", "272.5", "273"}},
        {{5.0, 5.0, false}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<ColourBarTick> ticks = ColourBarTicks(c.scale);
        EXPECT_EQ(Texts(ticks), c.texts) << c.scale.lo << ".." << c.scale.hi;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            // Turns the level back into a value and compares it with the printed number, so text
            // and position must agree. The tolerance grows with the width of the range, as the
            // rounding error does.
            EXPECT_NEAR(c.scale.valueOf(ticks[i].level), std::strtod(ticks[i].text.c_str(), nullptr),
                        1e-9 * std::fabs(c.scale.hi - c.scale.lo) + 1e-12);
            // Levels rise even when the values fall: on 1000..0 the tick 800 sits at level 51,
            // after 1000 at level 0.
            if (i > 0) EXPECT_GT(ticks[i].level, ticks[i - 1].level);
        }
    }
}

TEST(ColourBarPicture, PictureStaysAndTheStripShowsTheMap) {
    BandImage picture;
    ASSERT_TRUE(picture.Create(5, 3));
    // Neighbouring bytes differ, so a copy shifted by a byte or with swapped channels would show
    // up below.
    for (std::size_t i = 0; i < picture.imageSize(); ++i) picture.bits()[i] = static_cast<std::uint8_t>(i * 7);
    const ColourMap viridis({ColourMapId::Viridis, false});
    ColourBar bar = ColourBar::Of(viridis, {0.0, 10.0, false});
    bar.units = "K";
    BandImage out;
    ASSERT_TRUE(ComposeWithColourBar(std::as_const(picture).plane(), bar, out));
    EXPECT_GE(out.height(), 160);
    EXPECT_GT(out.width(), 5 + 18);
    const ConstPixelPlane composed = std::as_const(out).plane(), original = std::as_const(picture).plane();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 15; ++x) EXPECT_EQ(composed.line(y)[x], original.line(y)[x]);
    // Below the picture: white. In the strip: viridis, its top end near the top and bottom end near the bottom.
    EXPECT_EQ(composed.line(100)[0], 255);
    // Down the strip the map runs from its top end to its bottom end, never back up.
    const int stripX = 5 + 6 + 9;
    // Levels found in the strip column, from the top row down; rows whose colour is not in the
    // map, such as white ones, add nothing.
    std::vector<int> levels;
    for (int y = 0; y < out.height(); ++y) {
        const std::uint8_t* px = composed.line(y) + 3 * stripX;
        // Pixels are stored blue, green, red, while Rgb starts with red.
        const ColourMap::Rgb rgb{px[2], px[1], px[0]};
        for (int v = 0; v < 256; ++v)
            if (viridis[static_cast<std::uint8_t>(v)] == rgb) {
                levels.push_back(v);
                break;
            }
    }
    // Stops here if too few rows matched, since front() and back() need a filled vector.
    ASSERT_GT(levels.size(), 100u);
    EXPECT_GE(levels.front(), 250);
    EXPECT_LE(levels.back(), 5);
    // Read from the bottom up the levels must not fall; neighbouring rows may share one.
    EXPECT_TRUE(std::is_sorted(levels.rbegin(), levels.rend()));
}

// The table inverts each channel, so on a grey map level 0 must come out as 255 and level 200 as
// 55.
TEST(ColourBar, FollowsAStretchTable) {
    std::array<std::array<std::uint8_t, 256>, 3> lut{};
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t v = 0; v < 256; ++v) lut[c][v] = static_cast<std::uint8_t>(255 - v);
    const ColourMap grey;
    const ColourBar bar = ColourBar::Of(grey, {0.0, 1.0, false}, &lut);
    EXPECT_EQ(bar.colours[0], (ColourMap::Rgb{255, 255, 255}));
    EXPECT_EQ(bar.colours[200], (ColourMap::Rgb{55, 55, 55}));
}

}  // namespace
}  // namespace kovis
