// kovis image with colour maps and ranges in data units: the picture is the grey picture's
// display values through the map, and a range follows its formula.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "core/colour/ColourMap.h"
#include "fixtures/CfValueFiles.h"
#include "fixtures/ImageFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

using testing::RunKovis;

// The directory and its image file are made once for the suite and shared by the tests through a
// static pointer, which the suite's teardown deletes.
class ColourCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new fixtures::TempDir;
        fixtures::WriteImageFile(s_dir->file("image.h5"));
    }
    static void TearDownTestSuite() { delete s_dir; }
    static std::string File() { return s_dir->file("image.h5"); }
    // The BMP of `kovis image` on /001 (300 x 200 region) with `extra` options.
    static std::string Picture(std::vector<std::string> extra) {
        // With "-o -" the picture arrives on standard output, so the BMP bytes are in result.out
        // and no output file has to be read.
        std::vector<std::string> args{"image", File(), "/001", "--size", "300,200", "-o", "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        auto result = RunKovis(args);
        EXPECT_EQ(result.status, 0) << result.err;
        return result.out;
    }
    static fixtures::TempDir* s_dir;
};
fixtures::TempDir* ColourCommands::s_dir = nullptr;

// A line of 300 pixels at 3 bytes takes 900 bytes, already a multiple of 4, so these BMP lines
// carry no padding.
constexpr int kWidth = 300, kHeight = 200, kStride = 900;

// Pixel (x, y) of picture line y (0 = top) as blue, green, red.
const unsigned char* Pixel(const std::string& bmp, int x, int y) {
    return reinterpret_cast<const unsigned char*>(bmp.data()) + 54 + (kHeight - 1 - y) * kStride + 3 * x;
}

TEST_F(ColourCommands, EveryMapColoursTheGreyDisplayValues) {
    const std::string grey = Picture({"--stretch", "none"});
    // Must hold before Pixel is used, because Pixel does not check its offset: 54 + 900 * 200 =
    // 180054 bytes.
    ASSERT_EQ(grey.size(), 54u + kStride * kHeight);
    EXPECT_EQ(Picture({"--stretch", "none", "--colormap", "rainbow"}), Picture({"--stretch", "none", "--rainbow"}));
    EXPECT_EQ(Picture({"--stretch", "none", "--colormap", "grey"}), grey);
    for (ColourMapId id : AllColourMaps()) {
        for (bool reversed : {false, true}) {
            std::vector<std::string> options{"--stretch", "none", "--colormap", ColourMapName(id)};
            if (reversed) options.push_back("--colormap-reverse");
            const std::string coloured = Picture(options);
            ASSERT_EQ(coloured.substr(0, 54), grey.substr(0, 54));
            const ColourMap map({id, reversed});
            int wrong = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    // One channel is enough to get the level of a grey pixel. The check below ties
                    // it to the fixture's value, so an error in the grey picture is not taken for
                    // one in the map.
                    const unsigned char level = Pixel(grey, x, y)[0];
                    ASSERT_EQ(level, fixtures::RedValue(y, x));
                    const auto& rgb = map[level];
                    const unsigned char* px = Pixel(coloured, x, y);
                    // The picture holds blue first and the map entry red first, hence the crossed
                    // indexes. Mismatches are counted so that a wrong map gives one failure
                    // instead of up to 60000.
                    wrong += px[0] != rgb[2] || px[1] != rgb[1] || px[2] != rgb[0];
                }
            EXPECT_EQ(wrong, 0) << ColourMapName(id) << (reversed ? " reversed" : "");
        }
    }
}

TEST_F(ColourCommands, RangeAndLogFollowTheirFormulas) {
    struct Case {
        std::vector<std::string> options;
        double lo, hi;
        bool log;
    };
    // The second range runs downwards: value 250 gives level 0, and value 0 gives 255 * -250 /
    // -255 + 0.5 = 250.5, so level 250.
    const Case cases[] = {
        {{"--range", "10,200"}, 10, 200, false},
        {{"--range=250,-5"}, 250, -5, false},
        {{"--range", "1,255", "--log"}, 1, 255, true},
    };
    for (const Case& c : cases) {
        const std::string bmp = Picture(c.options);
        for (int y = 0; y < kHeight; y += 7)
            for (int x = 0; x < kWidth; x += 3) {
                const double v = fixtures::RedValue(y, x);
                double t;
                // Zero has no logarithm and is expected at level 0. For 1 to 255, value 16 gives
                // about 255 * 1.204 / 2.407 + 0.5 = 128.1, so level 128.
                if (c.log) t = v > 0 ? 255.0 * std::log10(v / c.lo) / std::log10(c.hi / c.lo) + 0.5 : 0.0;
                else t = 255.0 * (v - c.lo) / (c.hi - c.lo) + 0.5;
                // The 0.5 added above turns this truncation into rounding. For 10 to 200, value
                // 105 gives exactly 128, value 5 is clamped to 0 and value 255 to 255.
                const int want = t > 255 ? 255 : t < 0 ? 0 : static_cast<int>(t);
                // Linear levels must match exactly; logarithmic ones may differ by one, since
                // rounding in the logarithms can tip a value over a level's edge.
                ASSERT_NEAR(Pixel(bmp, x, y)[1], want, c.log ? 1 : 0) << c.options[0] << " value " << v;
            }
    }
}

// A range is typed in physical units (stored x scale_factor + add_offset), and the dataset's no data
// keeps the no-data colour under every map, grey colours chosen for it included.
TEST_F(ColourCommands, RangesArePhysicalAndNoDataKeepsItsColour) {
    const std::string cf = s_dir->file("cf.h5");
    fixtures::WriteCfValueFile(cf);
    // /scaled is 4570, -999 (fill), 12 / 0, 1, -1 with scale_factor 0.01.
    struct Case {
        std::vector<std::string> options;
        std::vector<unsigned char> noData;  // blue, green, red of the fill pixel
    };
    const Case cases[] = {
        {{}, {120, 0, 160}},
        {{"--colormap", "viridis"}, {120, 0, 160}},
        {{"--nodata-colour", "7,7,7"}, {7, 7, 7}},
        {{"--colormap", "magma", "--colormap-reverse", "--nodata-colour", "255,255,255"}, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"image", cf, "/scaled", "--range", "0,45.7", "-o", "-"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto result = RunKovis(args);
        ASSERT_EQ(result.status, 0) << result.err;
        ASSERT_EQ(result.out.size(), 54u + 2 * 12);
        // A BMP file is written from the lines as they are made: the same bytes.
        args[6] = s_dir->file("scaled.bmp");
        const auto saved = RunKovis(args);
        ASSERT_EQ(saved.status, 0) << saved.err;
        EXPECT_EQ(fixtures::ReadFileBytes(args[6]), result.out);
        auto pixel = [&](int x, int y) {
            return reinterpret_cast<const unsigned char*>(result.out.data()) + 54 + (1 - y) * 12 + 3 * x;
        };
        EXPECT_EQ(std::vector<unsigned char>(pixel(1, 0), pixel(1, 0) + 3), c.noData) << c.options.size();
        const bool grey = c.options.empty() || c.options[0] == "--nodata-colour";
        const ColourMap map(grey ? ColourMapChoice{} : ColourMapChoice{*ColourMapByName(c.options[1]), c.options.size() > 2});
        // 45.7 is the top of the range, 0.12 is level 1, 0 and -0.01 level 0.
        const std::pair<std::pair<int, int>, int> levels[] = {{{0, 0}, 255}, {{2, 0}, 1}, {{0, 1}, 0}, {{2, 1}, 0}};
        for (const auto& [at, level] : levels) {
            const auto& rgb = map[static_cast<std::uint8_t>(level)];
            const unsigned char* px = pixel(at.first, at.second);
            EXPECT_EQ((std::vector<int>{px[2], px[1], px[0]}), (std::vector<int>{rgb[0], rgb[1], rgb[2]}))
                << "pixel " << at.first << "," << at.second;
        }
    }
}

TEST_F(ColourCommands, RefusesUnknownMapsAndBadRanges) {
    // Equal bounds would make the linear formula divide by zero, and a lower bound of 0 has no
    // logarithm. The other cases are an unknown map name, "--log" without a range, a wrong
    // separator and a bound that is not a number.
    for (std::vector<std::string> options : std::vector<std::vector<std::string>>{
             {"--colormap", "jet"}, {"--log"}, {"--range", "5,5"}, {"--range", "0,10", "--log"},
             {"--range", "1;2"}, {"--range", "nan,2"}}) {
        std::vector<std::string> args{"image", File(), "/001", "-o", s_dir->file("never.bmp")};
        args.insert(args.end(), options.begin(), options.end());
        auto result = RunKovis(args);
        EXPECT_EQ(result.status, 2) << options[0];
        EXPECT_NE(result.err, "");
    }
    // All the refused runs name the same output, so one check after the loop covers them all.
    EXPECT_FALSE(std::filesystem::exists(s_dir->file("never.bmp")));
}

}  // namespace
}  // namespace kovis
