/*
 * Creates, adopts, maps and releases a window of shared memory backed by a memory file descriptor.
 * Creating and adopting both end in Map, which takes over the descriptor and closes it if mapping
 * fails. A window can then alternate between unmapped and mapped, because its descriptor and size
 * outlive the mapping, until closing releases both.
 */
#include "core/hdf/SharedWindow.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kovis::hdf {
namespace {

SharedWindow Map(int fd, std::size_t bytes) {
    SharedWindow window;
    void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (data == MAP_FAILED) {
        close(fd);
        return window;
    }
    window.fd = fd;
    window.data = static_cast<std::byte*>(data);
    window.size = bytes;
    return window;
}

}  // namespace

SharedWindow CreateSharedWindow(std::size_t bytes) {
    // mmap rejects a length of zero, so an empty request still gets one byte.
    if (bytes == 0) bytes = 1;
    int fd = memfd_create("kovis-window", MFD_CLOEXEC);
    if (fd < 0) return {};
    // Allocated here in one call rather than page by page on first touch.
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0 || fallocate(fd, 0, 0, static_cast<off_t>(bytes)) != 0) {
        close(fd);
        return {};
    }
    return Map(fd, bytes);
}

SharedWindow AdoptSharedWindow(int fd) {
    struct stat status {};
    // The size comes from the file itself, so it must be a regular file that is not empty.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) {
        close(fd);
        return {};
    }
    return Map(fd, static_cast<std::size_t>(status.st_size));
}

void UnmapSharedWindow(SharedWindow& window) {
    if (window.data) munmap(window.data, window.size);
    // Null marks the window as unmapped, so a later close does not unmap it twice.
    window.data = nullptr;
}

bool MapSharedWindowAgain(SharedWindow& window) {
    if (window.data) return true;
    if (window.fd < 0) return false;
    void* data = mmap(nullptr, window.size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, window.fd, 0);
    if (data == MAP_FAILED) return false;
    window.data = static_cast<std::byte*>(data);
    return true;
}

void CloseSharedWindow(SharedWindow& window) {
    if (window.data) munmap(window.data, window.size);
    if (window.fd >= 0) close(window.fd);
    // Resetting fd to -1 and data to null makes a second close harmless.
    window = {};
}

}  // namespace kovis::hdf
