#pragma once
#include <cstddef>
#include <utility>

namespace kovis {

// Memory for read buffers and pictures of many megabytes. Large sizes are mapped from the system
// directly: the pages arrive zero-filled (no pass of our own to clear them) and, where the kernel
// offers transparent huge pages, are first touched 2 MiB at a time instead of 4 KiB (a first touch
// of a fresh 4 KiB page costs about as much as converting it). Small sizes come from the heap,
// zero-filled as well. Move-only; the memory goes back to the system when the buffer dies.
class LargeBuffer {
public:
    LargeBuffer() = default;
    ~LargeBuffer() { reset(); }
    LargeBuffer(LargeBuffer&& other) noexcept { swap(other); }
    LargeBuffer& operator=(LargeBuffer&& other) noexcept {
        LargeBuffer(std::move(other)).swap(*this);
        return *this;
    }
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    // `bytes` zero-filled bytes (at least one byte is always mapped, so data() of a size-0 buffer
    // is not null); an empty buffer when the memory cannot be had.
    static LargeBuffer Allocate(std::size_t bytes);

    std::byte* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_data == nullptr; }
    explicit operator bool() const { return m_data != nullptr; }
    void reset();
    void swap(LargeBuffer& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_mapped, other.m_mapped);
    }

private:
    std::byte* m_data = nullptr;
    std::size_t m_size = 0;    // bytes asked for
    std::size_t m_mapped = 0;  // bytes mapped (0: from the heap)
};

}  // namespace kovis
