#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "image/PixelPlane.h"

namespace kovis {

// The 40-byte bitmap information header that describes the pixels (little-endian on disk).
struct BitmapInfoHeader {
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;  // positive: bottom-up rows
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;  // stride x height
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t colorsImportant = 0;
};

// The display raster of an image window: a 24-bit bottom-up picture, three bytes a pixel in the
// order blue, green, red, rows padded to 4 bytes. It owns its pixels; copies are explicit.
class BandImage {
public:
    BandImage();
    virtual ~BandImage() = default;
    BandImage(const BandImage&) = delete;
    BandImage& operator=(const BandImage&) = delete;

    // Sizes the picture and allocates its pixels (zero-filled). False when the size overflows or
    // the memory cannot be had; the store then holds nothing.
    bool Create(int width, int height);
    // Becomes a copy of `source` (size and pixels). False when the copy cannot be allocated.
    bool CopyFrom(const BandImage& source);
    // Writes the picture as a BMP file through a temporary file; false on any failure.
    bool SaveBmp(const std::string& path) const;
    // The BMP file's bytes (54-byte headers, then the pixels as stored).
    std::string BmpBytes() const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return !m_pixels; }
    std::size_t stride() const { return RowStride(m_width); }
    std::size_t imageSize() const { return stride() * static_cast<std::size_t>(m_height); }
    const BitmapInfoHeader& header() const { return m_header; }
    std::uint8_t* bits() { return m_pixels.get(); }
    const std::uint8_t* bits() const { return m_pixels.get(); }
    PixelPlane plane() { return {m_pixels.get(), m_width, m_height, stride()}; }
    ConstPixelPlane plane() const { return {m_pixels.get(), m_width, m_height, stride()}; }

    // Rainbow palette entry i as red, green, blue.
    using Rgb = std::array<std::uint8_t, 3>;
    const std::array<Rgb, 256>& rainbow() const { return m_rainbow; }
    static const std::array<Rgb, 256>& RainbowPalette();

protected:
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::unique_ptr<std::uint8_t[]> m_pixels;
    const std::array<Rgb, 256>& m_rainbow;
    BitmapInfoHeader m_header;
};

}  // namespace kovis
