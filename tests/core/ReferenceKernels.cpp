/*
 * Computes histograms, lookup tables, convolution, the median and band ratios one channel value at
 * a time. The picture operations read undo and write display, so results already written never
 * feed a neighbouring pixel. Loop bounds come from the source picture, so display must have at
 * least its size. The filters and BandRatio first copy the source, which leaves untouched borders
 * and channels with their old values.
 */
#include "ReferenceKernels.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

#include "TestPictures.h"

namespace kovis::reference {

using testing::At;

namespace {

void CopyPixels(const BandImage& from, BandImage& to) {
    for (int y = 0; y < from.height(); ++y)
        for (int x = 0; x < from.width(); ++x)
            for (int c = 0; c < 3; ++c) At(to, y, x, c) = At(from, y, x, c);
}

// The bounds are int literals, so the template argument is needed to give clamp a single type.
std::uint8_t ClampToByte(long long v) { return static_cast<std::uint8_t>(std::clamp<long long>(v, 0, 255)); }

// Gives no value where the divisor would be zero, and leaves the caller to decide what such a
// pixel shows. Zero tests on the channels use the integers, so they are exact. The arithmetic is
// in double and is rounded to float once, at the end.
std::optional<float> Formula(int formula, int a, int b, float val) {
    double A = a, B = b, V = val;
    switch (formula) {
        case 0: if (b == 0) return {}; return static_cast<float>(A / B);
        case 1: return static_cast<float>(A + B);
        case 2: return static_cast<float>(A - B);
        case 3: if (a + b == 0) return {}; return static_cast<float>((A - B) / (A + B));
        case 4: if (a == b) return {}; return static_cast<float>((A + B) / (A - B));
        case 5: if (a + b == 0) return {}; return static_cast<float>(A / (A + B));
        case 6: if (a == b) return {}; return static_cast<float>(A / (A - B));
        case 7: if (b == 0) return {}; return static_cast<float>((A - B) / B);
        case 8: if (b == 0) return {}; return static_cast<float>((A + B) / B);
        case 9: return static_cast<float>(a * b);
        case 10: return static_cast<float>(A - V);
        case 11: return static_cast<float>(A * V);
        case 12: return static_cast<float>(A + V);
        // A val below this limit, which includes negative ones, counts as no divisor.
        default: if (val < 1.1920929e-7f) return {}; return static_cast<float>(A / V);
    }
}

// trunc() of a scaled result, kept where clamping to 0..255 cannot tell the difference; a
// non-number counts as 0.
long long TruncateScaled(float v) {
    // A flat picture can get here: with min at 100, the small widening in BandRatio is lost in
    // float, k becomes infinite, and 0 * infinity is not a number.
    if (std::isnan(v)) return 0;
    // Clamping comes before the cast because converting an infinite or huge float to an integer is
    // undefined. The limit leaves room for a channel added later: -1024 + 255 still clamps to 0.
    return static_cast<long long>(std::clamp(v, -1024.0f, 1024.0f));
}

}  // namespace

// Channel 3 pools the three channels, which triples the total. except0 leaves value 0 out of the
// peak only; it is still in counts and total.
Histogram CountHistogram(const BandImage& picture, int channel, bool except0) {
    Histogram h;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            for (int c = 0; c < 3; ++c)
                if (channel == 3 || channel == c) ++h.counts[At(picture, y, x, c)];
    h.total = static_cast<std::int64_t>(picture.width()) * picture.height() * (channel == 3 ? 3 : 1);
    for (int i = except0 ? 1 : 0; i < 256; ++i) h.peak = std::max(h.peak, h.counts[i]);
    return h;
}

void ApplyLut(const BandImage& undo, BandImage& display, const StretchLut& lut) {
    for (int y = 0; y < undo.height(); ++y)
        for (int x = 0; x < undo.width(); ++x)
            for (int c = 0; c < 3; ++c) At(display, y, x, c) = lut[c][At(undo, y, x, c)];
}

void Convolve(const BandImage& undo, BandImage& display, const FilterSettings& settings) {
    int h = settings.sizeCode == 9 ? 1 : 2;
    int n = settings.sizeCode == 9 ? 3 : 5;
    int scale = settings.scale == 0 ? 1 : settings.scale;
    // In a picture narrower or lower than the kernel the loops below do not run, so this copy is
    // the whole result.
    CopyPixels(undo, display);  // the border keeps the source's values
    for (int y = h; y <= undo.height() - h - 1; ++y)
        for (int x = h; x <= undo.width() - h - 1; ++x)
            for (int c = 0; c < 3; ++c) {
                std::uint32_t sum = 0;  // a 32-bit sum, wrapping as two's complement
                // Kernel row 0 weighs the lowest line of the window, y + h, and later rows move
                // up, while columns run left to right. Reversing i would flip the kernel
                // vertically.
                for (int i = 0; i < n; ++i)
                    for (int a = 0; a < n; ++a)
                        sum += At(undo, y + h - i, x - h + a, c) * static_cast<std::uint32_t>(settings.kernel[i][a]);
                // The sum becomes signed again before the division, which truncates toward zero:
                // -7 / 2 gives -3. The offset is added afterwards and so is not scaled.
                long long v = static_cast<long long>(static_cast<std::int32_t>(sum)) / scale;
                v += settings.offset;
                At(display, y, x, c) = ClampToByte(v);
            }
}

// Ties go to the first index. Largest and smallest are the same element only when the remaining
// values are equal, and then a round removes just one. With eight 5s and a 9, the first round
// drops the 9 and a 5, the next three drop one 5 each, and a 5 is returned. At least one value is
// left after four rounds.
std::uint8_t MedianByElimination(const std::array<std::uint8_t, 9>& window) {
    std::array<bool, 9> present;
    present.fill(true);
    for (int round = 0; round < 4; ++round) {
        int largest = -1, smallest = -1;
        for (int i = 0; i < 9; ++i) {
            if (!present[i]) continue;
            if (largest < 0 || window[i] > window[largest]) largest = i;
            if (smallest < 0 || window[i] < window[smallest]) smallest = i;
        }
        present[largest] = false;
        present[smallest] = false;
    }
    for (int i = 0; i < 9; ++i)
        if (present[i]) return window[i];
    return 0;
}

void MedianFilter(const BandImage& undo, BandImage& display) {
    CopyPixels(undo, display);
    for (int y = 1; y <= undo.height() - 2; ++y)
        for (int x = 1; x <= undo.width() - 2; ++x)
            for (int c = 0; c < 3; ++c) {
                std::array<std::uint8_t, 9> window;
                int k = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) window[k++] = At(undo, y + dy, x + dx, c);
                At(display, y, x, c) = MedianByElimination(window);
            }
}

// Stretches the formula's result to 0..255 over a range estimated from 100 x 100 samples. Returns
// false, with display a plain copy of undo, when the picture is empty or no sample has a value.
bool BandRatio(const BandImage& undo, BandImage& display, const RatioSettings& s) {
    CopyPixels(undo, display);
    int W = undo.width(), H = undo.height();
    if (W == 0 || H == 0) return false;
    auto valueAt = [&](int y, int x) -> std::optional<float> {
        auto v = Formula(s.formula, At(undo, y, x, s.channelA), At(undo, y, x, s.channelB), s.val);
        // From display 4 on, the target channel is added to the result, here as well as in the
        // main loop, so that range and pixels match.
        if (v && s.display >= 4) *v = *v + static_cast<float>(At(undo, y, x, s.display - 4));
        return v;
    };
    float min = FLT_MAX, max = -FLT_MAX;
    // Integer division makes the step 0 below 200 pixels, so column 0 is sampled again and again.
    // At a width of 1000 the step is 9 and the last sample is column 891.
    int stepX = (W - 100) / 100, stepY = (H - 100) / 100, samples = 0;
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j) {
            auto v = valueAt(stepY * i, stepX * j);
            if (!v) continue;
            ++samples;
            if (*v < min) min = *v;
            if (*v > max) max = *v;
        }
    if (samples == 0) return false;
    if (max - min < 1.1920929e-7f) max = min + 2.3841858e-7f;
    float k = 255.0f / (max - min);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            auto defined = Formula(s.formula, At(undo, y, x, s.channelA), At(undo, y, x, s.channelB), s.val);
            // An undefined pixel takes the top of the range and so comes out as 255 when display
            // is below 4.
            float value = defined ? *defined : max;
            if (s.display >= 4) value = value + static_cast<float>(At(undo, y, x, s.display - 4));
            value = (value - min) * k;
            long long t = TruncateScaled(value);
            // Display 0 writes grey to the three channels, 1 to 3 replace one channel, and higher
            // values add the result to the original channel display - 4.
            if (s.display == 0)
                for (int c = 0; c < 3; ++c) At(display, y, x, c) = ClampToByte(t);
            else if (s.display <= 3)
                At(display, y, x, s.display - 1) = ClampToByte(t);
            else
                At(display, y, x, s.display - 4) = ClampToByte(At(undo, y, x, s.display - 4) + t);
        }
    return true;
}

}  // namespace kovis::reference
