/*
 * Follows a picture to window pixels by hand-worked numbers and by comparison. PlanDraw turns
 * picture size, zoom, viewport origin and client size into a plan, BuildDrawMaps turns the plan
 * into one picture column or line for each window column or line, and RenderDraw copies pixels
 * through those maps. The origin is minus the scroll position, so it is zero or negative here. The
 * zoom cases pin the zoom steps and the scroll arithmetic in the same way. The last cases hold
 * PictureRenderer, which keeps state between paints, to the direct path pixel for pixel.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/image/BandImage.h"
#include "core/image/DrawGeometry.h"
#include "core/image/ZoomGeometry.h"

namespace kovis {
namespace {

TEST(DrawGeometry, ZoomTwoScrolledSourceRectangle) {
    // zoom 2, scroll (10, 0) -> viewport origin (-10, 0), client 300 x 200 on 400 x 300
    DrawPlan plan = PlanDraw(400, 300, 2.0f, -10, 0, 300, 200);
    EXPECT_FALSE(plan.oneToOne);
    // The 10 scrolled window pixels hide 10 / 2 = 5 picture columns, and the 300 x 200 client area
    // covers 150 x 100 picture pixels.
    EXPECT_EQ(plan.sourceX, 5);
    EXPECT_EQ(plan.sourceY, 200);  // from the bottom: 300 - 100
    EXPECT_EQ(plan.sourceWidth, 150);
    EXPECT_EQ(plan.sourceHeight, 100);
}

// The two axes are judged apart: the window is wider than the picture, so the asked x origin of
// -30 is dropped, while it is lower than the picture, so the y origin of -20 stands.
TEST(DrawGeometry, WindowLargerThanPictureIsNeverScrolled) {
    DrawPlan plan = PlanDraw(100, 50, 1.0f, -30, -20, 300, 40);
    EXPECT_TRUE(plan.oneToOne);
    EXPECT_EQ(plan.originX, 0);    // 300 > 101
    EXPECT_EQ(plan.originY, -20);  // 40 < 51
    DrawMaps maps = BuildDrawMaps(plan, 100, 50);
    EXPECT_EQ(maps.columns[0], 0);
    EXPECT_EQ(maps.columns[99], 99);
    // -1 marks a window column or line with no picture under it, which RenderDraw fills with the
    // background.
    EXPECT_EQ(maps.columns[100], -1);
    EXPECT_EQ(maps.lines[0], 20);
    EXPECT_EQ(maps.lines[29], 49);
    // Scrolled by 20, the 50 lines run out after 50 - 20 = 30 window lines, so the last 10 of the
    // 40 are background.
    EXPECT_EQ(maps.lines[30], -1);
}

// Each window pixel shows the picture pixel under it: at zoom 2 scrolled by (10, 4), window
// pixel (x, y) shows picture pixel ((x + 10) / 2, (y + 4) / 2); beyond the picture, background.
TEST(DrawGeometry, RenderShowsNearestPicturePixel) {
    BandImage picture;
    ASSERT_TRUE(picture.Create(7, 5));
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c) {
            std::uint8_t* p = picture.plane().line(r) + 3 * c;
            p[0] = static_cast<std::uint8_t>(c);       // blue: column
            p[1] = static_cast<std::uint8_t>(r);       // green: line
            // Red is the same in every pixel, 200 = 0xc8, and appears as the constant part of the
            // expected value below.
            p[2] = 200;
        }
    const int cw = 6, ch = 4;
    DrawPlan plan = PlanDraw(7, 5, 2.0f, -10, -4, cw, ch);
    DrawMaps maps = BuildDrawMaps(plan, 7, 5);
    std::vector<std::uint32_t> window(cw * ch, 0);
    RenderDraw(picture.plane(), maps, window.data(), cw, 0xff123456u);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            // For x from 0 to 5 px is 5, 5, 6, 6, 7, 7, so the last two window columns lie beyond
            // the 7 picture columns; py stays at 2 or 3, so only px needs the test against the
            // picture's edge.
            int px = (x + 10) / 2, py = (y + 4) / 2;
            std::uint32_t expected = px < 7 ? 0xffc80000u | static_cast<std::uint32_t>(py) << 8 | static_cast<std::uint32_t>(px)
                                            : 0xff123456u;
            EXPECT_EQ(window[y * cw + x], expected) << x << "," << y;
        }
}

TEST(DrawGeometry, ZoomOutPicksEverySixteenthPixel) {
    BandImage picture;
    ASSERT_TRUE(picture.Create(64, 32));
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 64; ++c) picture.plane().line(r)[3 * c] = static_cast<std::uint8_t>(c);
    DrawMaps maps = BuildDrawMaps(PlanDraw(64, 32, 1.0f / 16, 0, 0, 8, 3), 64, 32);
    // Each window pixel takes the middle of its 16 x 16 block, not its corner: 16 * x + 8 gives 8,
    // 24, 40, 56. The picture fills only 64 / 16 = 4 columns and 32 / 16 = 2 lines of the 8 x 3
    // window.
    EXPECT_EQ(maps.columns, (std::vector<int>{8, 24, 40, 56, -1, -1, -1, -1}));
    EXPECT_EQ(maps.lines, (std::vector<int>{8, 24, -1}));
}

TEST(ZoomGeometry, LimitsAndTexts) {
    // Each step doubles or halves the zoom, and at x64 and 1/16 a further step returns the same
    // value. Powers of two are exact in a float, so the limits can be compared with ==.
    float zoom = 1.0f;
    EXPECT_EQ(ZoomText(zoom), "Zoom= x1");
    for (int i = 0; i < 6; ++i) zoom = ZoomIn(zoom);
    EXPECT_EQ(ZoomText(zoom), "Zoom= x64");
    EXPECT_EQ(ZoomIn(zoom), 64.0f);
    zoom = 1.0f;
    zoom = ZoomOut(zoom);
    EXPECT_EQ(ZoomText(zoom), "Zoom= 1/2");
    for (int i = 0; i < 3; ++i) zoom = ZoomOut(zoom);
    EXPECT_EQ(ZoomText(zoom), "Zoom= 1/16");
    EXPECT_EQ(ZoomOut(zoom), 1.0f / 16);
}

TEST(ZoomGeometry, PositionsAndScrollRange) {
    // Window point and scroll are added before dividing by the zoom: (30 + 10) / 2 = 20 and (0 +
    // 20) / 2 = 10.
    EXPECT_EQ(PicturePosition({30, 0}, {10, 20}, 2.0f), (IntPoint{20, 10}));
    EXPECT_EQ(PicturePosition({0, 0}, {10, 20}, 0.5f), (IntPoint{20, 40}));
    // The range is the zoomed size plus one, 400 * 2 + 1 = 801, the same plus one as in the window
    // test of PlanDraw.
    EXPECT_EQ(ScrollRange(400, 300, 2.0f), (IntPoint{801, 601}));
    // the picture point at the centre stays at the centre
    IntPoint centre = PictureCentre({100, 50}, 300, 200, 1.0f);
    EXPECT_EQ(centre, (IntPoint{250, 150}));
    // The inverse step: 250 * 2 - 300 / 2 = 350 and 150 * 2 - 200 / 2 = 200.
    EXPECT_EQ(ScrollToCentre(centre, 300, 200, 2.0f), (IntPoint{350, 200}));
}

}  // namespace
}  // namespace kovis

#include <random>
#include <utility>

#include "core/image/PictureRenderer.h"

namespace kovis {
namespace {

// Paints through fresh maps with nothing kept from earlier calls, as the yardstick for
// PictureRenderer. The background is fixed here, so a renderer call compared with this must pass
// 0xff0000ff too.
std::vector<std::uint32_t> DirectPaint(const BandImage& picture, float zoom, int ox, int oy, int cw, int ch) {
    std::vector<std::uint32_t> window(static_cast<std::size_t>(cw) * ch);
    DrawMaps maps = BuildDrawMaps(PlanDraw(picture.width(), picture.height(), zoom, ox, oy, cw, ch), picture.width(),
                                  picture.height());
    RenderDraw(picture.plane(), maps, window.data(), cw, 0xff0000ffu);
    return window;
}

// Zoomed far out the renderer paints from its sampled copy: the result must not differ, also
// after the picture changes under it.
TEST(PictureRenderer, SampledCopyPaintsTheSamePixels) {
    BandImage picture;
    ASSERT_TRUE(picture.Create(997, 613));
    std::mt19937 random(5);
    for (std::size_t i = 0; i < picture.imageSize(); ++i) picture.bits()[i] = static_cast<std::uint8_t>(random());
    // One renderer serves every zoom and origin below, so a sampled copy wrongly kept from the
    // previous zoom would show as a difference.
    PictureRenderer renderer;
    const int cw = 157, ch = 91;
    // At 1/16 and 1/8 the picture is smaller than the 157 x 91 window (997 / 8 is about 124), so
    // the origins are dropped and background shows; from 1/4 on the origins take effect.
    for (float zoom : {1.0f / 16, 1.0f / 8, 1.0f / 4, 0.5f, 1.0f, 2.0f})
        for (auto [ox, oy] : {std::pair{0, 0}, std::pair{-3, -7}, std::pair{-40, -1}}) {
            std::vector<std::uint32_t> window(static_cast<std::size_t>(cw) * ch);
            renderer.Paint(std::as_const(picture), zoom, ox, oy, cw, ch, window.data(), cw, 0xff0000ffu);
            ASSERT_EQ(window, DirectPaint(picture, zoom, ox, oy, cw, ch)) << zoom << " " << ox << "," << oy;
        }
    std::vector<std::uint32_t> window(static_cast<std::size_t>(cw) * ch);
    // Painted only to let the renderer sample the picture before it changes. Background 0 differs
    // from that of the next paint, so cells the next paint failed to fill would be noticed.
    renderer.Paint(std::as_const(picture), 1.0f / 8, 0, 0, cw, ch, window.data(), cw, 0);
    // Flipping all bits of the blue byte is sure to change the pixel, which is the one window
    // pixel (0, 0) shows.
    picture.plane().line(4)[3 * 4] ^= 0xff;  // a sampled pixel (phase 4 at 1/8)
    renderer.Paint(std::as_const(picture), 1.0f / 8, 0, 0, cw, ch, window.data(), cw, 0xff0000ffu);
    EXPECT_EQ(window, DirectPaint(picture, 1.0f / 8, 0, 0, cw, ch));
}

}  // namespace
}  // namespace kovis

#include "TestPictures.h"

namespace kovis {
namespace {

// The literal definition: window pixel (x, y) shows picture pixel (columns[x], lines[y]) made
// opaque, or the background where the window shows no picture.
std::vector<std::uint32_t> ReferencePaint(const BandImage& picture, const DrawMaps& maps, std::uint32_t background) {
    // The maps come from the code under test, so this checks only how pixels are copied through
    // them; the maps themselves are pinned by the fixed numbers in the cases above.
    const std::size_t width = maps.columns.size();
    std::vector<std::uint32_t> window(width * maps.lines.size());
    for (std::size_t y = 0; y < maps.lines.size(); ++y)
        for (std::size_t x = 0; x < width; ++x) {
            int column = maps.columns[x], line = maps.lines[y];
            std::uint32_t pixel = background;
            if (column >= 0 && line >= 0) {
                const std::uint8_t* p = picture.plane().line(line) + 3 * column;
                // Picture bytes lie in the order blue, green, red, while the window value holds
                // alpha in its top byte and blue in its lowest.
                pixel = 0xff000000u | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
            }
            window[y * width + x] = pixel;
        }
    return window;
}

class DrawDifferential : public testing::KernelPathTest {};

// Direct rendering and the renderer (with its sampled copy far zoomed out) on each kernel path, on
// the odd picture shapes, windows of odd sizes and scroll positions. The window rows are longer
// than the client area: the cells beyond it must stay as they were.
TEST_P(DrawDifferential, PaintsTheReferencePixels) {
    const KernelPolicy policy = GetParam();
    // The untouched value has 0x5a in its alpha byte where picture pixels and background have
    // 0xff, so a stray write past the client area cannot go unseen.
    const std::uint32_t background = 0xff102030u, untouched = 0x5a5a5a5au;
    std::mt19937 random(17);
    std::vector<testing::Shape> shapes = testing::DifferentialShapes();
    // Large enough to exceed the 7 x 5 window even at 1/16 (230 / 16 is about 14), so that
    // scrolling is exercised at the smallest zoom.
    shapes.push_back({230, 190});
    for (auto shape : shapes) {
        auto picture = testing::RandomPicture(shape.width, shape.height, random);
        // Kept for all zooms and windows of one picture, so its state is carried from each paint
        // to the next.
        PictureRenderer renderer;
        for (float zoom : {1.0f / 16, 1.0f / 4, 0.5f, 1.0f, 2.0f, 8.0f})
            for (auto [cw, ch] : {std::pair{1, 1}, std::pair{7, 5}, std::pair{61, 33}})
                for (auto [ox, oy] : {std::pair{0, 0}, std::pair{-3, -2}}) {
                    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " zoom " +
                                 std::to_string(zoom) + " window " + std::to_string(cw) + "x" + std::to_string(ch) +
                                 " origin " + std::to_string(ox) + "," + std::to_string(oy));
                    DrawMaps maps = BuildDrawMaps(PlanDraw(shape.width, shape.height, zoom, ox, oy, cw, ch),
                                                  shape.width, shape.height);
                    const std::vector<std::uint32_t> want = ReferencePaint(*picture, maps, background);
                    const std::size_t stride = static_cast<std::size_t>(cw) + 3;
                    std::vector<std::uint32_t> direct(stride * ch, untouched), painted(stride * ch, untouched);
                    RenderDraw(picture->plane(), maps, direct.data(), stride, background, policy);
                    renderer.Paint(std::as_const(*picture), zoom, ox, oy, cw, ch, painted.data(), stride, background,
                                   policy);
                    for (int y = 0; y < ch; ++y)
                        for (std::size_t x = 0; x < stride; ++x) {
                            std::uint32_t expected = x < static_cast<std::size_t>(cw)
                                                         ? want[static_cast<std::size_t>(y * cw) + x]
                                                         : untouched;
                            ASSERT_EQ(direct[y * stride + x], expected) << "direct, pixel " << x << "," << y;
                            ASSERT_EQ(painted[y * stride + x], expected) << "renderer, pixel " << x << "," << y;
                        }
                }
    }
}
INSTANTIATE_TEST_SUITE_P(Paths, DrawDifferential, ::testing::ValuesIn(testing::AllPolicies()), testing::PolicyName);

}  // namespace
}  // namespace kovis
