#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/image/BandConversion.h"
#include "core/image/PixelPlane.h"
#include "core/memory/LargeBuffer.h"
#include "core/types/ElementType.h"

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

// The 54 bytes that start a BMP file of `imageBytes` bytes of pixels described by `header`.
std::string BmpHeaderBytes(const BitmapInfoHeader& header, std::uint32_t imageBytes);

// The display raster of an image window: a 24-bit bottom-up picture, three bytes a pixel in the
// order blue, green, red, rows padded to 4 bytes. It owns its pixels; copies are explicit.
class BandImage {
public:
    BandImage();
    virtual ~BandImage() = default;
    BandImage(const BandImage&) = delete;
    BandImage& operator=(const BandImage&) = delete;

    // Sizes the picture and allocates its pixels (zero-filled, plus one spare byte past the last
    // row so that a pixel can be read as one 4-byte word). Large pictures take fresh pages from
    // the system, which are zero already: no pass of our own clears them. False when the size overflows or
    // the memory cannot be had; the store then holds nothing.
    bool Create(int width, int height);
    // Exchanges size and pixels with `other` (no copy); both count as changed.
    void Swap(BandImage& other) noexcept;
    // Becomes a copy of `source` (size and pixels). False when the copy cannot be allocated.
    bool CopyFrom(const BandImage& source);
    // Writes the picture as a BMP file through a temporary file; false on any failure, with
    // what failed in `error` when given.
    bool SaveBmp(const std::string& path, std::string* error = nullptr) const;
    // The BMP file's bytes (54-byte headers, then the pixels as stored).
    std::string BmpBytes() const;
    std::string BmpHeaderBytes() const;  // the first 54 bytes

    struct Size {
        int width = 0;
        int height = 0;
    };
    Size GetSize() const { return {m_width, m_height}; }

    // Band conversions: one data plane into the picture (see BandConversion.h). `step` >= 1 picks
    // every step-th element in both directions; a dataWidth or dataHeight below 1 means the
    // picture's own width or height. The data must hold dataWidth x dataHeight elements.
    // False, with nothing written, when the arguments do not fit the picture.
    bool SetBandInt8(int channel, const std::int8_t* data, int mode, int excludeSpecial, int step = 1,
                     int dataWidth = 0, int dataHeight = 0);
    bool SetBandInt32(int channel, const std::int32_t* data, int mode, int excludeSpecial, int step = 1,
                      int dataWidth = 0, int dataHeight = 0);
    bool SetBandUInt32(int channel, const std::uint32_t* data, int mode, int excludeSpecial, int step = 1,
                       int dataWidth = 0, int dataHeight = 0);
    bool SetBandUInt16(int channel, const std::uint16_t* data, int mode, int excludeSpecial, int step = 1,
                       int dataWidth = 0, int dataHeight = 0);
    bool SetBandInt16(int channel, const std::int16_t* data, int mode, int excludeSpecial, int step = 1,
                      int dataWidth = 0, int dataHeight = 0);
    bool SetBandFloat64(int channel, const double* data, int mode, int excludeSpecial, int step = 1,
                        int dataWidth = 0, int dataHeight = 0);
    bool SetBandFloat32(int channel, const float* data, int mode, int excludeSpecial, int step = 1,
                        int dataWidth = 0, int dataHeight = 0);
    bool SetBandUInt8(int channel, const std::uint8_t* data, int mode, int excludeSpecial, int step = 1,
                      int dataWidth = 0, int dataHeight = 0);
    // The conversion of the element type `type` (3/21, 4/20, 22, 23, 24, 25, 5, 6); false for
    // other codes. `datasetExclusion`: the dataset's own no-data values, left out of the
    // statistics with excludeSpecial. `statistics`: the stretch statistics when they were gathered
    // before (see BandConversion::statistics).
    bool SetBand(ElementType type, int channel, const void* data, int mode, int excludeSpecial, int step = 1,
                 int dataWidth = 0, int dataHeight = 0, const ValueExclusion* datasetExclusion = nullptr,
                 const SampleStatistics* statistics = nullptr);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return !m_pixels; }
    std::size_t stride() const { return RowStride(m_width); }
    std::size_t imageSize() const { return stride() * static_cast<std::size_t>(m_height); }
    const BitmapInfoHeader& header() const { return m_header; }
    // Taking a writable view counts as a change of the pixels (see version()): take it when about
    // to write, not ahead of time.
    std::uint8_t* bits() {
        Touch();
        return pixels();
    }
    const std::uint8_t* bits() const { return pixels(); }
    PixelPlane plane() {
        Touch();
        return {pixels(), m_width, m_height, stride()};
    }
    ConstPixelPlane plane() const { return {pixels(), m_width, m_height, stride()}; }
    // A number that changes whenever the pixels may have changed (Create, CopyFrom, a conversion,
    // a writable view); no two pictures share one. Drawing caches key on it.
    std::uint64_t version() const { return m_version; }

    // Rainbow palette entry i as red, green, blue.
    using Rgb = std::array<std::uint8_t, 3>;
    const std::array<Rgb, 256>& rainbow() const { return m_rainbow; }
    static const std::array<Rgb, 256>& RainbowPalette();

protected:
    BandConversion Conversion(int channel, int mode, int excludeSpecial, int step, int dataWidth,
                              int dataHeight) const;

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    LargeBuffer m_pixels;
    std::uint8_t* pixels() const { return reinterpret_cast<std::uint8_t*>(m_pixels.data()); }
    const std::array<Rgb, 256>& m_rainbow;
    BitmapInfoHeader m_header;

private:
    void Touch();
    std::uint64_t m_version = 0;
};

}  // namespace kovis
