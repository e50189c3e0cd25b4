#include "core/image/BmpLineWriter.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/image/BandImage.h"

namespace kovis {

namespace {
constexpr std::uint64_t kHeaderBytes = 54;
}

BmpLineWriter::BmpLineWriter(std::string path, int width, int height)
    : m_writer(std::move(path)), m_width(width), m_height(height), m_stride(RowStride(width)) {
    if (!m_writer.ok()) return;
    const std::uint64_t imageBytes = static_cast<std::uint64_t>(m_stride) * static_cast<std::uint64_t>(height);
    if (width < 0 || height < 0 || imageBytes > std::numeric_limits<std::uint32_t>::max() - kHeaderBytes) {
        fail("the picture is too large for a BMP file");
        return;
    }
    BitmapInfoHeader header;
    header.width = width;
    header.height = height;
    header.imageSize = static_cast<std::uint32_t>(imageBytes);
    // The size is known: a file system without room for it is told before the first byte.
    if (!m_writer.reserve(kHeaderBytes + imageBytes)) return;
    m_writer.write(BmpHeaderBytes(header, header.imageSize));
    if (m_writer.streaming()) {
        m_gathered = LargeBuffer::Allocate(static_cast<std::size_t>(imageBytes));
        if (!m_gathered) fail("the picture does not fit in memory");
    }
}

bool BmpLineWriter::fail(std::string message) {
    if (m_error.empty()) m_error = std::move(message);
    m_ok = false;
    return false;
}

bool BmpLineWriter::writeLines(ConstPixelPlane lines, int firstLine) {
    if (!ok()) return false;
    if (lines.width != m_width || firstLine < 0 || lines.height < 0 || lines.height > m_height - firstLine)
        return fail("the lines do not fit the picture");
    if (lines.height == 0) return true;
    // The block's bottom line is the file's line m_height - (firstLine + lines.height), counted
    // from the bottom; the block's lines follow it in the file as in memory when the strides agree.
    const std::uint64_t offset =
        kHeaderBytes + static_cast<std::uint64_t>(m_height - (firstLine + lines.height)) * m_stride;
    if (m_gathered) {
        auto* target = reinterpret_cast<std::uint8_t*>(m_gathered.data()) + (offset - kHeaderBytes);
        for (int r = 0; r < lines.height; ++r)
            std::copy_n(lines.bufferRow(r), 3 * static_cast<std::size_t>(m_width), target + static_cast<std::size_t>(r) * m_stride);
    } else if (lines.stride == m_stride) {
        m_writer.writeAt(offset, lines.bufferRow(0), m_stride * static_cast<std::size_t>(lines.height));
    } else {
        std::vector<std::uint8_t> row(m_stride, 0);
        for (int r = 0; r < lines.height && m_writer.ok(); ++r) {
            std::copy_n(lines.bufferRow(r), 3 * static_cast<std::size_t>(m_width), row.begin());
            m_writer.writeAt(offset + static_cast<std::uint64_t>(r) * m_stride, row.data(), m_stride);
        }
    }
    m_linesWritten += static_cast<std::uint64_t>(lines.height);
    return ok();
}

bool BmpLineWriter::commit() {
    if (!ok()) return false;
    if (m_linesWritten != static_cast<std::uint64_t>(m_height))
        return fail("the picture's lines did not all arrive");
    if (m_gathered) m_writer.write(m_gathered.data(), m_gathered.size());
    return m_writer.commit();
}

}  // namespace kovis
