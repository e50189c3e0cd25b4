#pragma once
// Literal implementations of the processing kernels, step by step as the behaviour is described,
// in picture coordinates (line 0 at the top) and without any speed concern. The production kernels
// must give the same bytes.
#include <array>
#include <cstdint>

#include "core/image/BandImage.h"
#include "core/processing/BandRatio.h"
#include "core/processing/FilterSettings.h"
#include "core/processing/StretchRanges.h"

namespace kovis::reference {

struct Histogram {
    std::array<std::int64_t, 256> counts{};
    std::int64_t total = 0;
    std::int64_t peak = 0;
};
Histogram CountHistogram(const BandImage& picture, int channel, bool except0);

void ApplyLut(const BandImage& undo, BandImage& display, const StretchLut& lut);
void Convolve(const BandImage& undo, BandImage& display, const FilterSettings& settings);
// The median by four rounds of removing the largest and the smallest value.
std::uint8_t MedianByElimination(const std::array<std::uint8_t, 9>& window);
void MedianFilter(const BandImage& undo, BandImage& display);
bool BandRatio(const BandImage& undo, BandImage& display, const RatioSettings& settings);

}  // namespace kovis::reference
