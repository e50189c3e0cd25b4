#pragma once
#include <hdf5.h>

#include <stdexcept>
#include <string>

namespace kovis::hdf {

// Why a request failed. Library: HDF5 refused (a damaged or unsupported file). The others come
// from the decoder process: it stopped (a crash), reached its memory cap, made no progress within
// the watchdog time, or the user cancelled the wait.
enum class HdfFailure { Library, DecoderStopped, MemoryLimit, TimeLimit, Cancelled };

// An HDF5 call failed. what() is the short description; errorStack() the library's error
// stack at the time of the failure, as HDF5 would have printed it.
class HdfError : public std::runtime_error {
public:
    HdfError(const std::string& what, std::string stack, HdfFailure failure = HdfFailure::Library)
        : std::runtime_error(what), m_stack(std::move(stack)), m_failure(failure) {}
    const std::string& errorStack() const { return m_stack; }
    HdfFailure failure() const { return m_failure; }

private:
    std::string m_stack;
    HdfFailure m_failure;
};

// Turns off HDF5's automatic error printing (once per process). Safe to call repeatedly.
void SilenceLibraryErrors();

// Throws HdfError with the current error stack when `status` is negative.
hid_t Check(hid_t status, const char* what);
herr_t CheckStatus(herr_t status, const char* what);

// The current HDF5 error stack as text (empty when there is none).
std::string CurrentErrorStack();

}  // namespace kovis::hdf
