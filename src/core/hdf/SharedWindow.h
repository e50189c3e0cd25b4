#pragma once
// The shared memory window that region reads cross from the decoder process to its client: a
// memory file mapped in both processes for the decoder's life, its pages put in place when it is
// mapped (a first touch of a 4 KiB shared page is slow, and shared memory gets no huge pages on
// most systems), so a region costs one copy out of the window instead of a first touch of every
// page of a fresh shared buffer in both processes.
#include <cstddef>

namespace kovis::hdf {

struct SharedWindow {
    int fd = -1;
    std::byte* data = nullptr;
    std::size_t size = 0;
};

// A new window of `bytes`, mapped here; fd -1 when it cannot be had.
SharedWindow CreateSharedWindow(std::size_t bytes);
// Maps the window another process created and sent as `fd` (which the window then owns); fd -1
// when it cannot be mapped (fd is closed then).
SharedWindow AdoptSharedWindow(int fd);
void CloseSharedWindow(SharedWindow& window);

// Unmaps the window here but keeps its memory file (and size), so its pages stop counting in this
// process between reads; MapSharedWindowAgain maps it back (false when it cannot).
void UnmapSharedWindow(SharedWindow& window);
bool MapSharedWindowAgain(SharedWindow& window);

}  // namespace kovis::hdf
