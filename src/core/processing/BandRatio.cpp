// Band ratio. A result depends only on the bytes a and b of the two channels (and, for the display
// indices 4..6, on the byte it is added to), so the fast path computes the result once for each of
// the 65536 pairs (a, b) and then looks it up per pixel; when the added byte belongs to a third
// channel the last steps run per pixel. Both paths do the same single-precision operations in the
// same order, so they give the same bytes.
#include "core/processing/BandRatio.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace kovis {

constinit const std::array<std::string_view, kRatioFormulaCount> kRatioFormulaNames = {
    "A/B", "A+B", "A-B", "(A-B)/(A+B)", "(A+B)/(A-B)", "A/(A+B)", "A/(A-B)",
    "(A-B)/B", "(A+B)/B", "A*B", "A-(val)", "A*(val)", "A+(val)", "A/(val)"};

namespace {

constexpr float kEpsilon = 1.1920929e-7f;  // the single-precision machine epsilon

// A scaled result as a display level: clamped to 0..255 (never wrapped); a non-number (which only
// arises from a degenerate range) counts as level 0.
int LevelOf(float scaled) {
    if (std::isnan(scaled)) return 0;
    return static_cast<int>(std::clamp(scaled, -1024.0f, 1024.0f));
}
std::uint8_t ClampToByte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

void CheckSettings(const RatioSettings& s) {
    auto isChannel = [](int c) { return c >= 0 && c < 3; };
    if (!isChannel(s.channelA) || !isChannel(s.channelB) || s.formula < 0 || s.formula >= kRatioFormulaCount ||
        s.display < 0 || s.display >= kRatioDisplayCount)
        throw std::invalid_argument("band ratio settings out of range");
}

// Everything per pixel: the formula (or max where it is undefined), plus the added byte, scaled.
struct Scaling {
    const RatioSettings& settings;
    RatioRange range;

    float scaled(int a, int b, int added) const {
        std::optional<float> v = EvaluateRatio(settings.formula, a, b, settings.val);
        float value = v ? *v : range.max;
        if (settings.display >= 4) value = value + static_cast<float>(added);
        return (value - range.min) * range.k;
    }
    // The stored byte of the named channel, from the pixel's bytes.
    std::uint8_t stored(int a, int b, int added) const {
        int level = LevelOf(scaled(a, b, added));
        return ClampToByte(settings.display >= 4 ? added + level : level);
    }
    int targetChannel() const { return settings.display >= 4 ? settings.display - 4 : settings.display - 1; }
};

void WriteRowsPlain(ConstPixelPlane source, PixelPlane destination, const Scaling& scaling, int begin, int end) {
    const RatioSettings& s = scaling.settings;
    const int target = scaling.targetChannel();
    for (int row = begin; row < end; ++row) {
        const std::uint8_t* p = source.bufferRow(row);
        std::uint8_t* d = destination.bufferRow(row);
        for (int x = 0; x < source.width; ++x, p += 3, d += 3) {
            int added = s.display >= 4 ? p[target] : 0;
            std::uint8_t v = scaling.stored(p[s.channelA], p[s.channelB], added);
            for (int c = 0; c < 3; ++c) d[c] = (s.display == 0 || c == target) ? v : p[c];
        }
    }
}

// Results by the pair (a, b): the stored byte when it does not depend on a third byte, else the
// formula's value (max where undefined) before the added byte.
struct PairTables {
    bool byteTable = true;
    std::vector<std::uint8_t> bytes;
    std::vector<float> values;
};

PairTables BuildPairTables(const Scaling& scaling) {
    const RatioSettings& s = scaling.settings;
    PairTables tables;
    int target = scaling.targetChannel();
    bool addedIsA = s.display >= 4 && target == s.channelA;
    bool addedIsB = s.display >= 4 && target == s.channelB;
    tables.byteTable = s.display < 4 || addedIsA || addedIsB;
    if (tables.byteTable)
        tables.bytes.resize(65536);
    else
        tables.values.resize(65536);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            std::size_t i = static_cast<std::size_t>(a) << 8 | static_cast<std::size_t>(b);
            if (tables.byteTable) {
                tables.bytes[i] = scaling.stored(a, b, addedIsA ? a : addedIsB ? b : 0);
            } else {
                std::optional<float> v = EvaluateRatio(s.formula, a, b, s.val);
                tables.values[i] = v ? *v : scaling.range.max;
            }
        }
    return tables;
}

void WriteRowsFast(ConstPixelPlane source, PixelPlane destination, const Scaling& scaling, const PairTables& tables,
                   int begin, int end) {
    const RatioSettings& s = scaling.settings;
    const int target = scaling.targetChannel();
    const int a = s.channelA, b = s.channelB;
    const float min = scaling.range.min, k = scaling.range.k;
    for (int row = begin; row < end; ++row) {
        const std::uint8_t* p = source.bufferRow(row);
        std::uint8_t* d = destination.bufferRow(row);
        if (s.display == 0) {
            for (int x = 0; x < source.width; ++x, p += 3, d += 3) d[0] = d[1] = d[2] = tables.bytes[p[a] << 8 | p[b]];
            continue;
        }
        std::memcpy(d, p, 3 * static_cast<std::size_t>(source.width));
        if (tables.byteTable) {
            for (int x = 0; x < source.width; ++x, p += 3, d += 3) d[target] = tables.bytes[p[a] << 8 | p[b]];
        } else {
            for (int x = 0; x < source.width; ++x, p += 3, d += 3) {
                int added = p[target];
                float scaled = (tables.values[p[a] << 8 | p[b]] + static_cast<float>(added) - min) * k;
                d[target] = ClampToByte(added + LevelOf(scaled));
            }
        }
    }
}

}  // namespace

int ChannelOfBandLabel(char label) {
    switch (label) {
        case 'R': case 'r': return 2;
        case 'G': case 'g': return 1;
        case 'B': case 'b': return 0;
        default: return -1;
    }
}

std::optional<float> EvaluateRatio(int formula, int a, int b, float val) {
    const double A = a, B = b, V = val;
    switch (formula) {
        case 0: return b == 0 ? std::nullopt : std::optional(static_cast<float>(A / B));
        case 1: return static_cast<float>(A + B);
        case 2: return static_cast<float>(A - B);
        case 3: return a + b == 0 ? std::nullopt : std::optional(static_cast<float>((A - B) / (A + B)));
        case 4: return a == b ? std::nullopt : std::optional(static_cast<float>((A + B) / (A - B)));
        case 5: return a + b == 0 ? std::nullopt : std::optional(static_cast<float>(A / (A + B)));
        case 6: return a == b ? std::nullopt : std::optional(static_cast<float>(A / (A - B)));
        case 7: return b == 0 ? std::nullopt : std::optional(static_cast<float>((A - B) / B));
        case 8: return b == 0 ? std::nullopt : std::optional(static_cast<float>((A + B) / B));
        case 9: return static_cast<float>(a * b);
        case 10: return static_cast<float>(A - V);
        case 11: return static_cast<float>(A * V);
        case 12: return static_cast<float>(A + V);
        case 13: return val < kEpsilon ? std::nullopt : std::optional(static_cast<float>(A / V));
        default: throw std::invalid_argument("band ratio formula out of range");
    }
}

RatioRange SampleRatioRange(ConstPixelPlane source, const RatioSettings& settings) {
    CheckSettings(settings);
    RatioRange range;
    const int width = source.width, height = source.height;
    if (width <= 0 || height <= 0) return range;
    float min = FLT_MAX, max = -FLT_MAX;
    // Pictures narrower or lower than 200 pixels have a step of 0: every sample on column or line 0.
    const int stepX = (width - 100) / 100, stepY = (height - 100) / 100;
    for (int i = 0; i < 100; ++i) {
        const std::uint8_t* line = source.line(stepY * i);
        for (int j = 0; j < 100; ++j) {
            const std::uint8_t* p = line + 3 * static_cast<std::size_t>(stepX * j);
            std::optional<float> v = EvaluateRatio(settings.formula, p[settings.channelA], p[settings.channelB], settings.val);
            if (!v) continue;
            float value = *v;
            if (settings.display >= 4) value = value + static_cast<float>(p[settings.display - 4]);
            ++range.samples;
            if (value < min) min = value;
            if (value > max) max = value;
        }
    }
    if (range.samples == 0) return range;
    if (max - min < kEpsilon) max = min + 2.3841858e-7f;
    range.min = min;
    range.max = max;
    range.k = 255.0f / (max - min);
    return range;
}

bool ComputeBandRatio(ConstPixelPlane source, PixelPlane destination, const RatioSettings& settings,
                      const KernelPolicy& policy) {
    RequireSameShape(source, destination);
    const Scaling scaling{settings, SampleRatioRange(source, settings)};
    const int rows = source.width > 0 ? source.height : 0;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(source.width);
    if (scaling.range.samples == 0) {
        for (int row = 0; row < rows; ++row) std::memcpy(destination.bufferRow(row), source.bufferRow(row), rowBytes);
        return false;
    }
    if (policy.vectorBytes <= 0) {
        ForEachRowBlock(rows, rowBytes, policy,
                        [&](int begin, int end) { WriteRowsPlain(source, destination, scaling, begin, end); });
        return true;
    }
    const PairTables tables = BuildPairTables(scaling);
    ForEachRowBlock(rows, rowBytes, policy,
                    [&](int begin, int end) { WriteRowsFast(source, destination, scaling, tables, begin, end); });
    return true;
}

}  // namespace kovis
