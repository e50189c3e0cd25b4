#pragma once
#include "core/image/PixelPlane.h"
#include "core/processing/Histogram.h"
#include "core/parallel/KernelPolicy.h"
#include "core/processing/StretchRanges.h"

namespace kovis {

struct InputBounds {
    int lower = 0;
    int upper = 255;
};

// Mean -/+ 3 standard deviations of a channel histogram, truncated toward zero and kept inside
// 0..255. With `except0` the bin of level 0 is left out. A histogram with nothing to count gives
// the identity bounds 0..255.
InputBounds ThreeSigmaBounds(const ChannelHistogram& histogram, bool except0);

// The "3sigma" button: for channels 0, 1, 2 in turn, the input bounds from the channel's
// histogram and the output range 0..255.
void SetThreeSigmaRanges(ConstPixelPlane picture, bool except0, StretchRanges& ranges,
                         const KernelPolicy& policy = {});

// The linear tables of the editor's OK. Equal input bounds are first moved one level apart
// (upwards, or downwards at 255), in `ranges` itself. A falling input range gives a falling
// table, an output range whose lower bound is above its upper one a constant table.
StretchLut LinearTables(StretchRanges& ranges);

// Histogram equalisation of each channel over W x H pixels: entry 0 is 0, entry 255 is 255.
// A picture without pixels gives the identity tables.
StretchLut EqualizationTables(ConstPixelPlane picture, const KernelPolicy& policy = {});

StretchLut IdentityTables();

// The stretch's apply step: destination byte c := lut[c][source byte c] for every pixel. Row
// padding is not touched.
void ApplyLut(ConstPixelPlane source, PixelPlane destination, const StretchLut& lut, const KernelPolicy& policy = {});

}  // namespace kovis
