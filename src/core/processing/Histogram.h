#pragma once
#include <array>
#include <cstdint>

#include "core/image/PixelPlane.h"
#include "core/parallel/KernelPolicy.h"

namespace kovis {

constexpr int kAllChannels = 3;  // the histogram of blue, green and red bytes together

// The 256-bin histogram of one channel of a picture, or of all three (kAllChannels). Counts are
// 64-bit so pictures of any size count exactly.
struct ChannelHistogram {
    std::array<std::int64_t, 256> counts{};
    std::int64_t total = 0;  // bytes counted: W x H for one channel, 3 x W x H for all, zeros included
    std::int64_t peak = 0;   // largest count over bins 1..255 with `except0`, else over 0..255
};

// Counts every pixel's byte of `channel` (0..2, or kAllChannels). The row padding is never counted.
ChannelHistogram CountHistogram(ConstPixelPlane picture, int channel, bool except0,
                                const KernelPolicy& policy = {});

}  // namespace kovis
