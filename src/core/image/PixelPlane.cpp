/*
 * Guards the processing kernels with one check that throws before any pixel is touched.
 */
#include "core/image/PixelPlane.h"

#include <stdexcept>

namespace kovis {

void RequireSameShape(const ConstPixelPlane& source, const PixelPlane& destination) {
    if (source.width != destination.width || source.height != destination.height ||
        source.stride != destination.stride)
        throw std::invalid_argument("source and destination pictures differ in size");
    // Testing the source is enough, since the destination has just been found equal. A width of 5
    // needs 15 bytes, so a stride of at least 16.
    if (source.width < 0 || source.height < 0 || source.stride < RowStride(source.width))
        throw std::invalid_argument("picture layout is not valid");
    // An empty picture may have null bits.
    bool hasPixels = source.width > 0 && source.height > 0;
    if (hasPixels && (!source.bits || !destination.bits))
        throw std::invalid_argument("picture has no pixels");
    if (hasPixels && source.bits == destination.bits)
        throw std::invalid_argument("source and destination must be different pictures");
}

}  // namespace kovis
