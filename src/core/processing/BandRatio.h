#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "core/image/PixelPlane.h"
#include "core/parallel/KernelPolicy.h"

namespace kovis {

constexpr int kRatioFormulaCount = 14;
constexpr int kRatioDisplayCount = 7;

// The formula items of the band-ratio dialog, in index order.
extern const std::array<std::string_view, kRatioFormulaCount> kRatioFormulaNames;

// Channel of a band radio label: "R" the red byte (2), "G" green (1), "B" blue (0); -1 otherwise.
int ChannelOfBandLabel(char label);

struct RatioSettings {
    int channelA = 2;  // the dialog opens on A = R and B = G
    int channelB = 1;
    int formula = 0;   // index into kRatioFormulaNames
    int display = 0;   // 0 all channels, 1..3 channel display-1, 4..6 channel display-4 plus the result
    float val = 0;     // the constant of formulas 10..13
};

// The value of `formula` at channel bytes a and b, rounded to single precision; nothing where
// the formula is undefined (a zero divisor, or Val below the single-precision epsilon for A/(val)).
std::optional<float> EvaluateRatio(int formula, int a, int b, float val);

// The range of the result on the 100 x 100 sample grid.
struct RatioRange {
    int samples = 0;  // defined samples; 0 leaves the picture unchanged
    float min = 0;
    float max = 0;
    float k = 0;  // 255 / (max - min)
};
RatioRange SampleRatioRange(ConstPixelPlane source, const RatioSettings& settings);

// The band-ratio computation from `source` into `destination` (same shape). Results are clamped
// to 0..255, never wrapped. Channels the display index does not name are copied from the source;
// when no sample is defined the whole picture is copied unchanged and the result is false.
bool ComputeBandRatio(ConstPixelPlane source, PixelPlane destination, const RatioSettings& settings,
                      const KernelPolicy& policy = {});

}  // namespace kovis
