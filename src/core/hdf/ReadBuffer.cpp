#include "core/hdf/ReadBuffer.h"

#include "core/hdf/Decoding.h"

namespace kovis::hdf {

ReadBuffer ReadBuffer::Allocate(std::size_t bytes) {
    ReadBuffer buffer;
    if (bytes == 0) bytes = 1;
    if (CurrentDecoding() == Decoding::DecoderProcess) {
        // Extents come from the file: a region beyond what the decoder may hold is refused
        // here too, so a damaged file's huge extents do not take this process's memory.
        std::uint64_t limit = CurrentDecoderSettings().memoryLimit;
        if (bytes > (limit > 0 ? limit : DefaultMemoryLimit() * 4)) return buffer;
    }
    buffer.m_memory = LargeBuffer::Allocate(bytes);
    buffer.m_size = bytes;
    return buffer;
}

}  // namespace kovis::hdf
