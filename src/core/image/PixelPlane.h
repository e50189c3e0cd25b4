#pragma once
#include <cstddef>
#include <cstdint>

namespace kovis {

// Bytes per row of a 24-bit picture: three bytes a pixel, padded to a multiple of 4.
constexpr std::size_t RowStride(int width) { return ((3 * static_cast<std::size_t>(width) + 3) / 4) * 4; }

// A view on a 24-bit bottom-up raster: buffer row 0 is the bottom line of the picture, each
// pixel is blue, green, red. The processing kernels take these; `BandImage` hands them out.
struct PixelPlane {
    std::uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;  // bytes per row, includes padding

    std::uint8_t* bufferRow(int row) const { return bits + static_cast<std::size_t>(row) * stride; }
    // Picture line `line` (0 = top).
    std::uint8_t* line(int line) const { return bufferRow(height - 1 - line); }
    // Picture lines [firstLine, firstLine + count) as a plane of their own.
    PixelPlane lines(int firstLine, int count) const {
        return {bufferRow(height - (firstLine + count)), width, count, stride};
    }
    // Pixels [firstColumn, firstColumn + count) of every line, as a plane of their own.
    PixelPlane columns(int firstColumn, int count) const {
        return {bits + 3 * static_cast<std::size_t>(firstColumn), count, height, stride};
    }
};

struct ConstPixelPlane {
    const std::uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;

    ConstPixelPlane() = default;
    ConstPixelPlane(const std::uint8_t* b, int w, int h, std::size_t s) : bits(b), width(w), height(h), stride(s) {}
    ConstPixelPlane(const PixelPlane& p) : bits(p.bits), width(p.width), height(p.height), stride(p.stride) {}
    const std::uint8_t* bufferRow(int row) const { return bits + static_cast<std::size_t>(row) * stride; }
    const std::uint8_t* line(int line) const { return bufferRow(height - 1 - line); }
};

// Source and destination of a kernel: two different buffers of the same, valid shape. Throws
// std::invalid_argument otherwise.
void RequireSameShape(const ConstPixelPlane& source, const PixelPlane& destination);

}  // namespace kovis
