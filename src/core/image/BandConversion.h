#pragma once
// Turning one plane of dataset values into 8-bit display values of a 24-bit picture: the stretch
// statistics and the per-pixel conversion, one routine over the element type.
#include <cstdint>
#include <type_traits>

#include "core/image/PixelPlane.h"
#include "core/image/ValueExclusion.h"
#include "core/parallel/KernelPolicy.h"
#include "core/types/ElementType.h"

namespace kovis {

// Which bytes of each pixel a conversion writes.
enum PixelChannel : int {
    kChannelBlue = 0,
    kChannelGreen = 1,
    kChannelRed = 2,
    kChannelGrey = 3,     // the value into all three bytes
    kChannelRainbow = 4,  // the rainbow palette entry of the value
};

// How data values become display values 0..255.
enum StretchMode : int {
    kStretchMinMax = 0,
    kStretchThreeSigma = 1,
    kStretchNone = 2,       // values pass unchanged (then clamp)
    kStretchDivide255 = 4,  // value / 255
};

// The running statistics of the sample grid, in single precision as the display has always
// computed them (the rounding is part of the result).
struct SampleStatistics {
    float min = 3.4028235e38f;
    float max = -3.4028235e38f;
    float mean = 0.0f;
    float m2 = 0.0f;  // sum of squared deviations from the running mean
    int n = 0;
    // The same samples kept in double precision, for real data whose range a float cannot hold
    // (denormal values, both ends of the float range): the float statistics stretch those to black.
    double wideMin = 1.7976931348623157e308;
    double wideMax = -1.7976931348623157e308;
    double wideMean = 0.0;
    double wideM2 = 0.0;
};

// display value = clamp(trunc((v - lo) * gain + 0.5), 0, 255)
struct StretchBounds {
    double lo = 0.0;
    double gain = 1.0;
};

// The statistics of a sample grid of at most 199 x 199 values of a width x height plane
// (row-major). With `excludeSpecial`, the fill values 0, -9999 and -32700 are left out, and so are
// the values `dataset` marks (its own fill values and valid range) when given. Samples that are
// not finite (NaN, infinities, 8-byte reals beyond the float range) never enter the statistics.
template <typename T>
SampleStatistics GatherSampleStatistics(const T* data, int width, int height, bool excludeSpecial,
                                        const ValueExclusion* dataset = nullptr);

// The spacing of that sample grid along an extent of `extent` elements: the grid takes elements
// 0, step, 2 step, ... below `extent`. At most 199 of them, so the statistics of the grid's
// elements gathered as a plane of their own (every element taken) are those of the whole plane.
int SampleGridStep(int extent);
// The number of grid elements along that extent.
int SampleGridCount(int extent);

// GatherSampleStatistics for the element type `type` (the codes ConvertBandOfType takes); empty
// statistics for other codes.
SampleStatistics GatherSampleStatisticsOfType(ElementType type, const void* data, int width, int height,
                                              bool excludeSpecial, const ValueExclusion* dataset = nullptr);

// Lower bound and gain for `mode`. Integer data take truncated bounds; real data (float, double)
// keep them as real numbers, so a plane of 0.2 .. 0.7 is stretched rather than saturated. When no
// sample is left (all excluded), the identity is used (lo 0, gain 1).
template <typename T>
StretchBounds ChooseStretch(const T* data, int width, int height, int mode, bool excludeSpecial,
                            const ValueExclusion* dataset = nullptr);
// The same from statistics already gathered (unused by the modes that take none).
template <typename T>
StretchBounds StretchFromStatistics(SampleStatistics statistics, int mode);

// The element type code read by a conversion of C++ type T.
template <typename T>
constexpr ElementType ElementTypeOf() {
    if constexpr (std::is_same_v<T, std::uint8_t>) return element::UInt8;
    else if constexpr (std::is_same_v<T, std::int8_t>) return element::Int8;
    else if constexpr (std::is_same_v<T, std::int16_t>) return element::Int16;
    else if constexpr (std::is_same_v<T, std::uint16_t>) return element::UInt16;
    else if constexpr (std::is_same_v<T, std::int32_t>) return element::Int32;
    else if constexpr (std::is_same_v<T, std::uint32_t>) return element::UInt32;
    else if constexpr (std::is_same_v<T, float>) return element::Float32;
    else {
        static_assert(std::is_same_v<T, double>, "no conversion for this element type");
        return element::Float64;
    }
}

struct BandConversion {
    int channel = kChannelGrey;
    int mode = kStretchMinMax;
    bool excludeSpecial = false;
    int step = 1;         // output pixel (r, c) shows data element (step r, step c)
    int dataWidth = 0;    // elements per data row
    int dataHeight = 0;   // data rows
    // The dataset's own no-data values, left out of the statistics with excludeSpecial (not owned;
    // nullptr for none).
    const ValueExclusion* datasetExclusion = nullptr;
    // The sample grid's statistics of the whole plane, gathered before the data arrived (a read
    // that keeps only the picture's elements, or delivers the plane in pieces); nullptr: gathered
    // here from `data`. Not owned.
    const SampleStatistics* statistics = nullptr;
};

// Converts `data` (dataWidth x dataHeight elements, row-major) into `target`. Writes only the
// bytes the channel names; row padding is never touched. False (nothing written) when the
// arguments do not fit: an unknown channel, a step below 1, or a target larger than the data
// allows at that step. Large planes are converted on several threads; every policy gives the same
// bytes.
template <typename T>
bool ConvertBand(const PixelPlane& target, const T* data, const BandConversion& conversion,
                 const KernelPolicy& policy = {});

// The same, choosing the element type by its code (3/21, 4/20, 22, 23, 24, 25, 5, 6). False for
// codes that cannot be shown as an image.
bool ConvertBandOfType(const PixelPlane& target, ElementType type, const void* data, const BandConversion& conversion,
                       const KernelPolicy& policy = {});

}  // namespace kovis
