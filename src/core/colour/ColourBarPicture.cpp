/*
 * Lays out a picture and its colour bar side by side in a new image. Label widths are measured
 * first because they set the width of the panel; the height left after the units and the notes
 * below sets the length of the strip. Strip rows and ticks use the same mapping between level and
 * row, in opposite directions, so a tick sits beside its colour. Drawing clips at the image edges.
 */
#include "core/colour/ColourBarPicture.h"

#include <algorithm>
#include <cstring>

#include "core/colour/BarFont.h"

namespace kovis {
namespace {

constexpr int kMargin = 6;
constexpr int kStrip = 18;
constexpr int kTick = 4;
constexpr int kLabelGap = 3;
constexpr int kMinHeight = 160;
constexpr ColourMap::Rgb kInk{0, 0, 0};

// Draws on the pixels of one image. Every write goes through set, so shapes and text that reach
// past an edge are cut there instead of writing outside the rows.
class Canvas {
public:
    explicit Canvas(BandImage& image) : m_plane(image.plane()) {}
    void set(int x, int y, const ColourMap::Rgb& rgb) {
        if (x < 0 || y < 0 || x >= m_plane.width || y >= m_plane.height) return;
        std::uint8_t* px = m_plane.line(y) + 3 * x;
        // Pixels are stored blue, green, red, while Rgb is red first.
        px[0] = rgb[2];
        px[1] = rgb[1];
        px[2] = rgb[0];
    }
    void fill(int x, int y, int w, int h, const ColourMap::Rgb& rgb) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) set(x + i, y + j, rgb);
    }
    void frame(int x, int y, int w, int h) {
        fill(x, y, w, 1, kInk);
        fill(x, y + h - 1, w, 1, kInk);
        fill(x, y, 1, h, kInk);
        fill(x + w - 1, y, 1, h, kInk);
    }
    // Text with its top-left corner at (x, y).
    void text(int x, int y, const std::string& s) {
        for (char ch : s) {
            const int code = static_cast<unsigned char>(ch);
            const auto& glyph = colour::kBarGlyphs[static_cast<std::size_t>(code >= 32 && code <= 126 ? code - 32 : '?' - 32)];
            // Each glyph row is one byte whose bit 6 is the leftmost of the 7 columns; the shift
            // is evaluated before the & 1.
            for (int row = 0; row < colour::kGlyphHeight; ++row)
                for (int col = 0; col < colour::kGlyphWidth; ++col)
                    if (glyph[static_cast<std::size_t>(row)] >> (colour::kGlyphWidth - 1 - col) & 1) set(x + col, y + row, kInk);
            x += colour::kGlyphWidth;
        }
    }

private:
    PixelPlane m_plane;
};

// Counts bytes, as text() draws one glyph per byte: a two-byte UTF-8 character takes two cells,
// both '?', and the width still agrees.
int TextWidth(const std::string& s) { return static_cast<int>(s.size()) * colour::kGlyphWidth; }

}  // namespace

bool ComposeWithColourBar(const ConstPixelPlane& picture, const ColourBar& bar, BandImage& out) {
    const std::vector<ColourBarTick> ticks = ColourBarTicks(bar.scale);
    int labels = std::max(TextWidth(bar.units), bar.mixed ? TextWidth("~ filtered") : 0);
    for (const ColourBarTick& tick : ticks) labels = std::max(labels, kStrip + kTick + kLabelGap + TextWidth(tick.text));
    if (bar.noData) labels = std::max(labels, kStrip + kTick + kLabelGap + TextWidth("no data"));
    const int panel = std::max(labels, kStrip + 40) + 2 * kMargin;
    const int width = picture.width + panel, height = std::max(picture.height, kMinHeight);
    // Composed apart from out, so out keeps its content when allocation fails and the picture's
    // pixels are read before out changes.
    BandImage composed;
    if (!composed.Create(width, height)) return false;
    {
        PixelPlane plane = composed.plane();
        for (int y = 0; y < height; ++y) std::memset(plane.line(y), 255, static_cast<std::size_t>(3 * width));
        for (int y = 0; y < picture.height; ++y)
            std::memcpy(plane.line(y), picture.line(y), static_cast<std::size_t>(3 * picture.width));
    }
    Canvas canvas(composed);
    const int left = picture.width + kMargin, line = colour::kGlyphHeight;
    int top = kMargin;
    if (!bar.units.empty()) {
        canvas.text(left, top, bar.units);
        top += line + 2;
    }
    // Tick labels are centred on their row, so half a line is kept free at each end of the strip
    // for the labels of levels 255 and 0.
    top += line / 2;
    int bottom = height - kMargin - line / 2;
    // The space taken off here for the no-data box, and below for the filter note, is used again
    // when they are drawn under the strip.
    if (bar.noData) bottom -= line + 6;
    if (bar.mixed) bottom -= line + 4;
    const int strip = std::max(bottom - top, 16);
    for (int y = 0; y < strip; ++y) {
        // Rounded integer mapping from row to level. With 136 rows, row 0 is 255, row 1 is 255 -
        // 322 / 135 = 253, and row 135 is exactly 0.
        const int level = strip > 1 ? 255 - (y * 255 + (strip - 1) / 2) / (strip - 1) : 0;
        canvas.fill(left, top + y, kStrip, 1, bar.colours[static_cast<std::size_t>(level)]);
    }
    canvas.frame(left, top, kStrip, strip);
    for (const ColourBarTick& tick : ticks) {
        // The inverse of the row-to-level mapping, rounded to the nearest row: with 136 rows level
        // 127.5 lands on row 68.
        const int y = top + static_cast<int>((255.0 - tick.level) / 255.0 * (strip - 1) + 0.5);
        canvas.fill(left + kStrip, y, kTick, 1, kInk);
        canvas.text(left + kStrip + kTick + kLabelGap, y - line / 2, tick.text);
    }
    int below = top + strip + line / 2 + 4;
    if (bar.noData) {
        canvas.fill(left, below, kStrip, line, *bar.noData);
        canvas.frame(left, below, kStrip, line);
        canvas.text(left + kStrip + kTick + kLabelGap, below, "no data");
        below += line + 6;
    }
    if (bar.mixed) canvas.text(left, below, "~ filtered");
    out.Swap(composed);
    return true;
}

}  // namespace kovis
