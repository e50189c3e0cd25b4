#pragma once
#include "core/image/PixelPlane.h"
#include "core/processing/FilterSettings.h"
#include "core/parallel/KernelPolicy.h"

namespace kovis {

// Integer convolution of the three channels from `source` into `destination` (same shape).
// Kernel row 0 weights the line below the centre (as displayed), column 0 the column on the left.
// The weighted sum is a 32-bit integer, divided by the scale toward zero, then the offset is added
// and the result clamped to 0..255. The frame of half the window's width is copied unchanged.
// A scale of 0 is taken as 1.
void Convolve(ConstPixelPlane source, PixelPlane destination, const FilterSettings& settings,
              const KernelPolicy& policy = {});

}  // namespace kovis
