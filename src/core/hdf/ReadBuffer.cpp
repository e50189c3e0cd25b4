#include "core/hdf/ReadBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <new>
#include <utility>

#include "core/hdf/Decoding.h"

namespace kovis::hdf {
namespace {

// Live shared buffers by start address, so a read into one of them goes to the decoder by
// descriptor instead of through a copy.
struct Registry {
    std::mutex mutex;
    std::map<const std::byte*, std::pair<std::size_t, int>> ranges;  // start -> size, fd
};
Registry& Shared() {
    static Registry registry;
    return registry;
}

}  // namespace

SharedMapping MapSharedMemory(std::size_t bytes) {
    SharedMapping mapping;
    if (bytes == 0) bytes = 1;
    // Shared memory is only taken when written, so a size no allocation could have is refused
    // here, as the decoder's cap would refuse it there.
    std::uint64_t limit = CurrentDecoderSettings().memoryLimit;
    if (bytes > (limit > 0 ? limit : DefaultMemoryLimit() * 4)) return mapping;
    int fd = memfd_create("kovis-read", MFD_CLOEXEC);
    if (fd < 0) return mapping;
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        close(fd);
        return mapping;
    }
    void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        close(fd);
        return mapping;
    }
    mapping.fd = fd;
    mapping.data = static_cast<std::byte*>(data);
    mapping.size = bytes;
    return mapping;
}

void UnmapSharedMemory(SharedMapping& mapping) {
    if (mapping.data) munmap(mapping.data, mapping.size);
    if (mapping.fd >= 0) close(mapping.fd);
    mapping = {};
}

ReadBuffer ReadBuffer::Allocate(std::size_t bytes) {
    ReadBuffer buffer;
    if (bytes == 0) bytes = 1;
    if (CurrentDecoding() == Decoding::DecoderProcess) {
        SharedMapping mapping = MapSharedMemory(bytes);
        if (!mapping.data) return buffer;
        buffer.m_data = mapping.data;
        buffer.m_size = bytes;
        buffer.m_fd = mapping.fd;
        std::lock_guard lock(Shared().mutex);
        Shared().ranges[buffer.m_data] = {bytes, buffer.m_fd};
        return buffer;
    }
    buffer.m_local = LargeBuffer::Allocate(bytes);
    buffer.m_data = buffer.m_local.data();
    buffer.m_size = buffer.m_data ? bytes : 0;
    return buffer;
}

ReadBuffer::~ReadBuffer() { release(); }

ReadBuffer::ReadBuffer(ReadBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_fd(std::exchange(other.m_fd, -1)), m_local(std::move(other.m_local)) {}

ReadBuffer& ReadBuffer::operator=(ReadBuffer&& other) noexcept {
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_fd = std::exchange(other.m_fd, -1);
        m_local = std::move(other.m_local);
    }
    return *this;
}

void ReadBuffer::release() {
    if (!m_data) return;
    if (m_fd >= 0) {
        {
            std::lock_guard lock(Shared().mutex);
            Shared().ranges.erase(m_data);
        }
        SharedMapping mapping{m_fd, m_data, m_size};
        UnmapSharedMemory(mapping);
    } else {
        m_local.reset();
    }
    m_data = nullptr;
    m_size = 0;
    m_fd = -1;
}

SharedRange FindSharedRange(const void* data, std::size_t bytes) {
    const auto* p = static_cast<const std::byte*>(data);
    std::lock_guard lock(Shared().mutex);
    auto& ranges = Shared().ranges;
    auto it = ranges.upper_bound(p);
    if (it == ranges.begin()) return {};
    --it;
    const auto& [start, entry] = *it;
    std::size_t offset = static_cast<std::size_t>(p - start);
    if (offset > entry.first || bytes > entry.first - offset) return {};
    return {entry.second, offset};
}

}  // namespace kovis::hdf
