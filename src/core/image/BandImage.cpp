#include "core/image/BandImage.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <new>

#include "core/io/SafeFileWriter.h"

namespace kovis {
namespace {

// Five ramps in steps of 5: black to blue, blue to cyan, cyan to green, green to yellow, yellow to
// red. The last ramp has 52 entries instead of 51, so entry 255 gives green 255 - 5 * 51 = 0, pure
// red. Entry 50 is blue 250, and entry 51 then starts at the full 255.
std::array<BandImage::Rgb, 256> BuildRainbow() {
    std::array<BandImage::Rgb, 256> p{};
    auto b = [](int v) { return static_cast<std::uint8_t>(v); };
    for (int i = 0; i <= 50; ++i) p[i] = {0, 0, b(5 * i)};
    for (int i = 51; i <= 101; ++i) p[i] = {0, b(5 * (i - 51)), 255};
    for (int i = 102; i <= 152; ++i) p[i] = {0, 255, b(255 - 5 * (i - 102))};
    for (int i = 153; i <= 203; ++i) p[i] = {b(5 * (i - 153)), 255, 0};
    for (int i = 204; i <= 255; ++i) p[i] = {255, b(255 - 5 * (i - 204)), 0};
    return p;
}

// Low byte first, whatever the byte order of the machine: 54 becomes the bytes 54, 0.
void PutU16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

}  // namespace

// Built on the first call and shared from then on; the language makes that first call safe across
// threads.
const std::array<BandImage::Rgb, 256>& BandImage::RainbowPalette() {
    static const std::array<Rgb, 256> palette = BuildRainbow();
    return palette;
}

// Even a picture without pixels takes its own version, so two empty pictures differ for a cache.
BandImage::BandImage() : m_rainbow(RainbowPalette()) { Touch(); }

// The increment is atomic, so pictures changed on different threads still get different numbers.
// The first number handed out is 1.
void BandImage::Touch() {
    static std::atomic<std::uint64_t> counter{0};
    m_version = ++counter;
}

// The old pixels are released before the new ones are allocated, so both never occupy memory
// together; the price is that a failed call loses the old picture. The version changes on failure
// too.
bool BandImage::Create(int width, int height) {
    Touch();
    m_pixels.reset();
    m_width = m_height = 0;
    if (width < 0 || height < 0) return false;
    std::size_t rowBytes = RowStride(width);
    // The BMP header holds the image size in 32 bits; larger pictures cannot be saved or drawn.
    if (height != 0 && rowBytes > std::numeric_limits<std::uint32_t>::max() / static_cast<std::size_t>(height))
        return false;
    // The spare byte matters at the end of the last row: a picture 4 wide has 12-byte rows, and a
    // 4-byte read of its last pixel covers bytes 9 to 12, one past the row.
    std::size_t bytes = rowBytes * static_cast<std::size_t>(height);
    LargeBuffer pixels = LargeBuffer::Allocate(bytes + 1);
    if (!pixels) return false;
    m_pixels = std::move(pixels);
    m_width = width;
    m_height = height;
    m_header = BitmapInfoHeader{};
    m_header.width = width;
    m_header.height = height;
    m_header.imageSize = static_cast<std::uint32_t>(bytes);
    return true;
}

// The palette reference stays put, since every picture refers to the same table.
void BandImage::Swap(BandImage& other) noexcept {
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    std::swap(m_header, other.m_header);
    m_pixels.swap(other.m_pixels);
    Touch();
    other.Touch();
}

bool BandImage::CopyFrom(const BandImage& source) {
    // Without this test Create would release the very pixels that are to be copied.
    if (&source == this) return true;
    if (!Create(source.m_width, source.m_height)) return false;
    if (source.m_pixels) std::memcpy(pixels(), source.pixels(), imageSize());
    return true;
}

std::string BmpHeaderBytes(const BitmapInfoHeader& header, std::uint32_t imageBytes) {
    std::string out;
    out.reserve(54);
    out += "BM";
    PutU32(out, imageBytes + 54);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU32(out, 54);
    PutU32(out, header.size);
    PutU32(out, static_cast<std::uint32_t>(header.width));
    PutU32(out, static_cast<std::uint32_t>(header.height));
    PutU16(out, header.planes);
    PutU16(out, header.bitCount);
    PutU32(out, header.compression);
    PutU32(out, header.imageSize);
    PutU32(out, static_cast<std::uint32_t>(header.xPelsPerMeter));
    PutU32(out, static_cast<std::uint32_t>(header.yPelsPerMeter));
    PutU32(out, header.colorsUsed);
    PutU32(out, header.colorsImportant);
    return out;
}

std::string BandImage::BmpHeaderBytes() const {
    return kovis::BmpHeaderBytes(m_header, static_cast<std::uint32_t>(imageSize()));
}

std::string BandImage::BmpBytes() const {
    std::string out = BmpHeaderBytes();
    if (m_pixels) out.append(reinterpret_cast<const char*>(pixels()), imageSize());
    return out;
}

bool BandImage::SaveBmp(const std::string& path, std::string* error) const {
    if (!m_pixels) {
        if (error) *error = "the picture is empty";
        return false;
    }
    // Written straight from the pixels: a large picture is not copied into memory once more.
    SafeFileWriter writer(path);
    const std::string header = BmpHeaderBytes();
    // The size is known: a file system without room for it is told before the first byte.
    writer.reserve(header.size() + static_cast<std::uint64_t>(imageSize()));
    writer.write(header);
    writer.write(pixels(), imageSize());
    // The results of the single writes are not looked at above; commit decides, and the writer
    // holds the message.
    if (writer.commit()) return true;
    if (error) *error = writer.error();
    return false;
}

// The fallback to the picture's own size suits step 1. At step 2 a picture 100 wide would need
// element 198 of each row, so the real data size must be passed or the conversion refuses.
BandConversion BandImage::Conversion(int channel, int mode, int excludeSpecial, int step, int dataWidth,
                                     int dataHeight) const {
    BandConversion c;
    c.channel = channel;
    c.mode = mode;
    c.excludeSpecial = excludeSpecial != 0;
    c.step = step;
    c.dataWidth = dataWidth < 1 ? m_width : dataWidth;
    c.dataHeight = dataHeight < 1 ? m_height : dataHeight;
    return c;
}

// Inside these non-const methods plane() is the writable view, so the version changes even when
// ConvertBand then returns false.
#define KOVIS_SET_BAND(Name, T)                                                                           \
    bool BandImage::Name(int channel, const T* data, int mode, int excludeSpecial, int step, int dataWidth, \
                         int dataHeight) {                                                                 \
        return ConvertBand(plane(), data, Conversion(channel, mode, excludeSpecial, step, dataWidth, dataHeight)); \
    }
KOVIS_SET_BAND(SetBandInt8, std::int8_t)
KOVIS_SET_BAND(SetBandInt32, std::int32_t)
KOVIS_SET_BAND(SetBandUInt32, std::uint32_t)
KOVIS_SET_BAND(SetBandUInt16, std::uint16_t)
KOVIS_SET_BAND(SetBandInt16, std::int16_t)
KOVIS_SET_BAND(SetBandFloat64, double)
KOVIS_SET_BAND(SetBandFloat32, float)
KOVIS_SET_BAND(SetBandUInt8, std::uint8_t)
#undef KOVIS_SET_BAND

bool BandImage::SetBand(ElementType type, int channel, const void* data, int mode, int excludeSpecial, int step,
                        int dataWidth, int dataHeight, const ValueExclusion* datasetExclusion,
                        const SampleStatistics* statistics) {
    BandConversion conversion = Conversion(channel, mode, excludeSpecial, step, dataWidth, dataHeight);
    // Set here because Conversion leaves both pointers null, which is what the typed methods above
    // use: no dataset values excluded, statistics gathered from the data itself.
    conversion.datasetExclusion = datasetExclusion;
    conversion.statistics = statistics;
    return ConvertBandOfType(plane(), type, data, conversion);
}

}  // namespace kovis
