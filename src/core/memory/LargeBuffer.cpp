#include "core/memory/LargeBuffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace kovis {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this the heap serves the buffer: a mapping costs a system call and a whole page.
constexpr std::size_t kMapFrom = std::size_t{1} << 20;

std::size_t RoundUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

// Maps `length` bytes (a multiple of kHugePage) starting on a huge-page boundary, so the kernel
// can back every part of it with huge pages. Maps one huge page more and gives back the ends.
std::byte* MapAligned(std::size_t length) {
    const std::size_t padded = length + kHugePage;
    void* raw = mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = RoundUp(start, kHugePage);
    if (aligned > start) munmap(raw, aligned - start);
    const std::uintptr_t tail = aligned + length, end = start + padded;
    if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
#ifdef MADV_HUGEPAGE
    // Only advice: where huge pages are off or run out, 4 KiB pages serve as before.
    madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<std::byte*>(aligned);
}

}  // namespace

LargeBuffer LargeBuffer::Allocate(std::size_t bytes) {
    LargeBuffer buffer;
    if (bytes > std::numeric_limits<std::size_t>::max() - 2 * kHugePage) return buffer;
    if (bytes < kMapFrom) {
        buffer.m_data = static_cast<std::byte*>(std::calloc(bytes == 0 ? 1 : bytes, 1));
    } else {
        buffer.m_mapped = RoundUp(bytes, kHugePage);
        buffer.m_data = MapAligned(buffer.m_mapped);
    }
    if (!buffer.m_data) return LargeBuffer();
    buffer.m_size = bytes;
    return buffer;
}

void LargeBuffer::reset() {
    if (!m_data) return;
    if (m_mapped != 0) munmap(m_data, m_mapped);
    else std::free(m_data);
    m_data = nullptr;
    m_size = m_mapped = 0;
}

}  // namespace kovis
