// The stretch's apply step. Three tables of 256 levels, one per byte of a pixel; where the
// processor permutes bytes across a 64-byte register the kernel layer looks up 64 bytes at once,
// elsewhere every byte is looked up on its own.
#include "core/parallel/TripletLookup.h"
#include "core/parallel/VectorWidth.h"
#include "core/processing/StretchTables.h"

namespace kovis {
namespace {

void ApplyRowsScalar(ConstPixelPlane source, PixelPlane destination, const StretchLut& lut, int begin, int end) {
    const std::uint8_t* blue = lut[0].data();
    const std::uint8_t* green = lut[1].data();
    const std::uint8_t* red = lut[2].data();
    for (int row = begin; row < end; ++row) {
        const std::uint8_t* s = source.bufferRow(row);
        std::uint8_t* d = destination.bufferRow(row);
        for (int x = 0; x < source.width; ++x, s += 3, d += 3) {
            d[0] = blue[s[0]];
            d[1] = green[s[1]];
            d[2] = red[s[2]];
        }
    }
}

void ApplyRowsPermute(ConstPixelPlane source, PixelPlane destination, const StretchLut& lut, int begin, int end) {
    const std::uint8_t* tables[3] = {lut[0].data(), lut[1].data(), lut[2].data()};
    simd::LookUpTripletsBytePermute(tables, {source.bufferRow(begin), source.stride, destination.bufferRow(begin),
                                             destination.stride, 3 * static_cast<std::size_t>(source.width),
                                             end - begin});
}

}  // namespace

void ApplyLut(ConstPixelPlane source, PixelPlane destination, const StretchLut& lut, const KernelPolicy& policy) {
    RequireSameShape(source, destination);
    int rows = source.width > 0 ? source.height : 0;
    auto apply = ApplyRowsScalar;
    if (simd::PickVectorBytes(policy.vectorBytes) == 64 && simd::HasBytePermute()) apply = ApplyRowsPermute;
    ForEachRowBlock(rows, 3 * static_cast<std::size_t>(source.width), policy,
                    [&](int begin, int end) { apply(source, destination, lut, begin, end); });
}

}  // namespace kovis
