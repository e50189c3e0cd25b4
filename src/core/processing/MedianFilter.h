#pragma once
#include "core/image/PixelPlane.h"
#include "core/parallel/KernelPolicy.h"

namespace kovis {

// The 3 x 3 median of each channel from `source` into `destination` (same shape); the one-pixel
// frame is copied unchanged.
void MedianFilter(ConstPixelPlane source, PixelPlane destination, const KernelPolicy& policy = {});

}  // namespace kovis
