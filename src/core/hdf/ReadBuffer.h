#pragma once
// Memory for region reads. When files are decoded in a decoder process the buffer is a shared
// memory file mapped in both processes, so the decoder's read lands in the caller's final buffer
// (no copy); in this process it is a LargeBuffer (huge pages where the system has them).
#include <cstddef>
#include <cstdint>

#include "core/memory/LargeBuffer.h"

namespace kovis::hdf {

class ReadBuffer {
public:
    ReadBuffer() = default;
    // `bytes` of zero-filled memory (at least one byte); an empty buffer (operator bool false) when
    // the memory cannot be had.
    static ReadBuffer Allocate(std::size_t bytes);
    ~ReadBuffer();
    ReadBuffer(ReadBuffer&& other) noexcept;
    ReadBuffer& operator=(ReadBuffer&& other) noexcept;
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;

    std::byte* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    explicit operator bool() const { return m_data != nullptr; }

private:
    void release();
    std::byte* m_data = nullptr;
    std::size_t m_size = 0;
    int m_fd = -1;        // the shared memory file, -1 for memory of this process
    LargeBuffer m_local;  // that memory
};

// The shared memory file that holds [data, data + bytes) and the offset of `data` in it, when a
// live ReadBuffer holds that range; fd -1 otherwise.
struct SharedRange {
    int fd = -1;
    std::uint64_t offset = 0;
};
SharedRange FindSharedRange(const void* data, std::size_t bytes);

// A new shared memory file of `bytes`, mapped here; fd -1 when it cannot be had.
struct SharedMapping {
    int fd = -1;
    std::byte* data = nullptr;
    std::size_t size = 0;
};
SharedMapping MapSharedMemory(std::size_t bytes);
void UnmapSharedMemory(SharedMapping& mapping);

}  // namespace kovis::hdf
