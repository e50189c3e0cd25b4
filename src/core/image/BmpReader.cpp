/*
 * Reads an uncompressed 24-bit BMP into a BandImage, one row at a time. The path version checks
 * and opens the file, then passes it to the stream version, which measures the stream, has the
 * headers checked against that size, and only then resizes the picture. A refused header therefore
 * leaves the caller's picture as it was, while a read error later on leaves it resized and partly
 * filled.
 */
#include "core/image/BmpReader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>

#include "core/io/RegularFile.h"
#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace kovis {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;

// Each byte is widened before the shift: as a plain int, a top byte of 128 or more shifted by 24
// would not fit.
std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::int32_t I32(const unsigned char* p) { return static_cast<std::int32_t>(U32(p)); }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The height is positive here; the sign it carries in the file is kept as topDown.
struct Layout {
    int width = 0, height = 0;
    bool topDown = false;
    std::uint64_t pixelOffset = 0;
};

Layout ReadLayout(std::istream& in, std::uint64_t fileSize, const std::string& path) {
    unsigned char header[kFileHeaderBytes + kInfoHeaderBytes];
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // The stream state is tested first, so a file shorter than 54 bytes is refused before its
    // unfilled header bytes are looked at.
    if (!in || header[0] != 'B' || header[1] != 'M') throw BmpReadError(path + ": not a BMP file");
    const unsigned char* info = header + kFileHeaderBytes;
    std::uint32_t infoSize = U32(info);
    if (infoSize < kInfoHeaderBytes)
        throw BmpReadError(path + ": unsupported BMP header (only Windows BMP files with a 40-byte or larger header)");
    std::int32_t width = I32(info + 4), height = I32(info + 8);
    std::uint16_t planes = U16(info + 12), bitCount = U16(info + 14);
    std::uint32_t compression = U32(info + 16);
    if (bitCount != 24)
        throw BmpReadError(path + ": only 24-bit BMP files can be processed (this one has " + std::to_string(bitCount) +
                           " bits per pixel)");
    if (compression != 0)
        throw BmpReadError(path + ": only uncompressed BMP files can be processed (this one uses compression " +
                           std::to_string(compression) + ")");
    // The smallest 32-bit height is refused because its negation below does not fit in an int.
    if (planes != 1 || width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min())
        throw BmpReadError(path + ": damaged BMP header");
    Layout layout;
    layout.width = width;
    layout.topDown = height < 0;
    layout.height = height < 0 ? -height : height;
    layout.pixelOffset = U32(header + 10);
    // Computed in 64 bits, as stride times height can exceed 32.
    std::uint64_t pixelBytes = static_cast<std::uint64_t>(RowStride(width)) * static_cast<std::uint64_t>(layout.height);
    // The offset is compared with the file size before the subtraction, which is unsigned and
    // would wrap around to a huge number. A 2 x 2 picture at offset 54 needs 54 + 16 = 70 bytes.
    if (layout.pixelOffset < kFileHeaderBytes + infoSize || layout.pixelOffset > fileSize ||
        fileSize - layout.pixelOffset < pixelBytes)
        throw BmpReadError(path + ": the BMP file is shorter than its picture");
    return layout;
}

}  // namespace

void ReadBmp(const std::string& path, BandImage& image) {
    // A FIFO would block the open, a device or /proc file has no size to trust.
    if (std::string problem = RegularFileProblem(path); !problem.empty()) throw BmpReadError(path + ": " + problem);
    // Binary mode keeps the bytes as stored, without line-end translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BmpReadError(path + ": cannot open the file");
    ReadBmp(in, path, image);
}

void ReadBmp(std::istream& in, const std::string& path, BandImage& image) {
    // The position at the end is the file size; tellg gives -1 when the stream cannot tell.
    in.seekg(0, std::ios::end);
    std::streamoff end = in.tellg();
    in.seekg(0);
    if (end < 0) throw BmpReadError(path + ": cannot read the file");
    Layout layout = ReadLayout(in, static_cast<std::uint64_t>(end), path);
    if (!image.Create(layout.width, layout.height)) throw BmpReadError(LoadString(msg::kImageTooLarge));
    // For a width of 5 the stride is 16 bytes, of which 15 are pixels; the whole stride is read,
    // to stay in step with the file, and the 15 are copied.
    std::size_t stride = RowStride(layout.width), pixels = 3 * static_cast<std::size_t>(layout.width);
    std::vector<char> row(stride);
    in.seekg(static_cast<std::streamoff>(layout.pixelOffset));
    // The picture's buffer is bottom-up, so a top-down file is turned over: with 3 rows, stored
    // row 0 goes to buffer row 2.
    for (int stored = 0; stored < layout.height; ++stored) {
        if (!in.read(row.data(), static_cast<std::streamsize>(stride))) throw BmpReadError(path + ": cannot read the file");
        // Row padding is left as zeros, as in every picture the viewer makes.
        int bufferRow = layout.topDown ? layout.height - 1 - stored : stored;
        std::memcpy(image.plane().bufferRow(bufferRow), row.data(), pixels);
    }
}

}  // namespace kovis
