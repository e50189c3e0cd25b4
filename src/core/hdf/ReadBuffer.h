#pragma once
// Memory for region reads: a LargeBuffer (huge pages where the system has them, no zero-filling
// pass), in this process whichever process decodes the file; the decoder hands its values over
// piece by piece (see SharedWindow.h).
#include <cstddef>

#include "core/memory/LargeBuffer.h"

namespace kovis::hdf {

class ReadBuffer {
public:
    ReadBuffer() = default;
    // `bytes` of zero-filled memory (at least one byte); an empty buffer (operator bool false) when
    // the memory cannot be had, or when the decoder process decodes and `bytes` is more than its
    // memory cap lets it read.
    static ReadBuffer Allocate(std::size_t bytes);

    std::byte* data() const { return m_memory.data(); }
    std::size_t size() const { return m_memory ? m_size : 0; }
    explicit operator bool() const { return static_cast<bool>(m_memory); }

private:
    LargeBuffer m_memory;
    std::size_t m_size = 0;
};

}  // namespace kovis::hdf
